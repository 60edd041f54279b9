// The pictures of the program list and the favorites page.

#include "Artwork.h"

namespace
{
using juce::Colour;

// A favorite slot: a rounded key with a dark face, or a lit red one while a drop is over it.
void drawSlot (juce::Graphics& g, int w, int h, bool lit)
{
    const auto outer = juce::Rectangle<float> (0.0f, 0.0f, (float) w, (float) h).reduced (1.0f);
    const auto top = lit ? Colour (0xFFB0281C) : Colour (0xFF4A4543);
    const auto bottom = lit ? Colour (0xFF5E0B06) : Colour (0xFF1C1A19);

    // Drop shadow under the key.
    g.setColour (Colour (0x66000000));
    g.fillRoundedRectangle (outer.translated (0.0f, 1.0f), 6.0f);

    g.setGradientFill (juce::ColourGradient (top, 0.0f, outer.getY(), bottom, 0.0f, outer.getBottom(), false));
    g.fillRoundedRectangle (outer, 6.0f);

    // A glassy highlight over the upper half.
    const auto shine = outer.reduced (3.0f).withHeight (outer.getHeight() * 0.42f);
    g.setGradientFill (juce::ColourGradient (Colour (lit ? 0x40FFFFFF : 0x26FFFFFF), 0.0f, shine.getY(),
                                             Colour (0x00FFFFFF), 0.0f, shine.getBottom(), false));
    g.fillRoundedRectangle (shine, 4.0f);

    g.setColour (lit ? Colour (0xFFFF7A5C) : Colour (0xFF0E0D0D));
    g.drawRoundedRectangle (outer, 6.0f, lit ? 1.6f : 1.0f);
    g.setColour (Colour (lit ? 0x55FFFFFF : 0x22FFFFFF));
    g.drawRoundedRectangle (outer.reduced (1.5f), 5.0f, 0.8f);
}

// The page behind the slots: a walnut panel with a label over each bank. It reaches 12 pixels below
// the fifth bank's slots, so that it frames all five rows alike.
void drawFavoritesBackground (juce::Graphics& g, int w, int h)
{
    const auto panel = juce::Rectangle<float> (0.0f, 0.0f, (float) w, (float) h).reduced (0.5f);
    g.setGradientFill (
        juce::ColourGradient (Colour (0xFF4A3428), 0.0f, 0.0f, Colour (0xFF2B1D16), 0.0f, (float) h, false));
    g.fillRoundedRectangle (panel, 10.0f);
    g.setColour (Colour (0xFF1A110C));
    g.drawRoundedRectangle (panel, 10.0f, 1.0f);

    // The page places it at (22, 6); the banks lie at y 51 + 100 r and the slots from x 14 of the
    // page, so in the picture's own coordinates a bank row starts at y 45 + 100 r.
    juce::Font label (juce::Font::getDefaultSansSerifFontName(), 12.0f, juce::Font::bold);
    g.setFont (label);
    for (int r = 0; r < 5; ++r)
    {
        const auto rowTop = 45.0f + 100.0f * (float) r;
        // The label sits in the middle of the gap above its bank.
        const auto labelY = rowTop - 30.0f;
        g.setColour (Colour (0xFFE7D6C0));
        g.drawText ("BANK " + juce::String (r + 1), 8, (int) labelY, 120, 14, juce::Justification::centredLeft, false);
        g.setColour (Colour (0x55E7D6C0));
        g.fillRect (70.0f, labelY + 7.0f, (float) w - 86.0f, 1.0f);
    }
}

// The tweet button of a list row.
void drawTweetButton (juce::Graphics& g, int w, int h)
{
    const auto pill = juce::Rectangle<float> (0.0f, 0.0f, (float) w, (float) h).reduced (0.5f);
    g.setGradientFill (
        juce::ColourGradient (Colour (0xFF4FB4F0), 0.0f, 0.0f, Colour (0xFF1D8BD1), 0.0f, (float) h, false));
    g.fillRoundedRectangle (pill, (float) h * 0.5f);
    g.setColour (Colour (0xFF136AA3));
    g.drawRoundedRectangle (pill, (float) h * 0.5f, 1.0f);
    g.setColour (juce::Colours::white);
    g.setFont (juce::Font (juce::Font::getDefaultSansSerifFontName(), 11.0f, juce::Font::bold));
    g.drawText ("Tweet", 0, 0, w, h, juce::Justification::centred, false);
}
} // namespace

TARNOMBI_ARTWORK ("favorite_slot_off.png", 91, 57, [] (juce::Graphics& g, int w, int h) { drawSlot (g, w, h, false); });
TARNOMBI_ARTWORK ("favorite_slot_on.png", 91, 57, [] (juce::Graphics& g, int w, int h) { drawSlot (g, w, h, true); });
TARNOMBI_ARTWORK ("favorites_background.png", 738, 514, drawFavoritesBackground);
TARNOMBI_ARTWORK ("programlist_tweet_button.png", 44, 19, drawTweetButton);
