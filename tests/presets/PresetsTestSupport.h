#pragma once

#include "support/WindowTestSupport.h"

#include "data/ProgramData.h"
#include "midi/LoopbackBackend.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <memory>
#include <vector>

namespace tarnombi::test
{
// The in-process MIDI back end of these tests (the emulated instrument's, tests/transfer),
// installed before the device manager exists.
midi::LoopbackBackend& loopbackBackend();

// A preset whose programs are named "<prefix> 001" and so on, with its own data ID.
x38200_data::PresetData makePreset (const juce::String& dataID, const juce::String& name, const juce::String& prefix);

// Puts the presets into the data center and tells the views.
void installPresets (const std::vector<x38200_data::PresetData>& presets);

// Every preference key with its value, to compare before and after.
std::map<juce::String, juce::String> allPreferences();
} // namespace tarnombi::test
