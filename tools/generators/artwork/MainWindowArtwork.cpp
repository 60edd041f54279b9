// The main window's pictures: the header's tile, logo, display frame and page buttons, the
// right pane's tile, and the application icon.

#include "Artwork.h"

namespace
{
// Shared by the logo's badge, the lit page button and the icon's highlighted key and wave.
const juce::Colour accent (0xFFB0201C);
const juce::Colour darkRed (0xFF440404);

// A small deterministic noise, so that tiles look brushed without random output.
float grain (int x, int y)
{
    // Mixes x and y through multiplies and xor-shifts, then keeps the low 8 bits. The result is
    // one of 256 steps in [0, 1], and the same pixel always gets the same value.
    auto n = (std::uint32_t) x * 0x27d4eb2du ^ (std::uint32_t) y * 0x165667b1u;
    n ^= n >> 15;
    n *= 0x85ebca6bu;
    n ^= n >> 13;
    n *= 0xc2b2ae35u;
    n ^= n >> 16;
    return (float) (n & 0xFF) / 255.0f;
}

juce::Font sans (float height, bool bold)
{
    return juce::Font ("Liberation Sans", height, bold ? juce::Font::bold : juce::Font::plain);
}

void drawHeaderTile (juce::Graphics& g, int w, int h)
{
    // Dark brushed metal: horizontal streaks over a gradient from the top edge.
    for (int y = 0; y < h; ++y)
    {
        const auto shade = 0.16f - 0.05f * (float) y / (float) h;
        for (int x = 0; x < w; ++x)
        {
            // Dividing x by 8 makes runs of eight pixels in a row share one grain value, which
            // draws the horizontal streaks. The offset keeps each streak between -0.012 and 0.013.
            const auto streak = 0.025f * grain (x / 8, y) - 0.012f;
            g.setColour (juce::Colour::fromFloatRGBA (shade + streak, shade + streak, shade + streak + 0.005f, 1.0f));
            g.fillRect (x, y, 1, 1);
        }
    }
}

void drawLogo (juce::Graphics& g, int w, int h)
{
    // A waveform badge and the product's name.
    const auto badge = juce::Rectangle<float> (2.0f, 6.0f, 36.0f, 36.0f);
    g.setGradientFill (juce::ColourGradient (accent.brighter (0.3f), badge.getX(), badge.getY(), darkRed,
                                             badge.getRight(), badge.getBottom(), false));
    g.fillRoundedRectangle (badge, 7.0f);
    juce::Path wave;
    // 29 points step one pixel at a time from 4 pixels inside the badge's left edge, through one
    // full sine period of height 9. The factor 1 - i/40 shrinks the height to 0.3 at i = 28.
    for (int i = 0; i <= 28; ++i)
    {
        const auto x = badge.getX() + 4.0f + (float) i;
        const auto y = badge.getCentreY() - 9.0f * std::sin ((float) i / 28.0f * juce::MathConstants<float>::twoPi) *
                                                (1.0f - (float) i / 40.0f);
        if (i == 0)
            wave.startNewSubPath (x, y);
        else
            wave.lineTo (x, y);
    }
    g.setColour (juce::Colours::white);
    g.strokePath (wave, juce::PathStrokeType (2.2f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    g.setColour (juce::Colour (0xFFF2F2F2));
    g.setFont (sans (21.0f, true));
    // The name and the subtitle start at x 44 and 45, right of the badge, which ends at x 38.
    g.drawText ("TarnOMBI", 44, 5, w - 44, 24, juce::Justification::centredLeft, false);
    g.setColour (juce::Colour (0xFFB8B8B8));
    g.setFont (sans (11.5f, false));
    g.drawText ("SOUND LIBRARIAN", 45, 28, w - 45, h - 32, juce::Justification::topLeft, false);
}

void drawDisplayFrame (juce::Graphics& g, int w, int h)
{
    // A bezel around the black display window that the header fills at (23, 6, 212, 42).
    const auto outer = juce::Rectangle<float> (0.5f, 0.5f, (float) w - 1.0f, (float) h - 1.0f);
    // This is the display window rectangle named above. The hole is cut 1 pixel larger all round.
    const auto window = juce::Rectangle<float> (23.0f, 6.0f, 212.0f, 42.0f);

    juce::Path bezel;
    bezel.addRoundedRectangle (outer, 8.0f);
    bezel.addRoundedRectangle (window.expanded (1.0f), 3.0f);
    // With non-zero winding off, the path fills by even-odd, so the inner rectangle becomes a hole
    // and the display shows through the bezel.
    bezel.setUsingNonZeroWinding (false);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xFF5A5A5A), 0.0f, 0.0f, juce::Colour (0xFF1E1E1E), 0.0f,
                                             (float) h, false));
    g.fillPath (bezel);

    g.setColour (juce::Colour (0x66FFFFFF));
    g.drawRoundedRectangle (outer.reduced (0.5f), 8.0f, 1.0f);
    g.setColour (juce::Colour (0xFF0A0A0A));
    g.drawRoundedRectangle (window.expanded (1.5f), 3.0f, 1.2f);

