/*
 * Checks the preset list's pure helpers and the window placement rule without opening any window.
 * It covers how the list height preference becomes an item height, the text and unique name of
 * each program item, the round trip of a drag description and the shapes it refuses, and the
 * bounds computed from a stored place and the current screens.
 */
#include "ui/presets/PresetListModel.h"

#include <gtest/gtest.h>

using namespace x38200_ui;

TEST (PresetListModel, ItemHeightFollowsTheListHeightWithinTheListLimits)
{
    // Each pair is a stored preference and the height the test expects. Values from 20 to 40 pass
    // through unchanged, anything below 20 (including 0 and -5) becomes 20, and 41 becomes 40.
    const std::pair<int, int> cases[] = { { 0, 20 },  { 19, 20 }, { 20, 20 }, { 25, 25 },
                                          { 30, 30 }, { 40, 40 }, { 41, 40 }, { -5, 20 } };
    for (const auto& [preference, expected] : cases)
        EXPECT_EQ (presetlist::itemHeightForPreference (preference), expected) << preference;
}

TEST (PresetListModel, ItemTextsAndNames)
{
    // The program number is shown one-based in three digits: index 0 gives [001] and 299 gives
    // [300]. An empty name still keeps the space after the bracket.
    EXPECT_EQ (presetlist::programItemText (0, "Warm Pad"), "[001] Warm Pad");
    EXPECT_EQ (presetlist::programItemText (299, ""), "[300] ");
    // Both numbers stay zero-based: the preset index first, then the program number, joined by a
    // dash.
    EXPECT_EQ (presetlist::programItemUniqueName (0, 12), "Preset:0-12");
    EXPECT_EQ (presetlist::programItemUniqueName (3, 299), "Preset:3-299");
}

TEST (PresetListModel, DragDescriptionRoundTripsAndRefusesOtherShapes)
{
    // The description is an array whose first element is the tag string, and parsing it must
    // return the same preset and program numbers.
    const auto description = presetlist::makeDragDescription (2, 145);
    ASSERT_TRUE (description.isArray());
    EXPECT_EQ (description[0].toString(), "PresetDataDragItem");
    int preset = -1, program = -1;
    ASSERT_TRUE (presetlist::parseDragDescription (description, preset, program));
    EXPECT_EQ (preset, 2);
    EXPECT_EQ (program, 145);

    juce::Array<juce::var> listDrag { juce::var ("ProgramListDragItem"), juce::var (1), juce::var (2) };
    juce::Array<juce::var> tooLong { juce::var ("PresetDataDragItem"), juce::var (1), juce::var (2), juce::var (3) };
    juce::Array<juce::var> textNumber { juce::var ("PresetDataDragItem"), juce::var ("1"), juce::var (2) };
    // Refused cases are a void var, a bare tag string, another tag, a fourth element, and a number
    // given as text. The JSON of each case names the one that failed.
    for (const auto& bad : { juce::var(), juce::var ("PresetDataDragItem"), juce::var (listDrag), juce::var (tooLong),
                             juce::var (textNumber) })
        EXPECT_FALSE (presetlist::parseDragDescription (bad, preset, program)) << juce::JSON::toString (bad);
}

TEST (PresetWindowBounds, StoredPlaceSizesAndScreens)
{
    const juce::Array<juce::Rectangle<int>> oneScreen { juce::Rectangle<int> (0, 0, 1600, 1200) };
    const juce::Array<juce::Rectangle<int>> twoScreens { juce::Rectangle<int> (0, 0, 1600, 1200),
                                                         juce::Rectangle<int> (1600, 0, 1920, 1080) };
    struct Case
    {
        int x, y, w, h;
        juce::Array<juce::Rectangle<int>> screens;
        std::optional<juce::Rectangle<int>> expected;
    };
    // A -1 in either coordinate means no place was stored and gives no bounds. Sizes under 100 are
    // raised to 100. A place on a screen that is not in the list gives no bounds, while a window
    // that only overlaps a screen (1550 + 250 passes 1600) keeps its place.
    const Case cases[] = {
        { -1, -1, 250, 500, oneScreen, std::nullopt },                              // never stored: centred
        { 100, -1, 250, 500, oneScreen, std::nullopt },                             // one coordinate missing
        { 100, 80, 250, 500, oneScreen, juce::Rectangle<int> (100, 80, 250, 500) }, // as stored
        { 100, 80, 20, 50, oneScreen, juce::Rectangle<int> (100, 80, 100, 100) },   // sizes raised to 100
        { 2000, 100, 250, 500, twoScreens, juce::Rectangle<int> (2000, 100, 250, 500) },
        { 2000, 100, 250, 500, oneScreen, std::nullopt },                               // that monitor is gone
        { 1550, 100, 250, 500, oneScreen, juce::Rectangle<int> (1550, 100, 250, 500) }, // partly on screen
    };
    // The x,y pair streamed into the failure message tells the cases apart.
    for (const auto& c : cases)
        EXPECT_EQ (computePresetWindowBounds (c.x, c.y, c.w, c.h, c.screens), c.expected) << c.x << "," << c.y;
}
