#pragma once

#include <juce_core/juce_core.h>

namespace x38200_ui
{
// The favorite edits of the favorites page, each one undo transaction, and the layout of its
// slots. Nothing here needs a display.
struct FavoriteEdits
{
    static const juce::String SetTransactionName;  // "SetFavoriteData"
    static const juce::String SwapTransactionName; // "SwapFavoriteData"
    static const juce::String CopyTransactionName; // "CopyFavoriteData"

    static constexpr int FirstBank = 1;
    static constexpr int LastBank = 5;
    static constexpr int NumSlots = 8;

    // Whether a drop of this description on slot (bank, slot) is welcome: a program-list drag,
    // or a favorite drag from another slot.
    static bool accepts (const juce::var& description, int bank, int slot);

    // Performs the drop; false when the description does not parse (nothing changes).
    // A program-list drag sets the slot to its first row; a favorite drag swaps the two slots,
    // or with copy the slot takes the other's program.
    static bool drop (const juce::var& description, int bank, int slot, bool copy);

    // The page's slot positions: banks 1 to 5 in rows 100 pixels apart from y 51, slots 94.5
    // pixels apart from x 14.
    static int getSlotX (int slot);
    static int getBankY (int bank);
    static juce::String getSlotName (int bank, int slot);
    // The number a slot shows: its value + 1 with three digits.
    static juce::String getNumberText (int value);
};
} // namespace x38200_ui
