#pragma once

#include "common/Singleton.h"
#include "midi/MidiCommunicationProcess.h"

#include <juce_events/juce_events.h>

#include <functional>
#include <memory>
#include <mutex>

namespace midi
{
class MidiDeviceManager;

class TransferSessionListener
{
public:
    virtual ~TransferSessionListener() = default;
    // The process's progress or texts changed.
    virtual void transferSessionUpdated() {}
    // The transfer has ended, or could not start because the ports would not open.
    virtual void transferSessionFinished() = 0;
};

// One transfer with the instrument, for the window and the command-line tool alike: takes the
// exclusive use of the program's connection, opens the ports afresh, runs the process on a thread
// of its own, and ends with the process's own result code; the ports close with it. A transfer
// that succeeded has done all its work: its progress ends at 1. Listeners hear of progress and of
// the end on the message thread. Destroying a running session cancels the process and waits for
// its thread.
class TransferSession : public ListenerHolder<TransferSessionListener>,
                        private MidiCommunicationProcessObserver,
                        private MidiCommunicationThreadListener,
                        private juce::AsyncUpdater
{
public:
    TransferSession (MidiDeviceManager& devices, MidiCommunicationProcess& process);
    ~TransferSession() override;

    // Starts the transfer; call once, on the message thread. portsOpen runs once the ports are
    // open, before the process starts (to learn which ports they are, or to prepare the process);
    // it does not run when the ports would not open.
    void start (const std::function<void()>& portsOpen = {});
    // Asks the process to stop; it ends with its cancelled result.
    void cancel();
    // For a caller that runs no message loop (the command-line tool): waits up to the time given
    // for the transfer to end and, once it has, ends the session here as the message loop would
    // have. True once the session has finished.
    bool waitForEnd (int timeoutMs);

    bool hasFinished() const noexcept { return finished; }
    // Whether the ports were open for the process (false when they would not open).
    bool portsOpened() const noexcept { return opened; }
    // Whether the link to the MIDI system was lost while the transfer ran (its server stopped or
    // stopped answering): the transfer failed because the ports failed, whatever its result.
    bool lostTheLink() const noexcept { return linkLost; }
    // The process's result code once finished; the port failure code when the ports would not open.
    int getResult() const noexcept { return result; }
    bool isSucceeded() const;
    // Why the ports would not open, as a string-table key.
    juce::String getPortFailureKey() const;

    MidiCommunicationProcess& getProcess() noexcept { return process; }

private:
    void midiCommunicationProcessUpdated() override;
    void midiCommunicationProcessFinished() override;
    void handleAsyncUpdate() override;
    void finish (int code);

    MidiDeviceManager& devices;
    MidiCommunicationProcess& process;
    std::unique_ptr<MidiCommunicationThread> thread;
    std::unique_lock<std::recursive_mutex> exclusiveUse;
    bool started = false;
    bool opened = false;
    bool linkLost = false;
    std::uint64_t linkLossesAtStart = 0;
    bool finished = false;
    int result = 0;

    JUCE_DECLARE_NON_COPYABLE (TransferSession)
};
} // namespace midi
