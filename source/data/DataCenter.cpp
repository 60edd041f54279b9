/*
 * Links the library's change sources to the views. The data-change broadcaster and the current
 * program both listen to the shared undo manager. CurrentProgramData keeps which program is shown
 * (a library slot, a preset program or none), sends it through one shared transmitter when the
 * choice changes, and tells its observers asynchronously. ProgramPresetConnector matches a program
 * to a loaded preset by its digest.
 */
#include "data/DataCenter.h"

#include "data/ApplicationUndoManager.h"
#include "data/SelectedProgramStatus.h"

namespace data
{
DataChangeBroadcaster::DataChangeBroadcaster()
{
    application::ApplicationUndoManager::instance().addChangeListener (this);
}

DataChangeBroadcaster::~DataChangeBroadcaster()
{
    // instance() would make a new undo manager after it was deleted at shutdown; exists() avoids
    // that.
    if (application::ApplicationUndoManager::exists())
        application::ApplicationUndoManager::instance().removeChangeListener (this);
}
} // namespace data

namespace x38200_data
{
// Returned whenever no valid program is chosen, so callers always get a reference.
const ProgramData CurrentProgramData::InvalidProgramData;

CurrentProgramData::CurrentProgramData()
{
    const auto& selection = ui::SelectedProgramStatus::instance();
    // Only a single selected row starts on the library; otherwise the source stays None.
    if (selection.getNumSelectedItems() == 1)
    {
        source = ProgramList;
        programNumber = selection.getSelectedProgramNumber (0);
    }
    // Edits of the library must reach the pages that show a library program, whatever
    // the selection was when this object was made.
    application::ApplicationUndoManager::instance().addChangeListener (this);
}

CurrentProgramData::~CurrentProgramData()
{
    if (application::ApplicationUndoManager::exists())
        application::ApplicationUndoManager::instance().removeChangeListener (this);
}

const ProgramData& CurrentProgramData::getProgramData() const
{
    // Both numbers are checked again on every call, since they may no longer fit the loaded data.
    if (source == ProgramList && programNumber >= 0 && programNumber < LibraryData::NumPrograms)
        return DataCenter::instance().libraryData.getProgramData (programNumber);

    if (source == PresetData)
    {
        const auto& presets = DataCenter::instance().presetLibrary;
        if (presetIndex >= 0 && presetIndex < presets.getNumPresetData() && programNumber >= 0 &&
            programNumber < x38200_data::PresetData::NumPrograms)
            return presets.getPresetData (presetIndex).getProgramData (programNumber);
    }
    return InvalidProgramData;
}

void CurrentProgramData::setProgramFromProgramList (int number)
{
    // Choosing the program already shown sends nothing and notifies no one.
    if (source == ProgramList && programNumber == number)
        return;
    source = ProgramList;
    programNumber = number;
    presetIndex = -1;
    update();
}

void CurrentProgramData::setProgramFromPresetData (int index, int number)
{
    if (source == PresetData && presetIndex == index && programNumber == number)
        return;
    source = PresetData;
    presetIndex = index;
    programNumber = number;
    update();
    // Runs after the send, so the list selection is cleared once the preset program is already
    // current.
    ui::SelectedProgramStatus::instance().setSelectedProgramNumbers ({});
}

void CurrentProgramData::deleteProgramData()
{
    if (source == None)
        return;
    source = None;
    presetIndex = -1;
    programNumber = -1;
    update();
}

void CurrentProgramData::update()
{
    // The send is synchronous, while observers hear of the change on a later turn. Nothing is sent
    // for None or before a transmitter is installed.
    if (source != None && transmitter())
        transmitter() (getProgramData());
    triggerAsyncUpdate();
}

void CurrentProgramData::changedLibraryData()
{
    // Only a library program can be changed by a library edit.
    if (source == ProgramList)
        triggerAsyncUpdate();
}

void CurrentProgramData::setTransmitter (Transmitter newTransmitter)
{
    transmitter() = std::move (newTransmitter);
}

CurrentProgramData::Transmitter& CurrentProgramData::transmitter()
{
    // One function shared by all instances, so setTransmitter affects every CurrentProgramData.
    static Transmitter function;
    return function;
}

//==============================================================================
ProgramPresetConnector::ProgramPresetConnector (const ProgramData& programToExamine) : program (programToExamine)
{
    // The two reference digests never change; list rows build many connectors.
    static const auto digests = []
    {
        // The digest of a freshly made program, then of the same program after
        // initializeWithoutName.
        ProgramData init;
        const auto named = init.md5;
        init.initializeWithoutName();
        return std::make_pair (named, init.md5);
    }();
    initDigest = digests.first;
    initWithoutNameDigest = digests.second;
    scan();
}

void ProgramPresetConnector::scan()
{
    // A program equal to either init form is never matched to a preset.
    if (program.md5 == initDigest || program.md5 == initWithoutNameDigest)
        return;

    const auto& presets = DataCenter::instance().presetLibrary;
    for (int index = 0; index < presets.getNumPresetData(); ++index)
    {
        const auto& preset = presets.getPresetData (index);
        for (int number = 0; number < PresetData::NumPrograms; ++number)
        {
            if (preset.getProgramData (number).md5 == program.md5)
            {
                found = true;
                presetIndex = index;
                programNumber = number;
                // The first match ends the scan, so the lowest preset and program win.
                return;
            }
        }
    }
}
} // namespace x38200_data
