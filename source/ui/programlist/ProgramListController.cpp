#include "ui/programlist/ProgramListController.h"

#include "data/ApplicationUndoManager.h"
#include "data/DataCenter.h"
#include "data/SelectedProgramStatus.h"
#include "data/UndoActions.h"

namespace x38200_ui
{
const juce::String ProgramListController::DragInsertTransactionName { "DragInsert" };
const juce::String ProgramListController::DragCopyTransactionName { "DragCopy" };
const juce::String ProgramListController::DropPresetTransactionName { "DropPreset" };

ProgramListController::ProgramListController (x38200_data::LibraryData& libraryToEdit) : library (libraryToEdit) {}

void ProgramListController::selectedProgramsChanged()
{
    const auto& selection = ui::SelectedProgramStatus::instance();
    auto& current = x38200_data::CurrentProgramData::instance();
    if (selection.getNumSelectedItems() == 1)
        current.setProgramFromProgramList (selection.getSelectedProgramNumber (0));
    else
        current.deleteProgramData();
}

void ProgramListController::executeDragInsert (const std::vector<int>& newOrder, int)
{
    auto& undo = application::ApplicationUndoManager::instance();
    undo.beginNewTransaction (DragInsertTransactionName);
    const x38200_data::LibraryData before (library);
    const auto numPrograms = std::min ((int) newOrder.size(), x38200_data::LibraryData::NumPrograms);
    for (int i = 0; i < numPrograms; ++i)
        if (newOrder[(size_t) i] != i)
            undo.perform (new x38200_action::SetProgramDataAction (i, before.getProgramData (newOrder[(size_t) i])));

    // Favorites keep pointing at the same sounds. A value that names no program (a hand-made
    // file) points at program 0 afterwards.
    std::vector<int> newPlace ((size_t) x38200_data::LibraryData::NumPrograms, 0);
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
            if (place != value)
                undo.perform (new x38200_action::SetFavoriteParameterAction (bank, slot, place));
        }
    }
}

void ProgramListController::executeDragCopy (const std::map<int, int>& targetToSource, int)
{
    auto& undo = application::ApplicationUndoManager::instance();
    undo.beginNewTransaction (DragCopyTransactionName);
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
} // namespace x38200_ui
