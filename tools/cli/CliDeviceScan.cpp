/*
 * Waits for a MIDI device scan by running the message loop until the scan reports its end, and
 * builds the hint shown when MIDI goes through JACK with no JACK server running.
 */
#include "CliDeviceScan.h"

#include "common/CPXRResource.h"
#include "midi/RtMidiBackend.h"

#include <iostream>

namespace tarnombi::cli
{
bool runDeviceScan (midi::MidiDeviceManager& manager, int timeoutMs)
{
    // The listener only sets a flag; its callback can arrive because the loop below runs the
    // dispatch loop on this thread.
    struct ScanWaiter : public midi::MidiDeviceManagerListener
    {
        void midiDeviceScanFinished() override { finished = true; }
        bool finished = false;
    } waiter;

    manager.addListener (&waiter);
    manager.scanDevices();
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
    // Dispatches in 20 ms slices until the scan finishes or the deadline passes.
    while (!waiter.finished && juce::Time::getMillisecondCounter() < deadline)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    // Removed before the local waiter goes out of scope, so the manager keeps no pointer to it.
    manager.removeListener (&waiter);
    return waiter.finished;
}

juce::String describeMissingJackServer()
{
    const auto api = midi::getMidiBackend()->getApiName();
    // Empty unless the back end is JACK or none and no JACK server is running.
    if ((api != "jack" && api != "none") || midi::RtMidiBackend::isJackServerRunning())
        return {};
    // The ALSA sequencer is worth naming only where there is one.
    const auto action =
        getLocalizedString (midi::RtMidiBackend::isAlsaSequencerAvailable() ? "ConnectionJackServerStartOrUseAlsa"
                                                                            : "ConnectionJackServerStart");
    const auto server = juce::SystemStats::getEnvironmentVariable ("JACK_DEFAULT_SERVER", {});
    // An unset JACK_DEFAULT_SERVER, or one set to "default", gets the general text; any other name
    // is put into the message.
    if (server.isEmpty() || server == "default")
        return getLocalizedString ("ConnectionErrorJackServerNotRunning").replace ("%1", action);
    return getLocalizedString ("ConnectionErrorJackNamedServerNotRunning")
        .replace ("%1", action)
        .replace ("%2", server);
}

void explainMissingJackServer()
{
    if (const auto line = describeMissingJackServer(); line.isNotEmpty())
        std::cerr << line.toStdString() << std::endl;
}
} // namespace tarnombi::cli
