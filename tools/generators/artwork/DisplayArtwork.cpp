// The pictures of the program information page: the oscillator and filter panels with their
// display windows and unlit lamps, the four lit lamps, the on/off switch, the effect text box and
// the captions.

#include "Artwork.h"

namespace
{
// pageInk is used for text on the page itself. The panel colours form a top-to-bottom gradient,
// and the lamp colours are paired as unlit and lit.
const juce::Colour pageInk (0xFF3A2A1A);
const juce::Colour panelTop (0xFF3C3C3E);
const juce::Colour panelBottom (0xFF242426);
const juce::Colour panelEdge (0xFF151515);
const juce::Colour windowGlass (0xFF04070B);
const juce::Colour lampLabel (0xFF9C9C9C);
const juce::Colour lampLabelLit (0xFFF4F4F4);
const juce::Colour lampOff (0xFF3A1612);
const juce::Colour lampOn (0xFFFF4A30);

// All text in these pictures uses the same family, bold or plain.
juce::Font sans (float height, bool bold)
{
    return juce::Font ("Liberation Sans", height, bold ? juce::Font::bold : juce::Font::plain);
}

// The instrument's panel: a dark plate with a rounded edge and a light bevel on top.
void drawPanel (juce::Graphics& g, int w, int h)
{
    // Shrinking by one pixel keeps the 1.5-pixel edge stroke inside the image. For 153 x 129 the
    // plate runs from (1, 1) with size 151 x 127.
    const auto bounds = juce::Rectangle<float> (0.0f, 0.0f, (float) w, (float) h).reduced (1.0f);
    g.setGradientFill (juce::ColourGradient (panelTop, 0.0f, 0.0f, panelBottom, 0.0f, (float) h, false));
    g.fillRoundedRectangle (bounds, 7.0f);
    g.setColour (panelEdge);
    g.drawRoundedRectangle (bounds, 7.0f, 1.5f);
    g.setColour (juce::Colours::white.withAlpha (0.10f));
    // The bevel is inset 8 pixels from each side so it clears the corners of radius 7.
    g.drawLine (8.0f, 2.5f, (float) w - 8.0f, 2.5f, 1.0f);
}

// The recessed window of a sub-display (the dots are drawn into area by the component).
void drawDisplayWindow (juce::Graphics& g, juce::Rectangle<int> area)
{
    // The bezel extends 3 pixels beyond area, with a light line half a pixel below it. The glass
    // covers area plus 1 pixel, and the sheen fades from area's top to its vertical centre.
    const auto bezel = area.toFloat().expanded (3.0f);
    g.setColour (juce::Colour (0xFF0C0C0D));
    g.fillRoundedRectangle (bezel, 3.0f);
    g.setColour (juce::Colours::white.withAlpha (0.14f));
    g.drawLine (bezel.getX() + 3.0f, bezel.getBottom() + 0.5f, bezel.getRight() - 3.0f, bezel.getBottom() + 0.5f, 1.0f);
    g.setColour (windowGlass);
    g.fillRect (area.expanded (1));
    // A faint sheen at the top of the glass.
    g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.06f), 0.0f, (float) area.getY(),
                                             juce::Colours::transparentWhite, 0.0f, (float) area.getCentreY(), false));
    g.fillRect (area);
}

void drawPanelLabel (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area)
{
    g.setColour (juce::Colour (0xFFBDBDBD));
    g.setFont (sans (9.5f, true).withExtraKerningFactor (0.12f));
    g.drawText (text, area, juce::Justification::centred, false);
}

