// The dot renderers of the two displays, checked without a window.

#include "ui/display/DisplayRenderers.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <vector>

using namespace x38200_display;

namespace
{
std::array<unsigned char, MainDisplayColumns> cellCodes (const juce::String& line)
{
    std::array<unsigned char, MainDisplayColumns> codes {};
    getMainDisplayCellCodes (line.toRawUTF8(), codes.data());
    return codes;
}

std::array<unsigned char, MainDisplayColumns> codesOf (const char* sixteen)
{
    std::array<unsigned char, MainDisplayColumns> codes {};
    for (int i = 0; i < MainDisplayColumns; ++i)
        codes[(size_t) i] = (unsigned char) sixteen[i];
    return codes;
}

// The 8 row bytes of a cell as the buffer holds them (bit 5 the leftmost dot).
std::array<int, 8> cellRows (const unsigned char* buffer, int line, int cell)
{
    std::array<int, 8> rows {};
    for (int r = 0; r < 8; ++r)
        for (int bit = 5; bit >= 0; --bit)
            if (isMainDisplayDotLit (buffer, cell * 6 + 5 - bit, line * 8 + r))
                rows[(size_t) r] |= 1 << bit;
    return rows;
}
} // namespace

TEST (MainDisplay, CentringAndCellCodesOfLines)
{
    struct Case
    {
        juce::String text;
        const char* cells; // the 16 codes the display shows
    };
    const Case cases[] = {
        { "Prog", "      Prog      " },              // four characters after six spaces
        { "ABCDEFGHIJKLMNO", "ABCDEFGHIJKLMNO " },   // 15: 8 - 7.5 truncates to no space
        { "ABCDEFGHIJKLMNOP", "ABCDEFGHIJKLMNOP" },  // 16 fill the line
        { "ABCDEFGHIJKLMNOPQ", "ABCDEFGHIJKLMNOP" }, // 17 lose the last
        { "", "        "
              "        " },
        { "Prog 001", "    Prog 001    " },
    };
    for (const auto& c : cases)
        EXPECT_EQ (cellCodes (centeringString (c.text)), codesOf (c.cells)) << c.text;

    EXPECT_EQ (centeringString ("Prog"), "      Prog");
    EXPECT_EQ (centeringString ("ABCDEFGHIJKLMNOPQ"), "ABCDEFGHIJKLMNOPQ");
}

TEST (MainDisplay, CharacterMapAndBytesOutsideTheFont)
{
    struct Case
    {
        const char* line;
        int cell;
        unsigned char code;
    };
    const Case cases[] = {
        { "@", 0, 0x05 },  { "~", 0, 0xCE }, { "\x7F", 0, 0x2E }, { "$", 0, 0xA2 }, { "[", 0, 0xFA },
        { "\\", 0, 0xA3 }, { "]", 0, 0xFC }, { "^", 0, 0x1D },    { "_", 0, 0xC4 }, { "`", 0, 0x06 },
        { "{", 0, 0xFD },  { "|", 0, 0x07 }, { "}", 0, 0xFF },    { "A", 0, 'A' },  { "A", 1, ' ' },
    };
    for (const auto& c : cases)
        EXPECT_EQ (cellCodes (c.line)[(size_t) c.cell], c.code) << c.line;

    // Every byte of "é" (C3 A9) is outside the font and shows the glyph of code 0x00; so does 0x40,
    // which the font lacks (the at sign reaches its glyph through the map).
    const MainDisplayFontTable font;
    const auto* unknown = findMainDisplayGlyph (font, 0x00);
    for (unsigned char code : { 0xC3, 0xA9, 0x40, 0x80, 0x08 })
        EXPECT_EQ (findMainDisplayGlyph (font, code), unknown) << (int) code;

    unsigned char buffer[MainDisplayBufferSize];
    makeDisplayBitmapImage ("\xC3\xA9", "", buffer);
    const std::array<int, 8> unknownRows { unknown[0], unknown[1], unknown[2], unknown[3],
                                           unknown[4], unknown[5], unknown[6], unknown[7] };
    EXPECT_EQ (cellRows (buffer, 0, 0), unknownRows);
    EXPECT_EQ (cellRows (buffer, 0, 1), unknownRows);
    EXPECT_NE (unknownRows, (std::array<int, 8> {}));
}

