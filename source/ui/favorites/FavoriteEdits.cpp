/*
 * Performs the favorite-slot edits and computes the slot layout, reading slot values from the
 * library's favorite data and changing them only through the application undo manager. accepts
 * answers the hover checks. drop repeats the validation, including the table bounds of both slots,
 * before it starts a transaction, so a refused drop opens no undo step. Each accepted drop opens
 * one named transaction holding one or two set actions.
 */
#include "ui/favorites/FavoriteEdits.h"

#include "data/ApplicationUndoManager.h"
#include "data/DataCenter.h"
#include "data/UndoActions.h"
#include "ui/favorites/FavoriteDataDragItem.h"
#include "ui/programlist/DragItems.h"

namespace x38200_ui
{
const juce::String FavoriteEdits::SetTransactionName { "SetFavoriteData" };
const juce::String FavoriteEdits::SwapTransactionName { "SwapFavoriteData" };
const juce::String FavoriteEdits::CopyTransactionName { "CopyFavoriteData" };

namespace
{
bool isTableSlot (int bank, int slot)
{
    // These are the favorite data's own indices, checked against its NumBanks and NumSlots, and
    // not the page's bank numbers, which start at FirstBank.
    return bank >= 0 && bank < x38200_data::FavoriteData::NumBanks && slot >= 0 &&
           slot < x38200_data::FavoriteData::NumSlots;
}

int valueOf (int bank, int slot)
{
    return x38200_data::DataCenter::instance().libraryData.favoriteData.getFavoriteData (bank, slot);
}
} // namespace

bool FavoriteEdits::accepts (const juce::var& description, int bank, int slot)
{
    if (ui::ProgramListDragItem::isDragItem (ProgramListItemDragID, description))
        return true;
    if (FavoriteDataDragItem::isDragItem (FavoriteDataDragID, description))
    {
        const FavoriteDataDragItem item (description);
        // A slot dragged onto itself is refused.
        return !(item.bank == bank && item.slot == slot);
    }
    return false;
}

bool FavoriteEdits::drop (const juce::var& description, int bank, int slot, bool copy)
{
    if (!isTableSlot (bank, slot))
        return false;
    auto& undo = application::ApplicationUndoManager::instance();

    if (FavoriteDataDragItem::isDragItem (FavoriteDataDragID, description))
    {
        const FavoriteDataDragItem item (description);
        if (!item.valid || !isTableSlot (item.bank, item.slot) || (item.bank == bank && item.slot == slot))
            return false;
        // Both values are read before any action runs, so the swap's second action writes the
        // target's old program and not the one just copied into it.
        const auto dragged = valueOf (item.bank, item.slot);
        const auto own = valueOf (bank, slot);
        if (copy)
        {
            undo.beginNewTransaction (CopyTransactionName);
            undo.perform (new x38200_action::SetFavoriteParameterAction (bank, slot, dragged));
        }
        else
        {
            undo.beginNewTransaction (SwapTransactionName);
            undo.perform (new x38200_action::SetFavoriteParameterAction (bank, slot, dragged));
            undo.perform (new x38200_action::SetFavoriteParameterAction (item.bank, item.slot, own));
        }
        // Broadcasts the change so that each display listening for data changes reloads its number
        // and name.
        data::DataChangeBroadcaster::instance().update();
        return true;
    }

    if (ui::ProgramListDragItem::isDragItem (ProgramListItemDragID, description))
    {
        const ui::ProgramListDragItem item (description);
        // The first selected program is read before the count is checked; the count check then
        // turns away an empty selection.
        const auto program = item.getSelectedProgram (0);
        if (item.getNumSelectedPrograms() < 1 || program < 0 || program >= x38200_data::LibraryData::NumPrograms)
            return false;
        // Only the first program counts: a slot holds one.
        undo.beginNewTransaction (SetTransactionName);
        undo.perform (new x38200_action::SetFavoriteParameterAction (bank, slot, program));
        return true;
    }
    return false;
}

int FavoriteEdits::getSlotX (int slot)
{
    // For example, slot 3 gives 14 + 94.5 × 3 = 297.5, which the cast truncates to 297.
    return (int) (14.0 + (91.0 + 3.5) * slot);
}

int FavoriteEdits::getBankY (int bank)
{
    // For example, bank 5 gives 51 + 100 × 4 = 451.
    return 51 + 100 * (bank - FirstBank);
}

juce::String FavoriteEdits::getSlotName (int bank, int slot)
{
    return "Favorite " + juce::String (bank) + ":" + juce::String (slot);
}

juce::String FavoriteEdits::getNumberText (int value)
{
    // Values are shown counted from 1: 0 becomes "001" and 127 becomes "128".
    return juce::String::formatted ("%03d", value + 1);
}
} // namespace x38200_ui
