// The two display components: what they store and what they paint.

#include "ui/display/ProgramNameDisplayComponent.h"
#include "ui/display/SubDisplayComponent.h"

#include <gtest/gtest.h>

using namespace x38200_display;

TEST (DisplayComponents, MainDisplayLinesAndPaintedDots)
{
    ProgramNameDisplayComponent display;
    // 192 by 32 pixels is the 96 by 16 dot grid with every dot drawn as 2 by 2 pixels.
    EXPECT_EQ (display.getBounds(), juce::Rectangle<int> (0, 0, 192, 32));
    EXPECT_EQ (display.getDisplayString (0), "");
    EXPECT_EQ (display.getDisplayString (1), "");

    // Each line is stored already centred in 16 columns. "Prog 001" (8 characters) gets (16 - 8) /
    // 2 = 4 leading spaces, and "Wide Sweep" (10 characters) gets 3.
    display.setDisplayString ("Prog 001", "Wide Sweep");
    EXPECT_EQ (display.getDisplayString (0), "    Prog 001");
    EXPECT_EQ (display.getDisplayString (1), "   Wide Sweep");
    display.setDisplayString (1, "Pad");
    display.setDisplayString (2, "ignored");
    display.setDisplayString (-1, "ignored");
    EXPECT_EQ (display.getDisplayString (0), "    Prog 001");
    EXPECT_EQ (display.getDisplayString (1), "      Pad");

    // Each dot is a 2 x 2 square of white over a transparent ground.
    const auto image = display.createComponentSnapshot (display.getLocalBounds(), true, 1.0f);
    int lit = 0;
    // Dot (x, y) covers the pixels from (2x, 2y) to (2x + 1, 2y + 1) in the snapshot.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 96; ++x)
        {
            const bool on = isMainDisplayDotLit (display.getPixelBuffer(), x, y);
            lit += on ? 1 : 0;
            for (const auto& [dx, dy] : { std::pair { 0, 0 }, { 1, 0 }, { 0, 1 }, { 1, 1 } })
            {
                const auto pixel = image.getPixelAt (2 * x + dx, 2 * y + dy);
                // ASSERT stops at the first wrong pixel instead of reporting thousands of
                // failures.
                ASSERT_EQ (pixel.getARGB(), on ? 0xFFFFFFFFu : 0u) << x << "," << y;
            }
        }
    // Requiring more than 50 lit dots keeps an image that is blank everywhere from passing.
    EXPECT_GT (lit, 50);
}

TEST (DisplayComponents, SubDisplayLinesAndPaintedDots)
{
    SubDisplayComponent display;
    // At 128 by 64 each dot is exactly one pixel, so isDotLit can be compared pixel for pixel.
    EXPECT_EQ (display.getBounds(), juce::Rectangle<int> (0, 0, 128, 64));
    display.setDisplayString ("042", "Saw");
    // Index 5 is out of range and changes nothing.
    display.setDisplayString (5, "ignored");
    EXPECT_EQ (display.getDisplayString (0), "042");
    EXPECT_EQ (display.getDisplayString (1), "Saw");

    // At its own size every lit dot is one pixel of 0xE0FAFAFF.
    const auto image = display.createComponentSnapshot (display.getLocalBounds(), true, 1.0f);
    int lit = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 128; ++x)
        {
            const auto pixel = image.getPixelAt (x, y);
            if (display.isDotLit (x, y))
            {
                ++lit;
                EXPECT_EQ (pixel.getAlpha(), 0xE0) << x << "," << y;
                // Red and blue may be off by up to 3, because the snapshot keeps colours
                // premultiplied by alpha 0xE0.
                EXPECT_NEAR (pixel.getRed(), 0xFA, 3); // premultiplied rounding
                EXPECT_NEAR (pixel.getBlue(), 0xFF, 3);
            }
            else
            {
                ASSERT_EQ (pixel.getAlpha(), 0) << x << "," << y;
            }
        }
    EXPECT_GT (lit, 100);

    display.setDisplayString (0, "");
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 128; ++x)
            ASSERT_FALSE (display.isDotLit (x, y));
}
