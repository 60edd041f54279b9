#pragma once

// The dot renderers of the instrument's two displays. They need no window: the components draw
// the buffers they fill. Every dot is clipped to its buffer, whatever the text or the glyph table.

#include "ui/display/DisplayFonts.h"

#include <juce_core/juce_core.h>

namespace x38200_display
{
//==============================================================================
// The main display: two lines of 16 cells of 6 x 8 dots, 96 x 16 dots, one bit per dot.
constexpr int MainDisplayColumns = 16;
constexpr int MainDisplayWidth = 96;
constexpr int MainDisplayHeight = 16;
constexpr int MainDisplayRowBytes = MainDisplayWidth / 8;
constexpr int MainDisplayBufferSize = MainDisplayHeight * MainDisplayRowBytes;

// A glyph table of the main display: entries of one code byte and 8 row bytes, searched in order.
struct MainDisplayFontTable
{
    const unsigned char (*glyphs)[9] = MainDisplayFont;
    int count = MainDisplayGlyphCount;
};

// The instrument shows some ASCII characters through glyphs of other codes ("@" is 0x05).
unsigned char mapMainDisplayCharacter (unsigned char code) noexcept;

// The 16 cell codes of a line: its first 16 bytes up to a NUL, padded with spaces, mapped.
void getMainDisplayCellCodes (const char* line, unsigned char codes[MainDisplayColumns]) noexcept;

// The rows of the glyph of a code; a code the table lacks takes its first glyph (code 0x00).
const unsigned char* findMainDisplayGlyph (const MainDisplayFontTable& font, unsigned char code) noexcept;

// Renders both lines into buffer (16 rows of 12 bytes, the leftmost dot in the top bit).
void makeDisplayBitmapImage (const char* line1, const char* line2, unsigned char* buffer,
                             const MainDisplayFontTable& font = {});

// Whether the dot at (x, y) of a main display buffer is lit; false outside the buffer.
bool isMainDisplayDotLit (const unsigned char* buffer, int x, int y) noexcept;

// Prefixes n spaces, n = 8 - length / 2 truncated toward zero, none when n is not positive.
juce::String centeringString (const juce::String& text);

//==============================================================================
// The sub-display: 128 x 64 dots, one byte per dot (0 dark, 1 lit).
constexpr int SubDisplayWidth = 128;
constexpr int SubDisplayHeight = 64;
constexpr int SubDisplayBufferSize = SubDisplayWidth * SubDisplayHeight;
constexpr int SubDisplayFieldSize = 11; // bytes of each line that the display takes

struct SubDisplayFontTable
{
    const unsigned char* const* proportional = ProportionalFont;          // 256 glyph records
    const unsigned char (*largeDigits)[LargeDigitBytes] = LargeDigitFont; // codes 0x30 to 0x3E
};

class SubDisplayRenderer
{
public:
    explicit SubDisplayRenderer (const SubDisplayFontTable& font = {}) : fontTable (font) {}

    // The large number of the upper half (dot rows 0 to 31): the first three bytes of text, the
    // pen at column 39 (48 when index is not 0), 18 columns a character; bytes other than "0"
    // to ">" are skipped without moving the pen.
    void ScreenPutSub0 (int index, const unsigned char* text);

    // The proportional text of the lower half (dot rows 32 to 63, glyphs at rows 40 to 55),
    // centred by the spacing that the glyphs' profiles give; at most 11 characters.
    void ScreenPutSub1 (int index, const unsigned char* text);

    // The spacing pass of ScreenPutSub1: the gap before each of the at most 11 characters up to
    // the first NUL, and the total width T (gaps and widths).
    struct Spacing
    {
        int count = 0;
        int gaps[SubDisplayFieldSize] {};
        int total = 0;
    };
    Spacing measure (const unsigned char* text) const;

    void clear (int firstRow, int lastRow);

    unsigned char dots[SubDisplayHeight][SubDisplayWidth] {};

private:
    void setDot (int x, int y) noexcept;

    SubDisplayFontTable fontTable;
};

// Renders the number line and the text line (at most 11 bytes of each, up to a NUL) into buffer
// (8192 dot bytes, row by row).
void makeSubDisplayBitmapImage (const char* numberLine, const char* textLine, unsigned char* buffer,
                                const SubDisplayFontTable& font = {});
} // namespace x38200_display