// One lamp in its 66 x 32 box: the LED and its label, inside the middle band so that the boxes of
// neighbouring lamps, which overlap, never draw over each other.
void drawLamp (juce::Graphics& g, const juce::String& label, bool lit, juce::Point<float> origin)
{
    // The LED centre sits at (11, 16) in the box and the label spans x 19 to 59. With origins 56
    // apart horizontally, the lamp at x 17 ends at 76 and the lamp at x 73 begins its 16-pixel
    // halo at 76. Vertically, rows 20 apart draw between y 8 and 24 of their boxes, so they never
    // meet.
    const auto centre = origin + juce::Point<float> (11.0f, 16.0f);
    if (lit)
    {
        // A radial gradient from 55% alpha at the centre to transparent 8 pixels out, filling a
        // 16-pixel circle, forms the glow.
        g.setGradientFill (juce::ColourGradient (lampOn.withAlpha (0.55f), centre, lampOn.withAlpha (0.0f),
                                                 centre + juce::Point<float> (8.0f, 0.0f), true));
        g.fillEllipse (juce::Rectangle<float> (16.0f, 16.0f).withCentre (centre));
    }
    g.setColour (juce::Colour (0xFF0A0A0A));
    // A 10-pixel dark disc behind the 8-pixel LED leaves a 1-pixel rim.
    g.fillEllipse (juce::Rectangle<float> (10.0f, 10.0f).withCentre (centre));
    g.setColour (lit ? lampOn : lampOff);
    g.fillEllipse (juce::Rectangle<float> (8.0f, 8.0f).withCentre (centre));
    if (lit)
    {
        g.setColour (juce::Colour (0xFFFFD0C0));
        // The small highlight is shifted one pixel up and left of the centre.
        g.fillEllipse (juce::Rectangle<float> (3.0f, 3.0f).withCentre (centre - juce::Point<float> (1.0f, 1.0f)));
    }
    g.setColour (lit ? lampLabelLit : lampLabel);
    g.setFont (sans (9.0f, true));
    g.drawText (label, juce::Rectangle<float> (origin.x + 19.0f, origin.y + 10.0f, 40.0f, 12.0f),
                juce::Justification::centredLeft, false);
}

// Labels and origins share indices, and the lit-lamp pictures use the same indices.
const char* const lampLabels[] = { "ANALOG", "QXRM", "PCM", "MIC IN" };
const juce::Point<float> lampOrigins[] = { { 17.0f, 73.0f }, { 73.0f, 73.0f }, { 17.0f, 93.0f }, { 73.0f, 93.0f } };

// Left-aligned in the whole picture, at the size the caller gives.
void drawCaption (juce::Graphics& g, const juce::String& text, int w, int h, float size)
{
    g.setColour (pageInk);
    g.setFont (sans (size, true));
    g.drawText (text, juce::Rectangle<int> (0, 0, w, h), juce::Justification::centredLeft, false);
}

// A page caption: bold text over a thin rule.
void drawHeading (juce::Graphics& g, const juce::String& text, int w, int h)
{
    g.setColour (pageInk);
    g.setFont (sans (13.0f, true).withExtraKerningFactor (0.06f));
    // The text gets h - 3 rows and a 1-pixel rule sits at h - 2. For a 19-pixel caption, that is
    // rows 0 to 15 for text and row 17 for the rule.
    g.drawText (text, juce::Rectangle<int> (0, 0, w, h - 3), juce::Justification::centredLeft, false);
    g.setColour (pageInk.withAlpha (0.55f));
    g.fillRect (0, h - 2, w, 1);
}

void drawSwitch (juce::Graphics& g, int w, int h, bool on)
{
    const auto body = juce::Rectangle<float> (0.0f, 0.0f, (float) w, (float) h).reduced (1.0f);
    // On is a red gradient with white text and a brighter top highlight. Off is grey with grey
    // text.
    g.setGradientFill (juce::ColourGradient (on ? juce::Colour (0xFFE0533A) : juce::Colour (0xFF5A5A5C), 0.0f, 0.0f,
                                             on ? juce::Colour (0xFF9E2514) : juce::Colour (0xFF333335), 0.0f,
                                             (float) h, false));
    g.fillRoundedRectangle (body, 4.0f);
    g.setColour (juce::Colour (0xFF1A1A1A));
    g.drawRoundedRectangle (body, 4.0f, 1.0f);
    g.setColour (juce::Colours::white.withAlpha (on ? 0.30f : 0.12f));
    g.drawLine (5.0f, 2.5f, (float) w - 5.0f, 2.5f, 1.0f);
    g.setColour (on ? juce::Colours::white : juce::Colour (0xFFB4B4B4));
    g.setFont (sans (11.0f, true).withExtraKerningFactor (0.08f));
    g.drawText (on ? "ON" : "OFF", juce::Rectangle<int> (0, 0, w, h), juce::Justification::centred, false);
}
} // namespace

// The unlit lamps are drawn at lampOrigins within the panel. Each lit-lamp picture is drawn with a
// zero origin, so its LED sits at (11, 16) of the 66 x 32 image.
TARNOMBI_ARTWORK ("info_osc_panel.png", 153, 129,
                  [] (juce::Graphics& g, int w, int h)
                  {
                      drawPanel (g, w, h);
                      drawDisplayWindow (g, { 31, 13, 84, 42 });
                      drawPanelLabel (g, "OSCILLATOR", { 0, 59, w, 12 });
                      for (int i = 0; i < 4; ++i)
                          drawLamp (g, lampLabels[i], false, lampOrigins[i]);
                  });

