#pragma once

#include <juce_core/juce_core.h>

namespace x38200_ui
{
// A favorite slot dragged onto another: [id, bank, slot].
class FavoriteDataDragItem : public juce::var
{
public:
    FavoriteDataDragItem (const juce::String& dragId, int bank, int slot);
    // Valid for exactly three elements: a text and two whole numbers.
    explicit FavoriteDataDragItem (const juce::var& description);

    static bool isDragItem (const juce::String& dragId, const juce::var& description);

    juce::String id;
    int bank = -1;
    int slot = -1;
    bool valid = false;
};
} // namespace x38200_ui
