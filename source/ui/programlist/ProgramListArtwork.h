#pragma once

#include <juce_graphics/juce_graphics.h>

namespace x38200_ui
{
// The pictures of the program list and the favorites page, embedded in the program and
// read through the image cache. A missing picture gives an empty image.
struct ProgramListArtwork
{
    static juce::Image getTweetButton();         // 44 x 19
    static juce::Image getFavoriteSlotOn();      // 91 x 57
    static juce::Image getFavoriteSlotOff();     // 91 x 57
    static juce::Image getFavoritesBackground(); // 738 x 433
};
} // namespace x38200_ui
