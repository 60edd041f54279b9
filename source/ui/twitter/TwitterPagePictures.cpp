/*
 * Draws the Twitter page's button images in code, on transparent ARGB images made by makePicture
 * from a drawing lambda. Each fixed-size picture is built on the first call and kept in a
 * function-local static, and every call returns a juce::Image that shares that static's pixel
 * data. The Mastodon picture depends on a width, so it is drawn again on every call. Two helpers,
 * the rounded gradient bar and the triangular arrow head, are shared between the pictures.
 */
#include "ui/twitter/TwitterPagePictures.h"

namespace x38200_ui
{
namespace
{
juce::Image makePicture (int width, int height, const std::function<void (juce::Graphics&)>& draw)
{
    // The last argument clears the image, so anything left undrawn stays transparent.
    juce::Image image (juce::Image::ARGB, width, height, true);
    juce::Graphics g (image);
    draw (g);
    return image;
}

void addArrowHead (juce::Path& path, float tipX, float tipY, float direction, float size)
{
    // An arrow head pointing along direction (radians, 0 = right).
    const auto back = direction + juce::MathConstants<float>::pi;
    const juce::Point<float> tip (tipX, tipY);
    // Each back corner lies size away from the tip, 0.55 rad to either side of the reverse
    // direction. Since y grows downward, direction 0 with tip (38, 6) and size 8 gives corners
    // near (31.2, 10.2) and (31.2, 1.8).
    const auto left = tip + juce::Point<float> (std::cos (back - 0.55f), std::sin (back - 0.55f)) * size;
    const auto right = tip + juce::Point<float> (std::cos (back + 0.55f), std::sin (back + 0.55f)) * size;
    path.addTriangle (tip, left, right);
}

// The rounded bar of the account buttons, with a vertical gradient.
void drawButtonBar (juce::Graphics& g, int width, juce::Colour top, juce::Colour bottom, juce::Colour edge)
{
    // Inset by 1 px so the 2 px outline stays inside the 56 px tall picture; the gradient runs
    // over the picture's full height.
    const juce::Rectangle<float> area (1.0f, 1.0f, (float) width - 2.0f, 54.0f);
    g.setGradientFill (juce::ColourGradient (top, 0.0f, 0.0f, bottom, 0.0f, 56.0f, false));
    g.fillRoundedRectangle (area, 10.0f);
    g.setColour (edge);
    g.drawRoundedRectangle (area, 10.0f, 2.0f);
}
} // namespace

juce::Image getAuthorizeButtonPicture()
{
    // The bar fills the 398×56 picture, and the mark is drawn on top of it at its left end.
    static const auto picture = makePicture (398, 56,
                                             [] (juce::Graphics& g)
                                             {
                                                 drawButtonBar (g, 398, juce::Colour (0xff4cb3f5),
                                                                juce::Colour (0xff1a7fc9), juce::Colour (0xff14649f));
                                                 // A small bird-like mark of our own at the left: two overlapping
                                                 // circles and a beak.
                                                 g.setColour (juce::Colours::white.withAlpha (0.9f));
                                                 g.fillEllipse (22.0f, 14.0f, 24.0f, 24.0f);
                                                 g.fillEllipse (38.0f, 10.0f, 14.0f, 14.0f);
                                                 juce::Path beak;
                                                 beak.addTriangle (50.0f, 14.0f, 60.0f, 16.0f, 51.0f, 21.0f);
                                                 g.fillPath (beak);
                                             });
    return picture;
}

juce::Image getMastodonButtonPicture (int width)
{
    // The picture is twice the requested width but at least 80 px: a width of 30 gives 80, and 150
    // gives 300.
    const auto pictureWidth = juce::jmax (80, width * 2);
    return makePicture (
        pictureWidth, 56,
        [pictureWidth] (juce::Graphics& g)
        {
            const juce::Colour violet (0xff6a5ae8);
            drawButtonBar (g, pictureWidth, juce::Colour (0xff8c7cf5), violet, juce::Colour (0xff4b3cb8));
            // A mark of our own at the left: a speech bubble with a lower-case m in it.
            g.setColour (juce::Colours::white.withAlpha (0.92f));
            // A rounded white box with a tail triangle at its lower left forms the bubble.
            g.fillRoundedRectangle (20.0f, 11.0f, 36.0f, 28.0f, 9.0f);
            juce::Path tail;
            tail.addTriangle (24.0f, 34.0f, 36.0f, 38.0f, 22.0f, 46.0f);
            g.fillPath (tail);

            // Two arches drawn as separate subpaths share the middle stem at x = 38; stroking them
            // in the bar's violet cuts the letter out of the white bubble.
            juce::Path m;
            m.startNewSubPath (28.0f, 33.0f);
            m.lineTo (28.0f, 22.0f);
            m.quadraticTo (28.0f, 18.0f, 33.0f, 18.0f);
            m.quadraticTo (38.0f, 18.0f, 38.0f, 22.0f);
            m.lineTo (38.0f, 30.0f);
            m.startNewSubPath (38.0f, 22.0f);
            m.quadraticTo (38.0f, 18.0f, 43.0f, 18.0f);
            m.quadraticTo (48.0f, 18.0f, 48.0f, 22.0f);
            m.lineTo (48.0f, 33.0f);
            g.setColour (violet);
            g.strokePath (m, juce::PathStrokeType (3.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        });
}

juce::Image getRefreshTweetsPicture()
{
    static const auto picture =
        makePicture (64, 48,
                     [] (juce::Graphics& g)
                     {
                         g.setColour (juce::Colour (0xff5a4a3a));
                         g.fillRoundedRectangle (2.0f, 2.0f, 60.0f, 44.0f, 8.0f);
                         g.setColour (juce::Colour (0xfff2e7d2));
                         juce::Path arc;
                         // JUCE measures arc angles clockwise from 12 o'clock, so going from 0.5
                         // to 5.5 rad leaves a gap of about 1.28 rad near the top.
                         arc.addCentredArc (32.0f, 24.0f, 13.0f, 13.0f, 0.0f, 0.5f, 5.5f, true);
                         g.strokePath (arc, juce::PathStrokeType (4.0f));
                         juce::Path head;
                         const auto angle = 0.5f - juce::MathConstants<float>::halfPi;
                         // The head's tip is the arc's start point at angle 0.5, about (38.2,
                         // 12.6), moved by (1, 4) to about (39.2, 16.6).
                         const auto tipX = 32.0f + 13.0f * std::sin (0.5f) + 1.0f;
                         const auto tipY = 24.0f - 13.0f * std::cos (0.5f) + 4.0f;
                         // The head's direction works out to about 2.07 rad.
                         addArrowHead (head, tipX, tipY, angle + juce::MathConstants<float>::pi, 10.0f);
                         g.fillPath (head);
                     });
    return picture;
}

juce::Image getRetweetPicture()
{
    static const auto picture = makePicture (
        48, 28,
        [] (juce::Graphics& g)
        {
            g.setColour (juce::Colour (0xff3a8a4a));
            const juce::PathStrokeType stroke (3.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
            juce::Path top, bottom, heads;
            // The two L-shaped strokes form a cycle: the top one runs up and then right, the
            // bottom one runs down and then left.
            top.startNewSubPath (8.0f, 18.0f);
            top.lineTo (8.0f, 6.0f);
            top.lineTo (30.0f, 6.0f);
            bottom.startNewSubPath (40.0f, 10.0f);
            bottom.lineTo (40.0f, 22.0f);
            bottom.lineTo (18.0f, 22.0f);
            g.strokePath (top, stroke);
            g.strokePath (bottom, stroke);
            // Each head's tip lies 8 px beyond the end of its line (30 to 38, and 18 to 10), so
            // the head covers the line's rounded end.
            addArrowHead (heads, 38.0f, 6.0f, 0.0f, 8.0f);
            addArrowHead (heads, 10.0f, 22.0f, juce::MathConstants<float>::pi, 8.0f);
            g.fillPath (heads);
        });
    return picture;
}

juce::Image getDeleteTweetPicture()
{
    static const auto picture = makePicture (48, 30,
                                             [] (juce::Graphics& g)
                                             {
                                                 g.setColour (juce::Colour (0xff8a3a3a));
                                                 // The lid and its handle sit above a body that
                                                 // narrows from 16 px at the top to 12 px at the
                                                 // bottom.
                                                 g.fillRoundedRectangle (14.0f, 4.0f, 20.0f, 3.0f, 1.0f);
                                                 g.fillRect (21.0f, 1.0f, 6.0f, 3.0f);
                                                 juce::Path bin;
                                                 bin.startNewSubPath (16.0f, 9.0f);
                                                 bin.lineTo (32.0f, 9.0f);
                                                 bin.lineTo (30.0f, 29.0f);
                                                 bin.lineTo (18.0f, 29.0f);
                                                 bin.closeSubPath();
                                                 g.fillPath (bin);
                                                 g.setColour (juce::Colours::white.withAlpha (0.8f));
                                                 // Three 1.5 px white slits are centred at these x
                                                 // positions, 3.5 px apart.
                                                 for (const auto x : { 20.5f, 24.0f, 27.5f })
                                                     g.fillRect (x - 0.75f, 12.0f, 1.5f, 14.0f);
                                             });
    return picture;
}
} // namespace x38200_ui
