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
    // The instrument came or went (isInstrumentConnected(), the port names). Message thread.
    virtual void midiDeviceChanged() {}
    virtual void midiDeviceScanFinished() {}
};

// Owns the program's one MIDI connection and the device scanner, and knows which ports lead to the
// instrument (found by scanning or named by the user). For the auditions of the current program
// the connection stays open between selections, so that a selection goes out at once; it closes
// when an audition finds no answer, when a modal transfer takes the line (which opens it afresh
// and closes it after), when other ports are chosen or a new scan starts, and at quit. One user
// at a time: whoever sends or waits for replies holds its exclusive use.
//
// It also follows the system's MIDI ports: when the instrument's ports go away, a transfer
// waiting for its answer gives up at once; with following switched on (the librarian window),
// ports that appear while no instrument is connected are scanned, so the instrument is found
// when it is plugged in, and listeners hear when it comes and goes.
class MidiDeviceManager : public Singleton<MidiDeviceManager>,
                          public ListenerHolder<MidiDeviceManagerListener>,
                          public MidiDeviceScannerListener,
                          public juce::DeletedAtShutdown,
                          private juce::AsyncUpdater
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
    // How many times the link to the MIDI system was lost so far (see MidiBackend).
    std::uint64_t getLinkLosses() const { return backend->getLinkLosses(); }
    MidiDeviceScanner& getScanner() noexcept { return scanner; }

    void midiDeviceScanFinished() override;

    // Whether the instrument is there: found by the last scan on ports that are still listed,
    // or, without scanning, both chosen ports listed. Message thread.
    bool isInstrumentConnected() const;
    // The display names of the instrument's input and output (empty while not connected).
    juce::String getInstrumentInputName() const;
    juce::String getInstrumentOutputName() const;

    // Scans ports that appear while no instrument is connected and tells listeners when the
    // instrument comes and goes. Message thread.
    void setFollowsPortChanges (bool follow);
    bool isScanning() const noexcept { return scanRunning; }
    // A transfer holds the ports: changes are looked at once it has ended. Message thread.
    void setTransferRunning (bool running);
    // The user asks for the instrument: a scan, or without scanning a look at the chosen ports.
    // Nothing while a scan or a transfer runs. Message thread.
    void searchAgain();

private:
    void setupChanged();
    void handleAsyncUpdate() override;
    // Compares the system's ports with what is known and acts on the difference. Message thread.
    void followPortChanges();
    void setInstrument (bool present, const juce::String& in, const juce::String& out);
    juce::StringArray listPorts();
    // The index of the port of that name, preferring the index it had.
    static int resolvePort (const juce::StringArray& names, int index, const juce::String& name);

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

    std::shared_ptr<MidiBackend> backend;
    int setupCallbackId = 0;
    mutable juce::CriticalSection instrumentLock; // the three below
    bool instrumentConnected = false;
    juce::String instrumentIn, instrumentOut;
    // Message thread only.
    bool following = false;
    bool transferRunning = false;
    std::atomic<bool> scanRunning { false };
    bool recheckPending = false;
    juce::StringArray knownPorts; // "in:" and "out:" display names, as last looked at
};

} // namespace midi