TEST (MainDisplay, GlyphRowsLandBitForBitInTheBuffer)
{
    unsigned char buffer[MainDisplayBufferSize];
    makeDisplayBitmapImage ("A0", "   0 A", buffer);

    const std::array<int, 8> a { 0x0E, 0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x00 };
    const std::array<int, 8> zero { 0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E, 0x00 };
    EXPECT_EQ (cellRows (buffer, 0, 0), a);
    EXPECT_EQ (cellRows (buffer, 0, 1), zero);
    EXPECT_EQ (cellRows (buffer, 1, 3), zero);
    EXPECT_EQ (cellRows (buffer, 1, 5), a);
    EXPECT_EQ (cellRows (buffer, 1, 0), (std::array<int, 8> {})); // the space is blank

    // Packing: the leftmost dot is the top bit of a row's first byte. "A" row 1 (0x11) lights
    // dots 1 and 5 of the cell; the second cell starts at dot 6.
    EXPECT_EQ (buffer[1 * MainDisplayRowBytes + 0], 0x45); // "A" .#...# then "0" row 1 .#
    EXPECT_EQ (buffer[0], 0x38);                           // "A" row 0: ..###. then "0" starts with ..
}

//==============================================================================
namespace
{
// A glyph table made in the test: each record is width, flags, profiles and columns.
struct TestFont
{
    std::vector<std::vector<unsigned char>> records = std::vector<std::vector<unsigned char>> (256);
    std::array<const unsigned char*, 256> pointers {};
    std::vector<unsigned char> large = std::vector<unsigned char> (LargeDigitCount * LargeDigitBytes, 0);

    // A glyph of width w whose every column is lit on dot row 0 and row 15.
    void set (unsigned char code, int width, int flags = 0, std::array<int, 4> left = {}, std::array<int, 4> right = {})
    {
        std::vector<unsigned char> record { (unsigned char) (width | flags), (unsigned char) (left[0] << 4 | left[1]),
                                            (unsigned char) (left[2] << 4 | left[3]),
                                            (unsigned char) (right[0] << 4 | right[1]),
                                            (unsigned char) (right[2] << 4 | right[3]) };
        record.insert (record.end(), (size_t) width, 0x01);
        record.insert (record.end(), (size_t) width, 0x80);
        records[code] = record;
    }

    SubDisplayFontTable table()
    {
        static const unsigned char empty[5] = {};
        for (size_t i = 0; i < 256; ++i)
            pointers[i] = records[i].empty() ? empty : records[i].data();
        return { pointers.data(), reinterpret_cast<const unsigned char (*)[LargeDigitBytes]> (large.data()) };
    }
};

// Columns lit on dot row 40 (the top row of the text glyphs).
std::vector<int> litColumns (const SubDisplayRenderer& renderer, int row)
{
    std::vector<int> columns;
    for (int x = 0; x < SubDisplayWidth; ++x)
        if (renderer.dots[row][x] != 0)
            columns.push_back (x);
    return columns;
}

std::vector<int> range (int first, int count)
{
    std::vector<int> values;
    for (int i = 0; i < count; ++i)
        values.push_back (first + i);
    return values;
}
} // namespace

TEST (SubDisplay, SpacingRules)
{
    TestFont font;
    font.set ('a', 6, 0x40); // may be followed at 5
    font.set ('b', 6, 0x80); // takes 5 after 'a'
    font.set ('n', 3);       // narrow
    font.set ('w', 6);
    font.set ('p', 6, 0, { 1, 2, 3, 4 }, { 1, 2, 3, 4 }); // profile sums
    font.set ('q', 6, 0, { 3, 0, 3, 3 }, { 3, 3, 3, 3 });
    font.set ('r', 6, 0, { 9, 9, 9, 9 }, { 9, 9, 9, 9 });
    SubDisplayRenderer renderer (font.table());

    struct Case
    {
        const char* text;
        std::vector<int> gaps;
    };
    const Case cases[] = {
        { "w", { 4 } },                          // the first character always 4
        { "ab", { 4, 5 } },                      // the flag pair
        { "ba", { 4, 4 } },                      // the flags in the other order: plain (profiles 0)
        { "wn", { 4, 4 } },                      // a narrow neighbour
        { "nw", { 4, 4 } },  { "ww", { 4, 4 } }, // flush sides: m = 0
        { "pp", { 4, 2 } },                      // the smallest band sum is 2
        { "qq", { 4, 1 } },                      // 3+3, 0+3, 3+3, 3+3: m = 3
        { "rr", { 4, -1 } },                     // capped at 5: down to -1
        { "pr", { 4, -1 } },
    };
    for (const auto& c : cases)
    {
        const auto spacing = renderer.measure ((const unsigned char*) c.text);
        ASSERT_EQ (spacing.count, (int) c.gaps.size()) << c.text;
        int total = 0;
        for (int i = 0; i < spacing.count; ++i)
        {
            EXPECT_EQ (spacing.gaps[i], c.gaps[(size_t) i]) << c.text << " character " << i;
            total += spacing.gaps[i] + font.records[(unsigned char) c.text[i]][0] % 64;
        }
        EXPECT_EQ (spacing.total, total) << c.text;
    }
}

