/*
 * Applies stored preferences to the MIDI device manager and the font library. startup and update
 * both apply the port settings through process and then set the list font size. update also
 * rescans devices when automatic scanning is on. While automatic scanning is on, the stored manual
 * port names are not applied.
 */
#include "application/PreferencesDataUpdater.h"

#include "common/PreferencesData.h"
#include "midi/MidiDeviceManager.h"
#include "ui/programlist/ProgramListRowHeight.h"
#include "ui/widgets/FontLibrary.h"

namespace x38200_preferences
{
void PreferencesDataUpdater::startup()
{
    process();
    updateProgramListSize();
}

void PreferencesDataUpdater::update()
{
    process();
    if (PreferencesData::instance().getBoolValue (PreferencesMidiPortAutoScan, true))
        midi::MidiDeviceManager::instance().scanDevices();
    updateProgramListSize();
}

void PreferencesDataUpdater::process()
{
    auto& preferences = PreferencesData::instance();
    auto& deviceManager = midi::MidiDeviceManager::instance();
    if (preferences.getBoolValue (PreferencesMidiPortAutoScan, true))
    {
        deviceManager.setAutoDeviceScan (true);
        return;
    }
    deviceManager.setAutoDeviceScan (false);
    deviceManager.setManualMidiInputPort (preferences.getStringValue (PreferencesMidiInPort, {}));
    deviceManager.setManualMidiOutputPort (preferences.getStringValue (PreferencesMidiOutPort, {}));
}

// The list texts grow with the row height: 60 % of it. A height outside the offered range
// (a hand-edited file) is brought into it here, as the list does with its rows.
void PreferencesDataUpdater::updateProgramListSize()
{
    // A missing entry reads as 0, and getFontSize brings that value into range.
    const auto height = PreferencesData::instance().getIntValue (PreferencesProgramListHeight, 0);
    const auto size = x38200_ui::ProgramListRowHeight::getFontSize (height);
    auto& fonts = ui::FontLibrary::instance();
    for (const auto* name : { "ProgramListNumber", "ProgramListName", "ProgramListCategory", "PresetListItemPresetData",
                              "PresetListItemProgram" })
        fonts.changeFontSize (name, size);
    // Listeners are told only after all five fonts have their new size, so whatever they redraw
    // uses matching sizes.
    application::PreferencesDataChangeBroadcaster::instance().update();
}
} // namespace x38200_preferences
