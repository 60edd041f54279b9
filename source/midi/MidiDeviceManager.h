#pragma once

#include "common/Singleton.h"
#include "midi/CPXRMidi.h"
#include "midi/MidiDeviceScanner.h"
#include "midi/SysExMessages.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <mutex>

namespace midi
{
class MidiDeviceManagerListener
{
public:
    virtual ~MidiDeviceManagerListener() = default;
    virtual void midiDeviceChanged() {}
    virtual void midiDeviceScanFinished() {}
};

// Owns the program's one MIDI connection and the device scanner, and knows which ports lead to the
// instrument (found by scanning or named by the user). For the auditions of the current program
// the connection stays open between selections, so that a selection goes out at once; it closes
// when an audition finds no answer, when a modal transfer takes the line (which opens it afresh
// and closes it after), when other ports are chosen or a new scan starts, and at quit. One user
// at a time: whoever sends or waits for replies holds its exclusive use.
class MidiDeviceManager : public Singleton<MidiDeviceManager>,
                          public ListenerHolder<MidiDeviceManagerListener>,
                          public MidiDeviceScannerListener,
                          public juce::DeletedAtShutdown
{
public:
    static constexpr int MidiDeviceVendorID = x38200_midi::MidiDeviceVendorID;
    static constexpr const char* ClientName = "MidiDevice";

    MidiDeviceManager();
    explicit MidiDeviceManager (std::shared_ptr<MidiBackend> backend);
    ~MidiDeviceManager() override;

    // Opens the ports when they are not open; true when the connection is open.
    bool connect();
    // Closes the ports; waits for whoever uses the connection to let go of it first.
    void disconnect();
    // The right to send and receive on the connection, held by scope. A thread may take it again
    // while it holds it.
    [[nodiscard]] std::unique_lock<std::recursive_mutex> takeExclusiveUse()
    {
        return std::unique_lock<std::recursive_mutex> (exclusiveUse);
    }
    // The same, only when nobody else holds it (the lock then owns nothing).
    [[nodiscard]] std::unique_lock<std::recursive_mutex> tryTakeExclusiveUse()
    {
        return std::unique_lock<std::recursive_mutex> (exclusiveUse, std::try_to_lock);
    }
    bool isConnected() const noexcept { return connected.load(); }

    void scanDevices();
    bool isScanFinished() const noexcept { return scanFinished.load(); }

    // The settings are read by the thread that connects (a transfer's, the background
    // transmitter's) while the message thread may change them.
    void setAutoDeviceScan (bool autoScan);
    bool isAutoDeviceScan() const noexcept { return autoDeviceScan.load(); }
    void setManualMidiInputPort (const juce::String& name);
    void setManualMidiOutputPort (const juce::String& name);
    juce::String getManualMidiInputPort() const;
    juce::String getManualMidiOutputPort() const;

    bool isFoundMidiDevice() const;
    int getMidiInPortIndexToUse();
    int getMidiOutPortIndexToUse();

    // The instrument's identity travels with the connection that the transfers are given.
    void setDeviceFamilyId (int familyId) { midi.SetDeviceIdentity (familyId, midi.GetDeviceMemberId()); }
    int getDeviceFamilyId() const noexcept { return midi.GetDeviceFamilyId(); }
    void setDeviceMemberId (int memberId) { midi.SetDeviceIdentity (midi.GetDeviceFamilyId(), memberId); }
    int getDeviceMemberId() const noexcept { return midi.GetDeviceMemberId(); }

    CPXRMidi& getMidi() noexcept { return midi; }
    MidiDeviceScanner& getScanner() noexcept { return scanner; }

    void midiDeviceScanFinished() override;

private:
    MidiDeviceScanner scanner;
    CPXRMidi midi;
    std::atomic<bool> connected { false };
    std::atomic<bool> autoDeviceScan { true };
    std::atomic<bool> scanFinished { false };
    juce::String manualMidiInputPort;
    juce::String manualMidiOutputPort;
    mutable juce::CriticalSection settingsLock; // the manual port names
    juce::CriticalSection connectionLock;       // opening and closing the ports
    std::recursive_mutex exclusiveUse;
};

} // namespace midi
