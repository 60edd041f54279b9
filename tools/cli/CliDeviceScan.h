#pragma once

#include "midi/MidiDeviceManager.h"

namespace tarnombi::cli
{
// Runs the device scan and waits for its end, delivering the scanner's report on this
// (the message) thread. False when the scan did not end within the time-out.
bool runDeviceScan (midi::MidiDeviceManager& manager, int timeoutMs = 30000);
// When MIDI goes through JACK (chosen, or the only back end there is) and no JACK server runs:
// one line, in the chosen language, that says so and what to do. Empty otherwise.
juce::String describeMissingJackServer();
// After a failure to reach the instrument: that line on standard error, when it applies.
void explainMissingJackServer();
} // namespace tarnombi::cli
