#pragma once

#include <juce_graphics/juce_graphics.h>

#include <optional>

namespace x38200_ui
{
// What the preset window shows and how it places itself, computed without a display.
namespace presetlist
{
// The drag identifier of a preset program, "PresetDataDragItem"; the program list accepts it.
extern const juce::String dragIdentifier;

// The height of every tree item: the list row height preference, kept within the
// 20 to 40 pixels that the program list's rows allow.
int itemHeightForPreference (int programListHeight);

// "[013] Name": the program number counted from 1, then the program's name.
juce::String programItemText (int programNumber, const juce::String& programName);

// "Preset:0-12".
juce::String programItemUniqueName (int presetIndex, int programNumber);

// The drag description of a preset program: [ "PresetDataDragItem", preset index, program number ].
juce::var makeDragDescription (int presetIndex, int programNumber);
// Reads a description made by makeDragDescription: false for anything else.
bool parseDragDescription (const juce::var& description, int& presetIndex, int& programNumber);
} // namespace presetlist

// Where the preset window opens, from the four stored values (a negative position
// meaning none) and the window's current size. An empty result centres the window:
// no stored position, or one whose window would lie off every screen (a monitor since
// removed). Stored sizes are raised to at least 100.
std::optional<juce::Rectangle<int>> computePresetWindowBounds (int storedX, int storedY, int storedWidth,
                                                               int storedHeight,
                                                               const juce::Array<juce::Rectangle<int>>& screenAreas);
} // namespace x38200_ui
