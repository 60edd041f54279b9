/*
 * Keeps the sub-display's two lines of text and the dots they make. Each setter stores the text
 * and calls updateDisplay. updateDisplay has makeSubDisplayBitmapImage fill the byte buffer, one
 * byte per dot, then copies the lit dots into an image that paint only scales. The drawn flag lets
 * a setter skip unchanged text once the first picture exists.
 */
#include "ui/display/SubDisplayComponent.h"

SubDisplayComponent::SubDisplayComponent()
    : image (juce::Image::ARGB, x38200_display::SubDisplayWidth, x38200_display::SubDisplayHeight, true,
             juce::SoftwareImageType())
{
    // Mouse clicks pass through to whatever lies behind the display.
    setInterceptsMouseClicks (false, false);
    setSize (x38200_display::SubDisplayWidth, x38200_display::SubDisplayHeight);
    // Draws the two empty lines once, which also sets drawn, so a later identical string is
    // skipped.
    updateDisplay();
}

void SubDisplayComponent::setDisplayString (const juce::String& numberLine, const juce::String& textLine)
{
    if (drawn && lines[0] == numberLine && lines[1] == textLine)
        return;
    lines[0] = numberLine;
    lines[1] = textLine;
    updateDisplay();
}

void SubDisplayComponent::setDisplayString (int lineIndex, const juce::String& text)
{
    if (lineIndex < 0 || lineIndex > 1)
        return;
    if (drawn && lines[lineIndex] == text)
        return;
    lines[lineIndex] = text;
    updateDisplay();
}

void SubDisplayComponent::updateDisplay()
{
    drawn = true;
    // Dots are stored row by row: with 128 dots a row, dot (5, 2) is byte 2 * 128 + 5 = 261.
    x38200_display::makeSubDisplayBitmapImage (lines[0].toRawUTF8(), lines[1].toRawUTF8(), buffer);

    // The dots are kept as a picture so that a repaint only scales it.
    const juce::Colour lit (DotColour), dark (juce::Colours::transparentBlack);
    juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < x38200_display::SubDisplayHeight; ++y)
        for (int x = 0; x < x38200_display::SubDisplayWidth; ++x)
            pixels.setPixelColour (x, y, buffer[y * x38200_display::SubDisplayWidth + x] != 0 ? lit : dark);
    repaint();
}

bool SubDisplayComponent::isDotLit (int x, int y) const noexcept
{
    // A position outside the dot grid counts as dark and is never read from the buffer.
    if (x < 0 || x >= x38200_display::SubDisplayWidth || y < 0 || y >= x38200_display::SubDisplayHeight)
        return false;
    return buffer[y * x38200_display::SubDisplayWidth + x] != 0;
}

void SubDisplayComponent::paint (juce::Graphics& g)
{
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    g.drawImage (image, getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit);
}
