#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ui
{
// An image button that draws its text over the images, centred, with an ellipsis when it does
// not fit. While the pointer is over it or it is pressed, a light overlay shows.
class ImageTextButton : public juce::ImageButton
{
public:
    static const juce::Colour OverlayColour; // 0x25E4E4E4

    explicit ImageTextButton (const juce::String& name = {});
    ~ImageTextButton() override = default;

    juce::Font font { 13.0f, juce::Font::plain };
    juce::Colour textColour { juce::Colours::white };
    // Room kept free at the left for a mark in the images; the text is centred in the rest.
    int textIndent = 0;

protected:
    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
};
} // namespace ui
