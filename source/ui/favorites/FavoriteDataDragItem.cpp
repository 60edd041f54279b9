/*
 * Builds and reads the three-element var [id, bank, slot] that a favorite-slot drag carries. The
 * item is itself that var, so it can be passed straight to a drag as its description.
 */
#include "ui/favorites/FavoriteDataDragItem.h"

#include "ui/programlist/DragItems.h"

namespace x38200_ui
{
FavoriteDataDragItem::FavoriteDataDragItem (const juce::String& dragId, int bankIndex, int slotIndex)
    : juce::var (juce::Array<juce::var> { juce::var (dragId), juce::var (bankIndex), juce::var (slotIndex) }),
      id (dragId), bank (bankIndex), slot (slotIndex), valid (true)
{
}

FavoriteDataDragItem::FavoriteDataDragItem (const juce::var& description) : juce::var (description)
{
    // Any other shape leaves valid false and bank and slot at -1, though the var still holds the
    // description.
    if (!ui::isTextAndTwoNumbers (description))
        return;
    id = description[0].toString();
    bank = (int) description[1];
    slot = (int) description[2];
    valid = true;
}

bool FavoriteDataDragItem::isDragItem (const juce::String& dragId, const juce::var& description)
{
    return ui::isTextAndTwoNumbers (description) && description[0].toString() == dragId;
}
} // namespace x38200_ui
