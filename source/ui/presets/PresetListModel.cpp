#include "ui/presets/PresetListModel.h"

namespace x38200_ui
{
namespace presetlist
{
const juce::String dragIdentifier = "PresetDataDragItem";

int itemHeightForPreference (int programListHeight)
{
    return juce::jlimit (20, 40, programListHeight);
}

juce::String programItemText (int programNumber, const juce::String& programName)
{
    return juce::String::formatted ("[%03d] ", programNumber + 1) + programName;
}

juce::String programItemUniqueName (int presetIndex, int programNumber)
{
    return "Preset:" + juce::String (presetIndex) + "-" + juce::String (programNumber);
}

juce::var makeDragDescription (int presetIndex, int programNumber)
{
    juce::Array<juce::var> items;
    items.add (dragIdentifier);
    items.add (presetIndex);
    items.add (programNumber);
    return juce::var (items);
}

bool parseDragDescription (const juce::var& description, int& presetIndex, int& programNumber)
{
    const auto* items = description.getArray();
    if (items == nullptr || items->size() != 3 || !(*items)[0].isString() || (*items)[0].toString() != dragIdentifier ||
        !(*items)[1].isInt() || !(*items)[2].isInt())
        return false;
    presetIndex = (*items)[1];
    programNumber = (*items)[2];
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
