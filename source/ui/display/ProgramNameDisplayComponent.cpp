/*
 * Shows two centred text lines in main-display dots. Each setter centres and stores its text and
 * then calls updateDisplay. updateDisplay renders the lines with the default font table, copies
 * every dot into a 96 x 16 image (white if lit, transparent if not) and repaints. paint scales
 * that image to the component's bounds.
 */
#include "ui/display/ProgramNameDisplayComponent.h"

ProgramNameDisplayComponent::ProgramNameDisplayComponent()
    : image (juce::Image::ARGB, x38200_display::MainDisplayWidth, x38200_display::MainDisplayHeight, true,
             juce::SoftwareImageType())
{
    setInterceptsMouseClicks (false, false);
    // Twice the dot size, so each dot is drawn as a 2 x 2 pixel square.
    setSize (2 * x38200_display::MainDisplayWidth, 2 * x38200_display::MainDisplayHeight);
    updateDisplay();
}

void ProgramNameDisplayComponent::setDisplayString (const juce::String& line1, const juce::String& line2)
{
    lines[0] = centeringString (line1);
    lines[1] = centeringString (line2);
    updateDisplay();
}

void ProgramNameDisplayComponent::setDisplayString (int lineIndex, const juce::String& text)
{
    if (lineIndex < 0 || lineIndex > 1)
        return;
    lines[lineIndex] = centeringString (text);
    updateDisplay();
}

void ProgramNameDisplayComponent::updateDisplay()
{
    // The lines are passed as UTF-8, so any non-ASCII character reaches the renderer as raw byte
    // codes.
    x38200_display::makeDisplayBitmapImage (lines[0].toRawUTF8(), lines[1].toRawUTF8(), buffer);

    juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);
    // Every pixel is written on every update, so dots that went dark are cleared too.
    for (int y = 0; y < x38200_display::MainDisplayHeight; ++y)
        for (int x = 0; x < x38200_display::MainDisplayWidth; ++x)
            pixels.setPixelColour (x, y,
                                   x38200_display::isMainDisplayDotLit (buffer, x, y)
                                       ? juce::Colours::white
                                       : juce::Colours::transparentBlack);
    repaint();
}

void ProgramNameDisplayComponent::paint (juce::Graphics& g)
{
    // Square dots: no smoothing between them.
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
    g.drawImage (image, getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit);
}
