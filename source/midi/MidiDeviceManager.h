#pragma once

#include "common/Singleton.h"
#include "midi/CPXRMidi.h"
#include "midi/MidiDeviceScanner.h"
#include "midi/SysExMessages.h"

#include <juce_events/juce_events.h>

#include <atomic>

namespace midi
{
class MidiDeviceManagerListener
{
public:
    virtual ~MidiDeviceManagerListener() = default;
    virtual void midiDeviceChanged() {}
    virtual void midiDeviceScanFinished() {}
};

// Owns the program's one MIDI connection and the device scanner, knows which ports lead to the
// instrument (found by scanning or named by the user) and opens them around every communication.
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

    bool connect();
    void disconnect();
    bool isConnected() const noexcept { return connected.load(); }

    void scanDevices();
    bool isScanFinished() const noexcept { return scanFinished.load(); }

    // The settings are read by the thread that connects (a transfer's, the background
    // transmitter's) while the message thread may change them.
    void setAutoDeviceScan (const bool& autoScan) { autoDeviceScan = autoScan; }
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
    juce::CriticalSection& getLock() noexcept { return lock; }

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
    juce::CriticalSection lock;
};

// Whether the port is served by the maker's USB-MIDI driver. There is no such driver here:
// every port counts as served, so the driver warning never shows.
bool isOmbiUsbMidiDriverInput (int portIndex);
bool isOmbiUsbMidiDriverOutput (int portIndex);
} // namespace midi