    // Two small screws.
    for (const auto x : { 11.5f, (float) w - 11.5f })
    {
        g.setColour (juce::Colour (0xFF2A2A2A));
        g.fillEllipse (x - 4.0f, (float) h * 0.5f - 4.0f, 8.0f, 8.0f);
        g.setColour (juce::Colour (0xFF8A8A8A));
        g.drawLine (x - 2.5f, (float) h * 0.5f, x + 2.5f, (float) h * 0.5f, 1.2f);
    }
}

void drawPageButton (juce::Graphics& g, int w, int h, bool on)
{
    const auto area = juce::Rectangle<float> (0.5f, 0.5f, (float) w - 1.0f, (float) h - 1.0f);
    // The on flag picks every colour of the button and its lamp; the shape is the same in both
    // states.
    const auto top = on ? juce::Colour (0xFF8A1612) : juce::Colour (0xFF4A4A4A);
    const auto bottom = on ? darkRed : juce::Colour (0xFF242424);
    g.setGradientFill (juce::ColourGradient (top, 0.0f, 0.0f, bottom, 0.0f, (float) h, false));
    g.fillRoundedRectangle (area, 3.0f);
    g.setColour (on ? juce::Colour (0xFFE04A3A) : juce::Colour (0xFF6E6E6E));
    g.drawRoundedRectangle (area, 3.0f, 1.0f);
    g.setColour (juce::Colour (0x30FFFFFF));
    g.drawLine (3.0f, 1.5f, (float) w - 3.0f, 1.5f, 1.0f);
    // A lamp at the left edge.
    g.setColour (on ? juce::Colour (0xFFFF6A50) : juce::Colour (0xFF1A1A1A));
    g.fillEllipse (5.0f, (float) h * 0.5f - 2.5f, 5.0f, 5.0f);
}

// Only pixels whose grain is above 0.82 get a dark speck, and only those below 0.1 get a light
// one. Of the 256 grain steps, 46 and 26 qualify. All other pixels stay transparent on the image
// that the generator clears before drawing.
void drawRightPaneTile (juce::Graphics& g, int w, int h)
{
    // Faint paper grain over the pane's warm fill.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const auto n = grain (x, y);
            if (n > 0.82f)
            {
                g.setColour (juce::Colour (0x0E5A3A20));
                g.fillRect (x, y, 1, 1);
            }
            else if (n < 0.1f)
            {
                g.setColour (juce::Colour (0x12FFFFFF));
                g.fillRect (x, y, 1, 1);
            }
        }
}

void drawApplicationIcon (juce::Graphics& g, int w, int h)
{
    // The area is inset 8 pixels on each side, so at 256 by 256 it is 240 square, with corners of
    // radius 44.
    const auto area = juce::Rectangle<float> (8.0f, 8.0f, (float) w - 16.0f, (float) h - 16.0f);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xFF3A3A3A), 0.0f, area.getY(), juce::Colour (0xFF141414),
                                             0.0f, area.getBottom(), false));
    g.fillRoundedRectangle (area, 44.0f);
    g.setColour (juce::Colour (0x55FFFFFF));
    g.drawRoundedRectangle (area.reduced (1.5f), 43.0f, 3.0f);

    // Program slots: three rows of keys.
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 6; ++column)
        {
            const auto key =
                juce::Rectangle<float> (40.0f + 30.0f * (float) column, 150.0f + 22.0f * (float) row, 24.0f, 16.0f);
            g.setColour (row == 1 && column == 2 ? accent : juce::Colour (0xFF5C5C5C));
            g.fillRoundedRectangle (key, 3.0f);
        }

    // The waveform of the logo, large.
    juce::Path wave;
    // 177 points cover x 40 to 216: 1.5 sine periods around y 92 with height 46, fading by i/260
    // to about 0.32 at the right end.
    for (int i = 0; i <= 176; ++i)
    {
        const auto x = 40.0f + (float) i;
        const auto y = 92.0f - 46.0f * std::sin ((float) i / 176.0f * juce::MathConstants<float>::twoPi * 1.5f) *
                                   (1.0f - (float) i / 260.0f);
        if (i == 0)
            wave.startNewSubPath (x, y);
        else
            wave.lineTo (x, y);
    }
    // The wide accent stroke goes first, so the narrow white stroke lies on top of it as a core.
    g.setColour (accent.brighter (0.4f));
    g.strokePath (wave, juce::PathStrokeType (9.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    g.setColour (juce::Colours::white);
    g.strokePath (wave, juce::PathStrokeType (3.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}
} // namespace

// Each line registers an output file name, its pixel size and the function that draws it. The
// generator passes that size back to the function as w and h.
TARNOMBI_ARTWORK ("header_tile.png", 64, 64, drawHeaderTile);
TARNOMBI_ARTWORK ("header_logo.png", 149, 48, drawLogo);
TARNOMBI_ARTWORK ("header_display.png", 259, 51, drawDisplayFrame);
// The lambdas bind the on flag, so both button states share one drawing function.
TARNOMBI_ARTWORK ("page_button_off.png", 70, 21,
                  [] (juce::Graphics& g, int w, int h) { drawPageButton (g, w, h, false); });
TARNOMBI_ARTWORK ("page_button_on.png", 70, 21,
                  [] (juce::Graphics& g, int w, int h) { drawPageButton (g, w, h, true); });
TARNOMBI_ARTWORK ("right_pane_tile.png", 64, 64, drawRightPaneTile);
TARNOMBI_ARTWORK ("app_icon.png", 256, 256, drawApplicationIcon);
