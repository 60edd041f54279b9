/*
 * Keeps the program's one MIDI connection to the instrument and decides which ports it uses: with
 * automatic scanning the ports the scanner found, otherwise the port names the user chose. connect
 * opens those ports on the calling thread under connectionLock, while disconnect first takes
 * exclusive use so that nobody is sending or waiting when the ports close. The back end reports
 * port changes on its own thread through setupChanged, which signals a lost connection at once and
 * hands the rest to handleAsyncUpdate on the message thread. There followPortChanges compares the
 * listed ports with knownPorts, and recheckPending holds that comparison back while a scan or a
 * transfer runs.
 */
#include "midi/MidiDeviceManager.h"

namespace midi
{
MidiDeviceManager::MidiDeviceManager() : MidiDeviceManager (getMidiBackend()) {}

MidiDeviceManager::MidiDeviceManager (std::shared_ptr<MidiBackend> backendToUse)
    : scanner (backendToUse), midi (backendToUse), backend (backendToUse)
{
    midi.Create (ClientName);
    scanner.addListener (this);
    // A null back end was still handed to scanner and midi; only this object falls back to the
    // default one here.
    if (backend == nullptr)
        backend = getMidiBackend();
    // Ports going away matter to a transfer at once, so this runs on the back end's thread.
    setupCallbackId = backend->addSetupChangeCallback ([this] { setupChanged(); });
}

MidiDeviceManager::~MidiDeviceManager()
{
    // The callback goes first, so setupChanged cannot run on the back end's thread while the rest
    // is torn down; a pending async update is cancelled for the same reason.
    backend->removeSetupChangeCallback (setupCallbackId);
    cancelPendingUpdate();
    scanner.removeListener (this);
    disconnect();
    midi.Destroy();
}

bool MidiDeviceManager::connect()
{
    // The same lock is taken by disconnect, so the ports are never opened and closed at the same
    // time.
    const juce::ScopedLock sl (connectionLock);
    if (connected)
        return true;

    bool inputOpened = false;
    if (autoDeviceScan)
    {
        // With no finished scan, this call starts one and fails; a later call after
        // midiDeviceScanFinished can succeed.
        if (!scanFinished)
        {
            scanDevices();
            return false;
        }
        int in = scanner.getFoundInIndex();
        int out = scanner.getFoundOutIndex();
        if (in == -1 || out == -1)
            return false;
        // Ports of other devices that came or went since the scan move the instrument's ports
        // in the lists: they are opened by the names the scan found.
        juce::String inName, outName;
        {
            const juce::ScopedLock il (instrumentLock);
            inName = instrumentIn;
            outName = instrumentOut;
        }
        // Without names recorded by setInstrument, the indices from the scan are used as they
        // stand.
        if (inName.isNotEmpty() && outName.isNotEmpty())
        {
            juce::StringArray inputs, outputs;
            for (const auto& source : backend->getSources())
                inputs.add (source.getDisplayName());
            for (const auto& destination : backend->getDestinations())
                outputs.add (destination.getDisplayName());
            in = resolvePort (inputs, in, inName);
            out = resolvePort (outputs, out, outName);
            if (in == -1 || out == -1)
                return false;
        }
        // The input opens first; when the output then fails, the input is closed again, so no
        // half-open connection remains and connected stays false.
        inputOpened = midi.MidiInOpen (in);
        if (!inputOpened)
            return false;
        if (!midi.MidiOutOpen (out))
        {
            midi.MidiInClose();
            return false;
        }
    }
    else
    {
        inputOpened = midi.MidiInOpen (getManualMidiInputPort());
        if (!inputOpened)
            return false;
        if (!midi.MidiOutOpen (getManualMidiOutputPort()))
        {
            midi.MidiInClose();
            return false;
        }
    }
    connected = true;
    return true;
}

void MidiDeviceManager::disconnect()
{
    // Exclusive use is taken before connectionLock, so a thread that is sending or waiting for a
    // reply finishes before its ports close.
    const auto use = takeExclusiveUse();
    const juce::ScopedLock sl (connectionLock);
    if (!connected)
        return;
    midi.ClearListeners();
    midi.MidiInClose();
    midi.MidiOutClose();
    connected = false;
}

void MidiDeviceManager::scanDevices()
{
    // The scan may find the instrument on other ports.
    disconnect();
    // Until midiDeviceScanFinished, getMidiInPortIndexToUse and getMidiOutPortIndexToUse report
    // -1.
    scanFinished = false;
    scanRunning = true;
    // Ports that appear from now on were not seen by this scan.
    knownPorts = listPorts();
    // Changes seen before this point are covered by the new scan, so no look at them stays due.
    recheckPending = false;
    scanner.execute (getDeviceFamilyId(), getDeviceMemberId(), MidiDeviceScanner::DefaultTimeout);
}

bool MidiDeviceManager::isFoundMidiDevice() const
{
    // Without scanning, the chosen ports count as found.
    return autoDeviceScan ? scanner.isFound() : true;
}

int MidiDeviceManager::getMidiInPortIndexToUse()
{
    // -1 while a scan runs or before the first one has ended.
    if (autoDeviceScan)
        return scanFinished ? scanner.getFoundInIndex() : -1;
    // Without scanning, the first port whose name equals the chosen one; -1 when none does.
    const auto name = getManualMidiInputPort();
    const int count = midi.GetNumMidiInDevices();
    for (int i = 0; i < count; ++i)
        if (midi.GetMidiInDeviceName (i) == name)
            return i;
    return -1;
}

int MidiDeviceManager::getMidiOutPortIndexToUse()
{
    if (autoDeviceScan)
        return scanFinished ? scanner.getFoundOutIndex() : -1;
    const auto name = getManualMidiOutputPort();
    const int count = midi.GetNumMidiOutDevices();
    for (int i = 0; i < count; ++i)
        if (midi.GetMidiOutDeviceName (i) == name)
            return i;
    return -1;
}

void MidiDeviceManager::setAutoDeviceScan (bool autoScan)
{
    // exchange returns the old value, so only a real change closes the ports and asks for a look
    // at them, which handleAsyncUpdate makes only while following.
    if (autoDeviceScan.exchange (autoScan) != autoScan)
    {
        disconnect();
        triggerAsyncUpdate();
    }
}

void MidiDeviceManager::setManualMidiInputPort (const juce::String& name)
{
    {
        const juce::ScopedLock sl (settingsLock);
        // Choosing the same name again leaves an open connection as it is.
        if (manualMidiInputPort == name)
            return;
        manualMidiInputPort = name;
    }
    // Ports opened by their old names are not the ones chosen now.
    if (!autoDeviceScan)
    {
        disconnect();
        triggerAsyncUpdate();
    }
}

void MidiDeviceManager::setManualMidiOutputPort (const juce::String& name)
{
    {
        const juce::ScopedLock sl (settingsLock);
        if (manualMidiOutputPort == name)
            return;
        manualMidiOutputPort = name;
    }
    if (!autoDeviceScan)
    {
        disconnect();
        triggerAsyncUpdate();
    }
}

juce::String MidiDeviceManager::getManualMidiInputPort() const
{
    const juce::ScopedLock sl (settingsLock);
    return manualMidiInputPort;
}

juce::String MidiDeviceManager::getManualMidiOutputPort() const
{
    const juce::ScopedLock sl (settingsLock);
    return manualMidiOutputPort;
}

void MidiDeviceManager::midiDeviceScanFinished()
{
    // Both flags are set before the listeners hear of the end, so a listener that calls connect
    // finds the scan finished.
    scanFinished = true;
    scanRunning = false;
    // Without scanning, the result does not touch the instrument, which then follows the chosen
    // ports.
    if (autoDeviceScan)
        setInstrument (scanner.isFound(), scanner.getFoundInName(), scanner.getFoundOutName());
    callListeners ([] (MidiDeviceManagerListener& listener) { listener.midiDeviceScanFinished(); });
    // Ports changed while the scan ran: look at them now.
    if (recheckPending)
        triggerAsyncUpdate();
}

bool MidiDeviceManager::isInstrumentConnected() const
{
    const juce::ScopedLock sl (instrumentLock);
    return instrumentConnected;
}

juce::String MidiDeviceManager::getInstrumentInputName() const
{
    const juce::ScopedLock sl (instrumentLock);
    return instrumentConnected ? instrumentIn : juce::String();
}

juce::String MidiDeviceManager::getInstrumentOutputName() const
{
    const juce::ScopedLock sl (instrumentLock);
    return instrumentConnected ? instrumentOut : juce::String();
}

void MidiDeviceManager::setFollowsPortChanges (bool follow)
{
    // Switching off calls nothing on the back end; handleAsyncUpdate just returns from then on.
    following = follow;
    if (following)
    {
        backend->watchSetup();
        // Called directly, so the instrument's state is brought up to date at once rather than at
        // the next port change.
        handleAsyncUpdate();
    }
}

void MidiDeviceManager::setTransferRunning (bool running)
{
    transferRunning = running;
    // A look held back while the transfer ran is made now.
    if (!running && recheckPending)
        triggerAsyncUpdate();
}

void MidiDeviceManager::searchAgain()
{
    if (scanRunning || transferRunning)
        return;
    // A MIDI system that went away (a JACK server stopped) is looked for again first.
    backend->retryLink();
    if (autoDeviceScan)
        scanDevices();
    else
        followPortChanges();
}

void MidiDeviceManager::setInstrument (bool present, const juce::String& in, const juce::String& out)
{
    {
        const juce::ScopedLock sl (instrumentLock);
        // An absent instrument keeps empty names, so the getters and the comparison below see
        // nothing.
        const auto newIn = present ? in : juce::String();
        const auto newOut = present ? out : juce::String();
        // Nothing changed: the listeners are not called, so repeated looks at the same ports
        // notify them only once.
        if (instrumentConnected == present && instrumentIn == newIn && instrumentOut == newOut)
            return;
        instrumentConnected = present;
        instrumentIn = newIn;
        instrumentOut = newOut;
    }
    // The listeners are called outside instrumentLock.
    callListeners ([] (MidiDeviceManagerListener& listener) { listener.midiDeviceChanged(); });
}

juce::StringArray MidiDeviceManager::listPorts()
{
    juce::StringArray ports;
    // The prefixes keep an input and an output of the same display name apart, as "in:Synth" and
    // "out:Synth".
    for (const auto& source : backend->getSources())
        ports.add ("in:" + source.getDisplayName());
    for (const auto& destination : backend->getDestinations())
        ports.add ("out:" + destination.getDisplayName());
    return ports;
}

int MidiDeviceManager::resolvePort (const juce::StringArray& names, int index, const juce::String& name)
{
    // An index out of range reads as an empty string, which never equals the non-empty names
    // connect passes, so indexOf decides.
    if (names[index] == name)
        return index;
    // indexOf gives the first of several equal names, and -1 when the name is not listed.
    return names.indexOf (name);
}

void MidiDeviceManager::setupChanged()
{
    // The back end's thread. Whoever waits for the instrument's answer must not wait out its
    // time-out when the instrument's ports are gone: the connection is told at once.
    juce::String in, out;
    bool present = false;
    {
        const juce::ScopedLock sl (instrumentLock);
        present = instrumentConnected;
        in = instrumentIn;
        out = instrumentOut;
    }
    // With no instrument, there is no connection to tell.
    if (present)
    {
        const auto ports = listPorts();
        if (!ports.contains ("in:" + in) || !ports.contains ("out:" + out))
            midi.SignalConnectionLost();
    }
    triggerAsyncUpdate();
}

void MidiDeviceManager::handleAsyncUpdate()
{
    if (!following)
        return;
    // A scan or a transfer holds ports now; what changed meanwhile is looked at after it.
    if (scanRunning || transferRunning)
    {
        recheckPending = true;
        return;
    }
    recheckPending = false;
    followPortChanges();
}

void MidiDeviceManager::followPortChanges()
{
    const auto ports = listPorts();
    bool added = false;
    // True when any listed port is missing from knownPorts; ports that only went away leave it
    // false. For example, known "in:A", "out:A" and listed "in:A", "out:A", "in:B" give true.
    for (const auto& port : ports)
        added = added || !knownPorts.contains (port);
    // Updated before acting, so the same ports do not count as new at the next look.
    knownPorts = ports;

    if (!autoDeviceScan)
    {
        const auto in = getManualMidiInputPort();
        const auto out = getManualMidiOutputPort();
        // An empty chosen name never counts as present.
        const bool present =
            in.isNotEmpty() && out.isNotEmpty() && ports.contains ("in:" + in) && ports.contains ("out:" + out);
        if (!present && isInstrumentConnected())
            disconnect();
        setInstrument (present, in, out);
        return;
    }

    if (isInstrumentConnected())
    {
        const auto in = getInstrumentInputName();
        const auto out = getInstrumentOutputName();
        // Still listed: nothing changes, and no scan starts even when other ports appeared.
        if (ports.contains ("in:" + in) && ports.contains ("out:" + out))
            return;
        // Gone: the ports kept open for the auditions lead nowhere, and nothing is found until
        // a scan finds the instrument again.
        disconnect();
        // The scanner forgets its indices, so isFoundMidiDevice is false and connect does not
        // reopen ports that lead nowhere.
        scanner.forgetFoundDevice();
        setInstrument (false, {}, {});
    }
    // Only ports that were not there before can be the instrument.
    if (added && scanFinished)
        scanDevices();
}

} // namespace midi