// Same plate and window as the oscillator panel, but shorter and without lamps.
TARNOMBI_ARTWORK ("info_filter_panel.png", 153, 93,
                  [] (juce::Graphics& g, int w, int h)
                  {
                      drawPanel (g, w, h);
                      drawDisplayWindow (g, { 34, 17, 84, 42 });
                      drawPanelLabel (g, "FILTER", { 0, 67, w, 12 });
                  });

// Lit versions of the four lamps, one 66 x 32 picture each, with lampLabels indices 0 to 3.
TARNOMBI_ARTWORK ("info_lamp_analog.png", 66, 32,
                  [] (juce::Graphics& g, int, int) { drawLamp (g, lampLabels[0], true, {}); });
TARNOMBI_ARTWORK ("info_lamp_qxrm.png", 66, 32,
                  [] (juce::Graphics& g, int, int) { drawLamp (g, lampLabels[1], true, {}); });
TARNOMBI_ARTWORK ("info_lamp_pcm.png", 66, 32,
                  [] (juce::Graphics& g, int, int) { drawLamp (g, lampLabels[2], true, {}); });
TARNOMBI_ARTWORK ("info_lamp_mic_in.png", 66, 32,
                  [] (juce::Graphics& g, int, int) { drawLamp (g, lampLabels[3], true, {}); });

TARNOMBI_ARTWORK ("info_switch_on.png", 70, 21, [] (juce::Graphics& g, int w, int h) { drawSwitch (g, w, h, true); });
TARNOMBI_ARTWORK ("info_switch_off.png", 70, 21, [] (juce::Graphics& g, int w, int h) { drawSwitch (g, w, h, false); });

TARNOMBI_ARTWORK ("info_text_box.png", 153, 23,
                  [] (juce::Graphics& g, int w, int h)
                  {
                      // Shrinking by half a pixel puts the 1-pixel outline on whole pixels. The
                      // 2-pixel dark band along the inner top gives the box a recessed look.
                      const auto box = juce::Rectangle<float> (0.0f, 0.0f, (float) w, (float) h).reduced (0.5f);
                      g.setColour (juce::Colour (0xFFF7F1E6));
                      g.fillRoundedRectangle (box, 3.0f);
                      g.setColour (juce::Colours::black.withAlpha (0.10f));
                      g.fillRect (2, 1, w - 4, 2);
                      g.setColour (juce::Colour (0xFF8C7A64));
                      g.drawRoundedRectangle (box, 3.0f, 1.0f);
                  });

// Section headings are 68 x 19 each, with the rule along the bottom.
TARNOMBI_ARTWORK ("info_caption_timbre_a.png", 68, 19,
                  [] (juce::Graphics& g, int w, int h) { drawHeading (g, "TIMBRE A", w, h); });
TARNOMBI_ARTWORK ("info_caption_timbre_b.png", 68, 19,
                  [] (juce::Graphics& g, int w, int h) { drawHeading (g, "TIMBRE B", w, h); });
TARNOMBI_ARTWORK ("info_caption_effect.png", 68, 19,
                  [] (juce::Graphics& g, int w, int h) { drawHeading (g, "EFFECT", w, h); });
// Effect and arpeggiator captions are 11 pixels high with 10-point text, each sized to the width
// of its word.
TARNOMBI_ARTWORK ("info_caption_prefx.png", 30, 11,
                  [] (juce::Graphics& g, int w, int h) { drawCaption (g, "PreFX", w, h, 10.0f); });
TARNOMBI_ARTWORK ("info_caption_modfx.png", 33, 11,
                  [] (juce::Graphics& g, int w, int h) { drawCaption (g, "ModFX", w, h, 10.0f); });
TARNOMBI_ARTWORK ("info_caption_rev_delay.png", 46, 11,
                  [] (juce::Graphics& g, int w, int h) { drawCaption (g, "Rev/Delay", w, h, 10.0f); });
TARNOMBI_ARTWORK ("info_caption_arpeggiator.png", 60, 11,
                  [] (juce::Graphics& g, int w, int h) { drawCaption (g, "Arpeggiator", w, h, 10.0f); });
TARNOMBI_ARTWORK ("info_caption_vocoder.png", 41, 11,
                  [] (juce::Graphics& g, int w, int h) { drawCaption (g, "Vocoder", w, h, 10.0f); });
