#pragma once

#include "midi/MidiDeviceManager.h"

#include <juce_events/juce_events.h>

namespace x38200_application
{
// What runs once the main window is on screen: the device scan, then (in a later turn
// of the message loop) the automatic library receive and the tweet search. It runs at
// most once per program run. When the instrument is not there at start-up, the automatic
// receive waits for it to be plugged in and runs then, once.
class ApplicationStartupProcess : public midi::MidiDeviceManagerListener, public juce::AsyncUpdater
{
public:
    ApplicationStartupProcess() = default;
    ~ApplicationStartupProcess() override;

    void start();
    // A library or program file was opened from the command line: no automatic receive.
    void openedFile() { openedFileFlag = true; }
    void midiDeviceScanFinished() override;
    void midiDeviceChanged() override;
    void handleAsyncUpdate() override;

    bool hasOpenedFile() const noexcept { return openedFileFlag; }
    bool isFinished() const noexcept { return finished; }
    // The automatic receive waits for the instrument to appear.
    bool isWaitingForInstrument() const noexcept { return waitingForInstrument; }

private:
    bool isAutoReceiveWanted() const;
    void receiveLibrary();

    // Runs the receive on a later turn of the loop, outside the device manager's notification.
    struct DeferredReceive : public juce::AsyncUpdater
    {
        explicit DeferredReceive (ApplicationStartupProcess& p) : process (p) {}
        ~DeferredReceive() override { cancelPendingUpdate(); }
        void handleAsyncUpdate() override { process.receiveLibrary(); }
        ApplicationStartupProcess& process;
    };

    bool openedFileFlag = false;
    bool finished = false;
    bool waitingForInstrument = false;
    DeferredReceive deferredReceive { *this };
};
} // namespace x38200_application