TEST (SubDisplay, TextPenLimitAndZeroWidthGlyphs)
{
    TestFont font;
    font.set ('w', 6);
    font.set ('z', 0); // draws nothing, moves nothing
    SubDisplayRenderer renderer (font.table());

    // One glyph: T = 4 + 6, the pen at 64 - 5.
    renderer.ScreenPutSub1 (0, (const unsigned char*) "w");
    EXPECT_EQ (litColumns (renderer, 40), range (59, 6));
    EXPECT_EQ (litColumns (renderer, 55), range (59, 6));
    EXPECT_TRUE (litColumns (renderer, 39).empty());
    EXPECT_TRUE (litColumns (renderer, 56).empty());

    // Two glyphs: T = 20, the pen at 54; the second glyph after the first's width and the gap of 4.
    renderer.ScreenPutSub1 (0, (const unsigned char*) "ww");
    auto expected = range (54, 6);
    const auto second = range (64, 6);
    expected.insert (expected.end(), second.begin(), second.end());
    EXPECT_EQ (litColumns (renderer, 40), expected);

    // A zero-width glyph counts its gap in T but draws nothing and does not move the pen.
    renderer.ScreenPutSub1 (0, (const unsigned char*) "zw");
    EXPECT_EQ (renderer.measure ((const unsigned char*) "zw").total, 14);
    EXPECT_EQ (litColumns (renderer, 40), range (57, 6));

    // Twelve characters: only the first eleven are measured and drawn. T = 11 * 10 = 110: pen at 9.
    renderer.ScreenPutSub1 (0, (const unsigned char*) "wwwwwwwwwwww");
    EXPECT_EQ (renderer.measure ((const unsigned char*) "wwwwwwwwwwww").count, 11);
    const auto columns = litColumns (renderer, 40);
    ASSERT_EQ (columns.size(), 66u);
    EXPECT_EQ (columns.front(), 9);
    EXPECT_EQ (columns.back(), 9 + 10 * 10 + 5);

    // Glyphs wider than the display: T = 201, the pen starts at -36 and the third glyph runs past
    // column 127. What lies outside is cut off; nothing wraps into the rows above or below.
    TestFont wide;
    wide.set ('W', 63);
    SubDisplayRenderer clipped (wide.table());
    clipped.ScreenPutSub1 (0, (const unsigned char*) "WWW");
    auto visible = range (0, 27);
    for (const auto& part : { range (31, 63), range (98, 30) })
        visible.insert (visible.end(), part.begin(), part.end());
    EXPECT_EQ (litColumns (clipped, 40), visible);
    EXPECT_EQ (litColumns (clipped, 55), visible);
    EXPECT_TRUE (litColumns (clipped, 39).empty());
    EXPECT_TRUE (litColumns (clipped, 56).empty());

    // The drawing stops at a control byte; the number half is left alone.
    renderer.dots[0][0] = 1;
    renderer.ScreenPutSub1 (0, (const unsigned char*) "w\x01w");
    EXPECT_EQ (litColumns (renderer, 40).size(), 6u);
    EXPECT_EQ (renderer.dots[0][0], 1);
}

