/*
 * Holds the progress state of a communication job and runs the job on its own thread. Setters
 * store the progress atomically and the texts under a lock. Once any observer has been added, they
 * also post an async update that calls the observers on the message thread.
 * MidiCommunicationThread hands itself to the process before execute(), so the process's
 * threadShouldExit follows that thread. When execute() returns, it stores the result and posts the
 * finished notification.
 */
#include "midi/MidiCommunicationProcess.h"

namespace midi
{
MidiCommunicationProcess::~MidiCommunicationProcess()
{
    cancelPendingUpdate();
}

void MidiCommunicationProcess::addListener (MidiCommunicationProcessObserver* observer)
{
    ListenerHolder<MidiCommunicationProcessObserver>::addListener (observer);
    observed = true;
}

void MidiCommunicationProcess::reportChange()
{
    if (observed)
        triggerAsyncUpdate();
}

void MidiCommunicationProcess::handleAsyncUpdate()
{
    callListeners ([] (MidiCommunicationProcessObserver& observer) { observer.midiCommunicationProcessUpdated(); });
}

void MidiCommunicationProcess::setProgress (const float& value)
{
    progress = value;
    reportChange();
}

void MidiCommunicationProcess::setStatusMessage (const juce::String& text)
{
    {
        const juce::ScopedLock sl (lock);
        statusMessage = text;
    }
    reportChange();
}

void MidiCommunicationProcess::setDetailMessage (const juce::String& text)
{
    {
        const juce::ScopedLock sl (lock);
        detailMessage = text;
    }
    reportChange();
}

juce::String MidiCommunicationProcess::getStatusMessage() const
{
    const juce::ScopedLock sl (lock);
    return statusMessage;
}

juce::String MidiCommunicationProcess::getDetailMessage() const
{
    const juce::ScopedLock sl (lock);
    return detailMessage;
}

void MidiCommunicationProcess::noticeUpdate()
{
    reportChange();
}

bool MidiCommunicationProcess::threadShouldExit() const
{
    auto* running = thread.load();
    // Before setThread has been called, the job never counts as asked to stop, so cancellation
    // cannot reach it.
    return running != nullptr && running->threadShouldExit();
}

//==============================================================================
MidiCommunicationThread::MidiCommunicationThread (MidiCommunicationProcess& processToRun)
    : juce::Thread ("MidiCommunicationThread"), process (processToRun)
{
}

MidiCommunicationThread::~MidiCommunicationThread()
{
    cancelPendingUpdate();
}

void MidiCommunicationThread::run()
{
    process.setThread (this);
    result = process.execute();
    // finished and result are stored before the update is posted, so a listener that is notified
    // sees hasFinished true and the final result code.
    finished = true;
    triggerAsyncUpdate();
}

void MidiCommunicationThread::handleAsyncUpdate()
{
    callListeners ([] (MidiCommunicationThreadListener& listener) { listener.midiCommunicationProcessFinished(); });
}
} // namespace midi
