/*
 * Turns text into dot buffers for the instrument's two displays. For the main display, each line
 * becomes 16 cell codes, and each code's glyph is looked up and its rows are ORed into a buffer
 * with one bit per dot, which isMainDisplayDotLit reads back. For the sub-display,
 * SubDisplayRenderer draws large digits into the upper half and proportional text into the lower
 * half of a byte-per-dot array. ScreenPutSub1 calls measure before drawing so that it can centre
 * the line. makeSubDisplayBitmapImage copies each line into a zero-filled 11-byte field, renders
 * both halves on a fresh renderer and copies the dots out.
 */
#include "ui/display/DisplayRenderers.h"

#include <algorithm>
#include <cstring>

namespace x38200_display
{
//==============================================================================
unsigned char mapMainDisplayCharacter (unsigned char code) noexcept
{
    // Only the codes listed are redirected to other glyph codes; every other code, including
    // unlisted printable ones, is returned unchanged.
    switch (code)
    {
        case '$':
            return 0xA2;
        case '@':
            return 0x05;
        case '[':
            return 0xFA;
        case '\\':
            return 0xA3;
        case ']':
            return 0xFC;
        case '^':
            return 0x1D;
        case '_':
            return 0xC4;
        case '`':
            return 0x06;
        case '{':
            return 0xFD;
        case '|':
            return 0x07;
        case '}':
            return 0xFF;
        case '~':
            return 0xCE;
        case 0x7F:
            return 0x2E;
        default:
            return code;
    }
}

void getMainDisplayCellCodes (const char* line, unsigned char codes[MainDisplayColumns]) noexcept
{
    // A null line reads as empty. Once a NUL is seen, every later cell is a space and no byte past
    // the terminator is read, so "AB" gives 'A', 'B' and then 14 spaces.
    bool ended = line == nullptr;
    for (int i = 0; i < MainDisplayColumns; ++i)
    {
        if (!ended && line[i] == 0)
            ended = true;
        const auto code = ended ? (unsigned char) ' ' : (unsigned char) line[i];
        // Only 0x20 to 0x7F pass through the mapping; control bytes and bytes above 0x7F (such as
        // UTF-8 sequences) stay raw glyph codes.
        codes[i] = (code >= 0x20 && code <= 0x7F) ? mapMainDisplayCharacter (code) : code;
    }
}

// Each entry's byte 0 is its code, so the returned pointer skips it to reach the 8 row bytes. A
// null or empty table gives nullptr, which the caller draws as a blank cell.
const unsigned char* findMainDisplayGlyph (const MainDisplayFontTable& font, unsigned char code) noexcept
{
    if (font.glyphs == nullptr || font.count <= 0)
        return nullptr;
    for (int i = 0; i < font.count; ++i)
        if (font.glyphs[i][0] == code)
            return font.glyphs[i] + 1;
    return font.glyphs[0] + 1;
}

void makeDisplayBitmapImage (const char* line1, const char* line2, unsigned char* buffer,
                             const MainDisplayFontTable& font)
{
    // Glyph bits are only ever ORed in, so without this clear the dots of the previous text would
    // stay lit.
    std::memset (buffer, 0, MainDisplayBufferSize);
    const char* lines[] = { line1, line2 };
    for (int lineIndex = 0; lineIndex < 2; ++lineIndex)
    {
        unsigned char codes[MainDisplayColumns];
        getMainDisplayCellCodes (lines[lineIndex], codes);
        for (int cell = 0; cell < MainDisplayColumns; ++cell)
        {
            const auto* rows = findMainDisplayGlyph (font, codes[cell]);
            if (rows == nullptr)
                continue;
            for (int r = 0; r < 8; ++r)
            {
                const int y = lineIndex * 8 + r;
                // Only the low 6 bits of a row byte are drawn, and bit 5 is the leftmost dot of
                // the cell. In cell 2, bit 5 lands on x = 12 and bit 0 on x = 17.
                for (int bit = 5; bit >= 0; --bit)
                {
                    if ((rows[r] & (1 << bit)) == 0)
                        continue;
                    const int x = cell * 6 + (5 - bit);
                    // The layout is 12 bytes per row with the most significant bit first. For
                    // example, dot x = 17 in row y = 3 sets mask 0x40 in byte 3 * 12 + 2 = 38.
                    if (x >= 0 && x < MainDisplayWidth && y >= 0 && y < MainDisplayHeight)
                        buffer[y * MainDisplayRowBytes + x / 8] |= (unsigned char) (0x80 >> (x % 8));
                }
            }
        }
    }
}

bool isMainDisplayDotLit (const unsigned char* buffer, int x, int y) noexcept
{
    if (x < 0 || x >= MainDisplayWidth || y < 0 || y >= MainDisplayHeight)
        return false;
    // Reads with the same most-significant-bit-first layout that makeDisplayBitmapImage writes.
    return (buffer[y * MainDisplayRowBytes + x / 8] & (0x80 >> (x % 8))) != 0;
}

// For example, "PIANO" (5 characters) gives 8 - 2.5 = 5.5, truncated to 5 spaces. Lines of 16 or
// more characters come back unchanged.
juce::String centeringString (const juce::String& text)
{
    // 8 - length / 2, truncated toward zero: a 15-character line gets no space.
    const int spaces = (int) (8.0 - text.length() / 2.0);
    return spaces > 0 ? juce::String::repeatedString (" ", spaces) + text : text;
}

//==============================================================================
namespace
{
// All zero, it is used wherever the proportional table has no record. Its width is 0, so it is
// never drawn, but measure still gives it a gap.
const unsigned char emptyGlyph[5] = {};

// In a proportional glyph record, byte 0 holds the width in its low 6 bits and two spacing flags
// in bits 7 and 6. Bytes 1 to 4 hold the nibble profiles that measure compares. From byte 5 come
// the upper-band column bytes, followed by the same number of lower-band column bytes.
int widthOf (const unsigned char* glyph) noexcept
{
    return glyph[0] & 0x3F;
}
int high (unsigned char byte) noexcept
{
    return byte >> 4;
}
int low (unsigned char byte) noexcept
{
    return byte & 0x0F;
}
} // namespace

// Every drawing call goes through this clip, so pens that run off either edge lose dots instead of
// writing outside dots.
void SubDisplayRenderer::setDot (int x, int y) noexcept
{
    if (x >= 0 && x < SubDisplayWidth && y >= 0 && y < SubDisplayHeight)
        dots[y][x] = 1;
}

// Rows are clamped to 0 to 63, and an inverted range clears nothing.
void SubDisplayRenderer::clear (int firstRow, int lastRow)
{
    for (int y = std::max (0, firstRow); y <= std::min (lastRow, SubDisplayHeight - 1); ++y)
        std::memset (dots[y], 0, SubDisplayWidth);
}

void SubDisplayRenderer::ScreenPutSub0 (int index, const unsigned char* text)
{
    // Only the upper half is cleared, so the text line drawn by ScreenPutSub1 is kept.
    clear (0, 31);
    if (text == nullptr || fontTable.largeDigits == nullptr)
        return;

    // Characters sit 18 columns apart, so three digits from column 39 span columns 39 to about 92.
    int pen = index != 0 ? 48 : 39;
    // A NUL ends the line: the bytes after it in the display's field are NULs too.
    for (int i = 0; i < 3 && text[i] != 0; ++i)
    {
        const unsigned char code = text[i];
        if (code < 0x30 || code > 0x3E)
            continue;
        // Codes 0x30 to 0x3E index the 15 large glyphs. A glyph is 3 bands of column bytes, and
        // bit r of each byte is row r of its 8-row band, so every digit fills rows 0 to 23.
        const auto* glyph = fontTable.largeDigits[code - 0x30];
        for (int column = 0; column < LargeDigitWidth; ++column)
            for (int band = 0; band < 3; ++band)
                for (int r = 0; r < 8; ++r)
                    if ((glyph[band * LargeDigitWidth + column] >> r) & 1)
                        setDot (pen + column, band * 8 + r);
        pen += 18;
    }
}

SubDisplayRenderer::Spacing SubDisplayRenderer::measure (const unsigned char* text) const
{
    Spacing spacing;
    if (text == nullptr)
        return spacing;

    const unsigned char* previous = nullptr;
    // Stops at the first NUL or after 11 bytes, whichever comes first.
    for (int i = 0; i < SubDisplayFieldSize && text[i] != 0; ++i)
    {
        const auto* glyph = fontTable.proportional != nullptr ? fontTable.proportional[text[i]] : nullptr;
        if (glyph == nullptr)
            glyph = emptyGlyph;

        // The first character has no neighbour, so it keeps the default gap of 4, which is counted
        // in the total.
        int gap = 4;
        if (previous != nullptr)
        {
            // When the new glyph has bit 7 set and the previous glyph has bit 6 set, the gap is 5
            // whatever their shapes.
            if ((glyph[0] & 0x80) != 0 && (previous[0] & 0x40) != 0)
                gap = 5;
            else if (std::min (widthOf (glyph), widthOf (previous)) < 4)
                gap = 4;
            else
            {
                // The glyphs' facing sides, band by band: the closest band sets the gap.
                int m = std::min (5, high (glyph[1]) + high (previous[3]));
                m = std::min (m, low (glyph[1]) + low (previous[3]));
                m = std::min (m, high (glyph[2]) + high (previous[4]));
                m = std::min (m, low (glyph[2]) + low (previous[4]));
                // The nibble sums are capped at 5, so the gap runs from -1 to 4. For example, if
                // the smallest facing sum is 2, the gap is 2.
                gap = 4 - m;
            }
        }
        spacing.gaps[i] = gap;
        // For two glyphs of widths 5 and 6 with a gap of 3 between them, the total is 4 + 5 + 3 +
        // 6 = 18.
        spacing.total += gap + widthOf (glyph);
        spacing.count = i + 1;
        previous = glyph;
    }
    return spacing;
}

void SubDisplayRenderer::ScreenPutSub1 (int, const unsigned char* text)
{
    clear (32, 63);
    if (text == nullptr)
        return;

    const auto spacing = measure (text);
    // Integer halving, so a total of 18 puts the pen at column 55.
    int pen = 64 - spacing.total / 2;
    // Drawing also stops at any byte below 0x20, even though measure counted up to the NUL.
    for (int i = 0; i < spacing.count && text[i] >= 0x20; ++i)
    {
        const auto* glyph = fontTable.proportional != nullptr ? fontTable.proportional[text[i]] : nullptr;
        if (glyph == nullptr)
            glyph = emptyGlyph;
        const int width = widthOf (glyph);
        // A glyph of width 0 draws nothing and does not move the pen.
        if (width == 0)
            continue;

        // The upper band covers rows 40 to 47 and the lower band rows 48 to 55.
        const auto* upper = glyph + 5;
        const auto* lower = upper + width;
        for (int column = 0; column < width; ++column)
            for (int r = 0; r < 8; ++r)
            {
                if ((upper[column] >> r) & 1)
                    setDot (pen + column, 40 + r);
                if ((lower[column] >> r) & 1)
                    setDot (pen + column, 48 + r);
            }
        pen += width + spacing.gaps[i];
    }
}

void makeSubDisplayBitmapImage (const char* numberLine, const char* textLine, unsigned char* buffer,
                                const SubDisplayFontTable& font)
{
    // Zero-filling makes every byte after a NUL a NUL too, which ScreenPutSub0 relies on. A null
    // line gives an all-zero field.
    unsigned char fields[2][SubDisplayFieldSize] = {};
    const char* lines[] = { numberLine, textLine };
    for (int f = 0; f < 2; ++f)
        for (int i = 0; lines[f] != nullptr && i < SubDisplayFieldSize && lines[f][i] != 0; ++i)
            fields[f][i] = (unsigned char) lines[f][i];

    // A new renderer starts with all dots dark, so nothing carries over from an earlier call.
    SubDisplayRenderer renderer (font);
    renderer.ScreenPutSub0 (0, fields[0]);
    renderer.ScreenPutSub1 (0, fields[1]);
    // Copies 8192 bytes row by row, so the buffer must hold SubDisplayBufferSize bytes.
    std::memcpy (buffer, renderer.dots, SubDisplayBufferSize);
}
} // namespace x38200_display
