/*
 * Builds and installs test presets for the preset tests, and snapshots preferences. makePreset
 * gives every program a 12-character name and a small number, installPresets replaces the data
 * center's preset library and delivers the change notice at once, and allPreferences reads a fixed
 * set of preference keys. loopbackBackend returns the emulated instrument's shared back end.
 */
#include "PresetsTestSupport.h"

#include "support/TransferTestSupport.h"

#include "application/LanguageAndFontSetup.h"
#include "application/LaunchSequence.h"
#include "common/CPXRResource.h"
#include "common/PreferencesData.h"
#include "data/DataCenter.h"
#include "midi/MidiDeviceManager.h"
#include "ui/widgets/FontLibrary.h"

#include <cstdlib>
#include <cstring>

namespace tarnombi::test
{
midi::LoopbackBackend& loopbackBackend()
{
    // The emulated instrument's back end, installed before the device manager exists.
    return *LoopbackInstrument::get().backend;
}

x38200_data::PresetData makePreset (const juce::String& dataID, const juce::String& name, const juce::String& prefix)
{
    x38200_data::PresetData preset;
    preset.information.dataID = dataID;
    preset.information.name = name;
    preset.information.version = 1;
    for (int i = 0; i < x38200_data::PresetData::NumPrograms; ++i)
    {
        ::ProgramData raw;
        // Zeroed first, so every byte not written below is 0 in each program.
        std::memset (raw.bytes, 0, sizeof (raw.bytes));
        // The name is cut or padded to exactly 12 characters: prefix "Pad" with i = 0 gives "Pad
        // 001" plus five spaces, and a long prefix loses its tail.
        const auto programName =
            (prefix + juce::String::formatted (" %03d", i + 1)).paddedRight (' ', 12).substring (0, 12);
        std::memcpy (raw.bytes, programName.toRawUTF8(), 12);
        // Masked to 7 bits, so i = 130 would store 2.
        raw.bytes[20] = (std::uint8_t) (i & 0x7F);
        preset.getProgramData (i).copyFromNativeData (raw);
    }
    return preset;
}

void installPresets (const std::vector<x38200_data::PresetData>& presets)
{
    auto& library = x38200_data::DataCenter::instance().presetLibrary;
    // Cleared first, so presets from earlier tests do not stay and library indices follow the
    // vector's order.
    library.clear();
    for (const auto& preset : presets)
        library.add (preset);
    // Delivered now, so that a tree a test holds is not rebuilt under it later.
    data::PresetDataChangeBroadcaster::instance().update();
    data::PresetDataChangeBroadcaster::instance().handleUpdateNowIfNeeded();
}

std::map<juce::String, juce::String> allPreferences()
{
    std::map<juce::String, juce::String> values;
    auto& preferences = x38200_preferences::PreferencesData::instance();
    using namespace x38200_preferences;
    // A missing key maps to "<absent>", so a key that disappears is told apart from one that holds
    // an empty string.
    for (const auto& key : { PreferencesAutoReceive, PreferencesMidiPortAutoScan, PreferencesMidiInPort,
                             PreferencesMidiOutPort, PreferencesWarnBeforeWriting, PreferencesVerifyWrites,
                             PreferencesBackupsKept, PreferencesProgramListHeight, PreferencesShowPresetWindow })
        values[key] = preferences.hasElement (key) ? preferences.getStringValue (key, {}) : juce::String ("<absent>");
    return values;
}
} // namespace tarnombi::test
