#include "midi/TransferSession.h"

#include "midi/MidiCommunicationTask.h"
#include "midi/MidiDeviceManager.h"

namespace midi
{
TransferSession::TransferSession (MidiDeviceManager& deviceManager, MidiCommunicationProcess& processToRun)
    : devices (deviceManager), process (processToRun), thread (std::make_unique<MidiCommunicationThread> (process))
{
    thread->ListenerHolder<MidiCommunicationThreadListener>::addListener (this);
    process.addListener (this);
}

TransferSession::~TransferSession()
{
    process.removeListener (this);
    thread->ListenerHolder<MidiCommunicationThreadListener>::removeListener (this);
    cancelPendingUpdate();
    // The process and the connection must outlive the thread: it is joined, however long that
    // takes. A cancel wakes its reply wait, so it ends within one send.
    thread->signalThreadShouldExit();
    thread->waitForThreadToExit (-1);
    process.setConnection (nullptr);
    if (exclusiveUse.owns_lock())
    {
        devices.disconnect();
        exclusiveUse.unlock();
        devices.setTransferRunning (false);
    }
}

void TransferSession::start (const std::function<void()>& portsOpen)
{
    jassert (!started);
    started = true;
    exclusiveUse = devices.takeExclusiveUse();
    linkLossesAtStart = devices.getLinkLosses();
    // The transfer opens the ports afresh: ports that the auditions kept open may lead nowhere by
    // now (an instrument that went and came back on ports of the same names).
    devices.disconnect();
    opened = devices.connect();
    if (!opened)
    {
        exclusiveUse.unlock();
        // Reported on a later turn of the message loop, as a transfer's end is.
        triggerAsyncUpdate();
        return;
    }
    devices.setTransferRunning (true);
    process.setConnection (&devices.getMidi());
    if (portsOpen)
        portsOpen();
    thread->startThread();
}

void TransferSession::cancel()
{
    thread->signalThreadShouldExit();
}

bool TransferSession::waitForEnd (int timeoutMs)
{
    jassert (started);
    if (finished)
        return true;
    if (!opened)
    {
        cancelPendingUpdate();
        handleAsyncUpdate();
        return true;
    }
    if (!thread->waitForThreadToExit (timeoutMs))
        return false;
    // The end the thread has posted is taken here instead.
    thread->cancelPendingUpdate();
    midiCommunicationProcessFinished();
    return true;
}

bool TransferSession::isSucceeded() const
{
    return finished && opened && process.isSucceeded (result);
}

juce::String TransferSession::getPortFailureKey() const
{
    if (linkLost)
        return "ConnectionErrorFailedToOpenPort";
    return devices.isFoundMidiDevice() ? "ConnectionErrorFailedToOpenPort" : "ConnectionErrorNotFoundTarnOmbi";
}

void TransferSession::midiCommunicationProcessUpdated()
{
    callListeners ([] (TransferSessionListener& listener) { listener.transferSessionUpdated(); });
}

void TransferSession::midiCommunicationProcessFinished()
{
    thread->waitForThreadToExit (-1);
    process.setConnection (nullptr);
    const int code = thread->getResult();
    linkLost = devices.getLinkLosses() != linkLossesAtStart && !process.isSucceeded (code);
    // A process may last report its progress before its final steps: a success is complete.
    if (process.isSucceeded (code))
        process.setProgress (1.0f);
    devices.disconnect();
    exclusiveUse.unlock();
    devices.setTransferRunning (false);
    finish (code);
}

void TransferSession::handleAsyncUpdate()
{
    finish (x38200_midi::MidiCommunicationErrorFailedToOpenDialog);
}

void TransferSession::finish (int code)
{
    result = code;
    finished = true;
    callListeners ([] (TransferSessionListener& listener) { listener.transferSessionFinished(); });
}
} // namespace midi
