// The application icon: a dark red tile with a sound wave over a strip of keys, the
// librarian's two halves (sounds and the instrument).

#include "Artwork.h"

namespace
{
// Every measure is a fraction of size, the smaller of w and h, so the design scales with the
// canvas. On a non-square canvas the tile starts near the top-left corner and the extra width or
// height stays undrawn.
void drawApplicationIcon (juce::Graphics& g, int w, int h)
{
    const auto size = (float)juce::jmin (w, h);
    // The tile is inset by 4% of size on every side. At 256 it starts at 10.24, is 235.52 across
    // and has corners of radius 46.08.
    const juce::Rectangle<float> tile (size * 0.04f, size * 0.04f, size * 0.92f, size * 0.92f);
    const float corner = size * 0.18f;

    g.setGradientFill (juce::ColourGradient (juce::Colour (0xFF7A0C0C), tile.getX(), tile.getY(),
                                             juce::Colour (0xFF2A0303), tile.getRight(), tile.getBottom(), false));
    g.fillRoundedRectangle (tile, corner);
    g.setColour (juce::Colour (0xFFE4E4E4).withAlpha (0.35f));
    // The outline is pulled 1% of size inside the tile's edge, so its whole stroke lies on the
    // tile.
    g.drawRoundedRectangle (tile.reduced (size * 0.01f), corner, size * 0.012f);

    // Keys along the lower part of the tile.
    const auto keys = juce::Rectangle<float> (tile.getX() + size * 0.12f, tile.getY() + size * 0.58f,
                                              tile.getWidth() - size * 0.24f, size * 0.24f);
    const int whiteKeys = 7;
    // At size 256 the strip is 235.52 - 61.44 = 174.08 wide, so each of the seven white keys is
    // about 24.87 across.
    const float keyWidth = keys.getWidth() / (float)whiteKeys;
    g.setColour (juce::Colours::white);
    g.fillRoundedRectangle (keys, size * 0.02f);
    g.setColour (juce::Colour (0xFF2A0303));
    // The six dividers are centred on the inner key boundaries, and each is 0.8% of size wide.
    for (int i = 1; i < whiteKeys; ++i)
        g.fillRect (keys.getX() + keyWidth * (float)i - size * 0.004f, keys.getY(), size * 0.008f, keys.getHeight());
    // Black keys sit on boundaries 1, 2, 4, 5 and 6 and skip 3, as on a piano octave. Each is 60%
    // of a key wide, centred on its boundary, and 60% of the strip tall.
    for (int i : {1, 2, 4, 5, 6})
        g.fillRoundedRectangle (keys.getX() + keyWidth * (float)i - keyWidth * 0.3f, keys.getY(), keyWidth * 0.6f,
                                keys.getHeight() * 0.6f, size * 0.01f);

    // A wave above the keys.
    juce::Path wave;
    const float left = keys.getX(), right = keys.getRight();
    const float middle = tile.getY() + size * 0.33f, amplitude = size * 0.13f;
    // 65 points, with t running from 0 to 1, span the strip's width. The sine runs 1.5 periods and
    // its height shrinks linearly to half, so at t = 1 the factor is 1 - 0.5 = 0.5.
    for (int step = 0; step <= 64; ++step)
    {
        const float t = (float)step / 64.0f;
        const float x = left + (right - left) * t;
        const float y =
            middle - amplitude * std::sin (t * juce::MathConstants<float>::twoPi * 1.5f) * (1.0f - 0.5f * t);
        if (step == 0)
            wave.startNewSubPath (x, y);
        else
            wave.lineTo (x, y);
    }
    g.setColour (juce::Colour (0xFFFFD9A0));
    g.strokePath (wave,
                  juce::PathStrokeType (size * 0.035f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}
} // namespace

TARNOMBI_ARTWORK ("app_icon.png", 256, 256, drawApplicationIcon);
