#include "midi/MidiDeviceManager.h"

namespace midi
{
MidiDeviceManager::MidiDeviceManager() : MidiDeviceManager (getMidiBackend()) {}

MidiDeviceManager::MidiDeviceManager (std::shared_ptr<MidiBackend> backend) : scanner (backend), midi (backend)
{
    midi.Create (ClientName);
    scanner.addListener (this);
}

MidiDeviceManager::~MidiDeviceManager()
{
    scanner.removeListener (this);
    disconnect();
    midi.Destroy();
}

bool MidiDeviceManager::connect()
{
    const juce::ScopedLock sl (connectionLock);
    if (connected)
        return true;

    bool inputOpened = false;
    if (autoDeviceScan)
    {
        if (!scanFinished)
        {
            scanDevices();
            return false;
        }
        const int in = scanner.getFoundInIndex();
        const int out = scanner.getFoundOutIndex();
        if (in == -1 || out == -1)
            return false;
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
    scanFinished = false;
    scanner.execute (getDeviceFamilyId(), getDeviceMemberId(), MidiDeviceScanner::DefaultTimeout);
}

bool MidiDeviceManager::isFoundMidiDevice() const
{
    return autoDeviceScan ? scanner.isFound() : true;
}

int MidiDeviceManager::getMidiInPortIndexToUse()
{
    if (autoDeviceScan)
        return scanFinished ? scanner.getFoundInIndex() : -1;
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
    if (autoDeviceScan.exchange (autoScan) != autoScan)
        disconnect();
}

void MidiDeviceManager::setManualMidiInputPort (const juce::String& name)
{
    {
        const juce::ScopedLock sl (settingsLock);
        if (manualMidiInputPort == name)
            return;
        manualMidiInputPort = name;
    }
    // Ports opened by their old names are not the ones chosen now.
    if (!autoDeviceScan)
        disconnect();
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
        disconnect();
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
    scanFinished = true;
    callListeners ([] (MidiDeviceManagerListener& listener) { listener.midiDeviceScanFinished(); });
}

} // namespace midi
