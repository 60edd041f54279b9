#include "ui/presets/PresetListModel.h"

#include "ui/programlist/DragItems.h"
#include "ui/programlist/ProgramListRowHeight.h"

namespace x38200_ui
{
namespace presetlist
{
// The preset rows are as high as the program list's rows.
int itemHeightForPreference (int programListHeight)
{
    return ProgramListRowHeight::clamp (programListHeight);
}

juce::String programItemText (int programNumber, const juce::String& programName)
{
    return juce::String::formatted ("[%03d] ", programNumber + 1) + programName;
}

juce::String programItemUniqueName (int presetIndex, int programNumber)
{
    return "Preset:" + juce::String (presetIndex) + "-" + juce::String (programNumber);
}

// The description the program list takes a preset program by.
juce::var makeDragDescription (int presetIndex, int programNumber)
{
    return ui::PresetDataDragItem (PresetDataDragID, presetIndex, programNumber);
}

bool parseDragDescription (const juce::var& description, int& presetIndex, int& programNumber)
{
    const ui::PresetDataDragItem item (description);
    if (!item.valid || item.id != PresetDataDragID)
        return false;
    presetIndex = item.presetIndex;
    programNumber = item.programNumber;
    return true;
}
} // namespace presetlist

std::optional<juce::Rectangle<int>> computePresetWindowBounds (int storedX, int storedY, int storedWidth,
                                                               int storedHeight,
                                                               const juce::Array<juce::Rectangle<int>>& screenAreas)
{
    if (storedX < 0 || storedY < 0)
        return std::nullopt;

    const juce::Rectangle<int> bounds (storedX, storedY, juce::jmax (100, storedWidth), juce::jmax (100, storedHeight));
    // The window must show at least a corner of itself on some screen, or the user could
    // never reach it.
    for (const auto& area : screenAreas)
        if (area.intersects (bounds))
            return bounds;
    return std::nullopt;
}
} // namespace x38200_ui