TEST (SubDisplay, LargeNumberPensAndSkippedBytes)
{
    TestFont font;
    // Every large character lights its left column on dot rows 0 to 23.
    for (int c = 0; c < LargeDigitCount; ++c)
        for (int band = 0; band < 3; ++band)
            font.large[(size_t) (c * LargeDigitBytes + band * LargeDigitWidth)] = 0xFF;
    SubDisplayRenderer renderer (font.table());

    struct Case
    {
        int index;
        const char* text;
        std::vector<int> columns;
    };
    const Case cases[] = {
        { 0, "123", { 39, 57, 75 } },
        { 1, "123", { 48, 66, 84 } },
        { 0, "1A2", { 39, 57 } }, // "A" is skipped without moving: two characters side by side
        { 0, "0>?", { 39, 57 } }, // "0" to ">" are drawn, "?" is not
        { 0, "/", {} },
        { 0, "1234", { 39, 57, 75 } }, // three bytes at most
    };
    for (const auto& c : cases)
    {
        renderer.dots[40][3] = 1; // the text half stays
        renderer.ScreenPutSub0 (c.index, (const unsigned char*) c.text);
        EXPECT_EQ (litColumns (renderer, 0), c.columns) << c.text;
        EXPECT_EQ (litColumns (renderer, 23), c.columns) << c.text;
        EXPECT_TRUE (litColumns (renderer, 24).empty());
        EXPECT_EQ (renderer.dots[40][3], 1);
    }

    // The real table: three digits occupy columns 39 to 88.
    unsigned char buffer[SubDisplayBufferSize];
    makeSubDisplayBitmapImage ("888", "", buffer);
    int first = SubDisplayWidth, last = -1;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < SubDisplayWidth; ++x)
            if (buffer[y * SubDisplayWidth + x] != 0)
            {
                first = std::min (first, x);
                last = std::max (last, x);
            }
    EXPECT_GE (first, 39);
    EXPECT_LE (last, 88);
}

TEST (SubDisplay, TheShippedFontSetsEvenText)
{
    // Every printable character has a glyph, and the common names fit the display.
    for (int code = 0x21; code < 0x7F; ++code)
        EXPECT_GT (ProportionalFont[code][0] & 0x3F, 0) << code;
    SubDisplayRenderer renderer;
    for (const char* text : { "LPF Tarn 1", "Syn Sine 1", "Mic In", "--------", "Off", "Dual Square" })
    {
        const auto spacing = renderer.measure ((const unsigned char*) text);
        EXPECT_LE (spacing.total, SubDisplayWidth) << text;
        EXPECT_GE (spacing.total, 10) << text;
    }
}

//==============================================================================
TEST (DisplayRenderers, FuzzLinesAndGlyphTablesStayInsideTheBuffers)
{
    // Random lines through random glyph tables: every dot lands inside its buffer (the sanitizer
    // build turns any stray write or read into a failure), and the guard bytes stay untouched.
    std::mt19937 random (20261212);
    auto byte = [&random] { return (unsigned char) (random() & 0xFF); };

    for (int round = 0; round < 3000; ++round)
    {
        TestFont font;
        for (int code = 0; code < 256; ++code)
        {
            const int width = (int) (random() % 64);
            std::vector<unsigned char> record ((size_t) (5 + 2 * width));
            for (auto& b : record)
                b = byte();
            record[0] = (unsigned char) ((record[0] & 0xC0) | width);
            font.records[(size_t) code] = record;
        }
        for (auto& b : font.large)
            b = byte();

        std::vector<char> lines[2];
        for (auto& line : lines)
        {
            line.resize (random() % 24);
            for (auto& c : line)
                c = (char) byte();
            line.push_back (0);
        }

        std::vector<unsigned char> sub (SubDisplayBufferSize + 64, 0xA5);
        makeSubDisplayBitmapImage (lines[0].data(), lines[1].data(), sub.data() + 32, font.table());
        for (int i = 0; i < 32; ++i)
        {
            ASSERT_EQ (sub[(size_t) i], 0xA5);
            ASSERT_EQ (sub[sub.size() - 1 - (size_t) i], 0xA5);
        }

        SubDisplayRenderer renderer (font.table());
        renderer.ScreenPutSub0 ((int) (random() % 3), (const unsigned char*) lines[0].data());
        renderer.ScreenPutSub1 (0, (const unsigned char*) lines[1].data());
        // Dots stay in their bands: rows 0 to 23 for the number, 40 to 55 for the text.
        for (int y : { 24, 31, 32, 39, 56, 63 })
            ASSERT_TRUE (litColumns (renderer, y).empty()) << "row " << y;

        const int glyphCount = (int) (1 + random() % 200);
        std::vector<unsigned char> mainFont ((size_t) glyphCount * 9);
        for (auto& b : mainFont)
            b = byte();
        std::vector<unsigned char> main (MainDisplayBufferSize + 64, 0x5A);
        makeDisplayBitmapImage (lines[0].data(), lines[1].data(), main.data() + 32,
                                { reinterpret_cast<const unsigned char (*)[9]> (mainFont.data()), glyphCount });
        for (int i = 0; i < 32; ++i)
        {
            ASSERT_EQ (main[(size_t) i], 0x5A);
            ASSERT_EQ (main[main.size() - 1 - (size_t) i], 0x5A);
        }
    }
}
