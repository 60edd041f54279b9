#include "midi/MidiCommunicationManager.h"

#include "midi/MidiCommunicationProcesses.h"
#include "midi/MidiCommunicationTask.h"
#include "midi/MidiDeviceManager.h"

namespace x38200_midi
{
AsyncCurrentProgramTransmitter::AsyncCurrentProgramTransmitter() : juce::Thread ("AsyncCurrentProgramTransmitter") {}

AsyncCurrentProgramTransmitter::~AsyncCurrentProgramTransmitter()
{
    cancelPendingTask();
    // The transmission under way ends by its own time-out at the latest.
    stopThread (-1);
    cancelPendingUpdate();
}

void AsyncCurrentProgramTransmitter::requestToTransmitCurrentProgram (const x38200_data::ProgramData& program)
{
    bool mustStart = false;
    {
        const juce::ScopedLock sl (lock);
        requestedProgram = program;
        pending = true;
        // A thread that has already decided to leave its loop would not see this request.
        mustStart = leaving || cancelled || !isThreadRunning();
    }
    if (!mustStart)
        return;
    // A leaving thread is only returning; wait for it so that it can be started again.
    waitForThreadToExit (-1);
    {
        const juce::ScopedLock sl (lock);
        leaving = false;
        cancelled = false;
    }
    startThread();
}

void AsyncCurrentProgramTransmitter::cancelPendingTask()
{
    const juce::ScopedLock sl (lock);
    pending = false;
    if (isThreadRunning())
    {
        cancelled = true;
        signalThreadShouldExit();
    }
}

void AsyncCurrentProgramTransmitter::run()
{
    for (;;)
    {
        {
            const juce::ScopedLock sl (lock);
            if (threadShouldExit() || !pending)
            {
                leaving = true;
                return;
            }
            pending = false;
            programToSend = requestedProgram;
        }

        auto& manager = midi::MidiDeviceManager::instance();
        // Before the first scan has ended connect() would start a scan, and a scan belongs on
        // the message thread: this transmission fails as it would anyway, without the scan.
        const bool scanPending = manager.isAutoDeviceScan() && !manager.isScanFinished();
        const auto use = manager.takeExclusiveUse();
        // The ports stay open from one selection to the next: only the first opens them.
        if (scanPending || !manager.connect())
        {
            triggerAsyncUpdate();
            continue;
        }
        TransmitCurrentProgramProcess process (programToSend);
        process.setConnection (&manager.getMidi());
        // The channel learnt by the first audition serves the next ones: a selection is one dump
        // and its acknowledgement.
        process.setReusesKnownChannel (true);
        // Cancellation of this thread reaches the process.
        process.setThread (this);
        const int result = process.execute();
        if (!process.isSucceeded (result) && result != MidiCommunicationCanceled)
        {
            // No answer: the instrument may be gone with its ports, which the next selection
            // opens afresh.
            manager.disconnect();
            triggerAsyncUpdate();
        }
    }
}

//==============================================================================
MidiCommunicationManager::~MidiCommunicationManager()
{
    transmitter.cancelPendingTask();
    transmitter.stopThread (-1);
}

int MidiCommunicationManager::runModal (midi::MidiCommunicationProcess& process)
{
    processing = true;
    const int result = executeMidiCommunicationProcessAsModal (process);
    processing = false;
    return result;
}

int MidiCommunicationManager::executeReceiveLibraryData (x38200_data::LibraryData& library)
{
    ReceiveLibraryProcess process (library);
    return runModal (process);
}

int MidiCommunicationManager::executeWriteLibraryData (const x38200_data::LibraryData& library)
{
    WriteLibraryProcess process (library);
    return runModal (process);
}

int MidiCommunicationManager::executeReceiveSelectedProgramData (const std::vector<int>& programNumbers,
                                                                 x38200_data::LibraryData& library)
{
    ReceiveSelectedProgramProcess process (programNumbers, library);
    return runModal (process);
}

int MidiCommunicationManager::executeWriteSelectedProgramData (const std::vector<int>& programNumbers,
                                                               const x38200_data::LibraryData& library)
{
    WriteSelectedProgramProcess process (programNumbers, library);
    return runModal (process);
}

int MidiCommunicationManager::executeReceiveCurrentProgram (x38200_data::ProgramData& program)
{
    ReceiveCurrentProgramProcess process (program);
    return runModal (process);
}

int MidiCommunicationManager::executeTransmitCurrentProgram (const x38200_data::ProgramData& program)
{
    TransmitCurrentProgramProcess process (program);
    return runModal (process);
}

void MidiCommunicationManager::requestTransmitCurrentProgram (const x38200_data::ProgramData& program)
{
    if (processing)
        return;
    transmitter.requestToTransmitCurrentProgram (program);
}

bool MidiCommunicationManager::isProcessing() const
{
    return processing || transmitter.isProcessing();
}

int MidiCommunicationManager::executeMidiCommunicationProcessAsModal (midi::MidiCommunicationProcess& process)
{
    transmitter.cancelPendingTask();
    // The background transmission must have let go of the ports before the dialog opens them.
    transmitter.waitForThreadToExit (-1);
    return modalRunner ? modalRunner (process) : MidiCommunicationErrorFailedToOpenDialog;
}
} // namespace x38200_midi
