/*
 * Paints the image button, adds an overlay while it is hovered or pressed, then draws the text on
 * top.
 */
#include "ui/widgets/ImageTextButton.h"

namespace ui
{
const juce::Colour ImageTextButton::OverlayColour (0x25E4E4E4);

ImageTextButton::ImageTextButton (const juce::String& name) : juce::ImageButton (name) {}

void ImageTextButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    juce::ImageButton::paintButton (g, highlighted, down);

    if (highlighted || down)
    {
        g.setColour (OverlayColour);
        g.fillRect (getLocalBounds());
    }

    // A disabled button's text is drawn at 40% of its colour's alpha.
    g.setColour (isEnabled() ? textColour : textColour.withMultipliedAlpha (0.4f));
    g.setFont (font);
    g.drawText (getButtonText(), getLocalBounds().withTrimmedLeft (textIndent), juce::Justification::centred, true);
}
} // namespace ui
