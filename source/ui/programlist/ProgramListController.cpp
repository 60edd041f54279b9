/*
 * Applies the program list's edits to the library through the application's undo manager. Each
 * drop opens a named transaction and performs one SetProgramDataAction for each program it writes,
 * so the whole drop undoes in one step. Drag insert and drag copy read from a copy of the library
 * taken before any action runs. Rename and category edits work on a copy of one program and open a
 * transaction only when the result differs. A selection of exactly one program loads it as the
 * current program; any other selection clears the current program data.
 */
#include "ui/programlist/ProgramListController.h"

#include "data/ApplicationUndoManager.h"
#include "data/DataCenter.h"
#include "data/ProgramName.h"
#include "data/SelectedProgramStatus.h"
#include "data/UndoActions.h"
#include "data/parameter/UserParameter.h"
#include "data/parameter/ValueConversion.h"

namespace x38200_ui
{
const juce::String ProgramListController::DragInsertTransactionName { "DragInsert" };
const juce::String ProgramListController::DragCopyTransactionName { "DragCopy" };
const juce::String ProgramListController::DropPresetTransactionName { "DropPreset" };
const juce::String ProgramListController::RenameTransactionName { "Rename Program" };
const juce::String ProgramListController::CategoryTransactionName { "Set Category" };

ProgramListController::ProgramListController (x38200_data::LibraryData& libraryToEdit) : library (libraryToEdit) {}

void ProgramListController::selectedProgramsChanged()
{
    const auto& selection = ui::SelectedProgramStatus::instance();
    auto& current = x38200_data::CurrentProgramData::instance();
    // Zero or several selected programs both clear the current program data.
    if (selection.getNumSelectedItems() == 1)
        current.setProgramFromProgramList (selection.getSelectedProgramNumber (0));
    else
        current.deleteProgramData();
}

void ProgramListController::executeDragInsert (const std::vector<int>& newOrder, int)
{
    auto& undo = application::ApplicationUndoManager::instance();
    undo.beginNewTransaction (DragInsertTransactionName);
    // The snapshot is needed because actions overwrite slots that later steps still read. With
    // newOrder {1, 0}, writing slot 0 first would lose program 0 before slot 1 could read it.
    const x38200_data::LibraryData before (library);
    // Entries beyond NumPrograms are ignored, and only slots whose source differs from their own
    // index get an action.
    const auto numPrograms = std::min ((int) newOrder.size(), x38200_data::LibraryData::NumPrograms);
    for (int i = 0; i < numPrograms; ++i)
        if (newOrder[(size_t) i] != i)
            undo.perform (new x38200_action::SetProgramDataAction (i, before.getProgramData (newOrder[(size_t) i])));

    // Favorites keep pointing at the same sounds. A value that names no program (a hand-made
    // file) points at program 0 afterwards.
    std::vector<int> newPlace ((size_t) x38200_data::LibraryData::NumPrograms, 0);
    // newPlace inverts newOrder, giving each old number its new slot. With newOrder {2, 0, 1},
    // newPlace[2] = 0, newPlace[0] = 1 and newPlace[1] = 2.
    for (int i = 0; i < numPrograms; ++i)
        if (newOrder[(size_t) i] >= 0 && newOrder[(size_t) i] < x38200_data::LibraryData::NumPrograms)
            newPlace[(size_t) newOrder[(size_t) i]] = i;
    for (int bank = 0; bank < x38200_data::FavoriteData::NumBanks; ++bank)
    {
        for (int slot = 0; slot < x38200_data::FavoriteData::NumSlots; ++slot)
        {
            const auto value = library.favoriteData.getFavoriteData (bank, slot);
            const auto place =
                value >= 0 && value < x38200_data::LibraryData::NumPrograms ? newPlace[(size_t) value] : 0;
            // Only favorites whose target moved get an action, inside the same transaction as the
            // program moves.
            if (place != value)
                undo.perform (new x38200_action::SetFavoriteParameterAction (bank, slot, place));
        }
    }
}

void ProgramListController::executeDragCopy (const std::map<int, int>& targetToSource, int)
{
    auto& undo = application::ApplicationUndoManager::instance();
    undo.beginNewTransaction (DragCopyTransactionName);
    // The snapshot lets copies of 0 to 1 and of 1 to 2 both read the original program 1.
    const x38200_data::LibraryData before (library);
    for (const auto& [destination, source] : targetToSource)
        undo.perform (new x38200_action::SetProgramDataAction (destination, before.getProgramData (source)));
}

void ProgramListController::executeDropPreset (int targetProgram, int presetIndex, int presetProgram)
{
    const auto& presets = x38200_data::DataCenter::instance().presetLibrary;
    auto& undo = application::ApplicationUndoManager::instance();
    undo.beginNewTransaction (DropPresetTransactionName);
    undo.perform (new x38200_action::SetProgramDataAction (
        targetProgram, presets.getPresetData (presetIndex).getProgramData (presetProgram)));
}

bool ProgramListController::executeRename (int programNumber, const juce::String& name)
{
    // An out-of-range program returns false before any transaction opens.
    if (programNumber < 0 || programNumber >= x38200_data::LibraryData::NumPrograms)
        return false;
    auto program = library.getProgramData (programNumber);
    if (!x38200_data::renameProgram (program, name))
        return false;
    // An unchanged program returns true without a transaction, so no empty step enters the undo
    // history.
    if (program == library.getProgramData (programNumber))
        return true;
    auto& undo = application::ApplicationUndoManager::instance();
    undo.beginNewTransaction (RenameTransactionName);
    undo.perform (new x38200_action::SetProgramDataAction (programNumber, program));
    return true;
}

namespace
{
const UserParameterID categoryID { 0, 12 };
}

juce::StringArray ProgramListController::getCategoryNames()
{
    juce::StringArray names;
    UserParameterDescriptor descriptor;
    // One name for each value from the descriptor's minimum to its maximum, both included, read
    // from InitProgramData; when the lookup fails the list is empty, and executeSetCategory then
    // rejects every category.
    if (userparameter::descriptor::GetDescriptor (&x38200_data::InitProgramData, categoryID, descriptor))
        for (int value = descriptor.minimum; value <= descriptor.maximum; ++value)
            names.add (userparameter::convert::InternalValueToString (descriptor, (std::int16_t) value));
    return names;
}

bool ProgramListController::executeSetCategory (int programNumber, int category)
{
    // The category must be an index from 0 to the number of names minus 1.
    if (programNumber < 0 || programNumber >= x38200_data::LibraryData::NumPrograms || category < 0 ||
        category >= getCategoryNames().size())
        return false;
    auto program = library.getProgramData (programNumber);
    userparameter::SetParameterValueInternal (&program.rawData, categoryID, (std::int16_t) category);
    // The checksum is refreshed after the raw write, so that it matches the new contents before
    // the comparison and the store.
    program.updateMD5();
    if (program == library.getProgramData (programNumber))
        return true;
    auto& undo = application::ApplicationUndoManager::instance();
    undo.beginNewTransaction (CategoryTransactionName);
    undo.perform (new x38200_action::SetProgramDataAction (programNumber, program));
    return true;
}
} // namespace x38200_ui
