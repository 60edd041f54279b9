// Turns the text art of the instrument's character sets into the tables that the display
// renderers read:
//
//   cmake --build build --target generate-displayfont
//   build/generate-displayfont tools/generators/displayfont source/ui/display/DisplayFontTables.cpp
//
// The art files (MainDisplayFont.txt, LargeDigitFont.txt, ProportionalFont.txt) are the sources:
// redraw a glyph there and run the generator again. The output is deterministic. A malformed
// block stops the generator with the file and line, so a mistake never reaches the tables.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace
{
struct Glyph
{
    int code = 0;
    std::string note;
    bool wideAfter = false;
    bool wideBefore = false;
    std::vector<std::string> rows;
    int line = 0;
};

[[noreturn]] void fail (const std::string& file, int line, const std::string& message)
{
    std::fprintf (stderr, "%s:%d: %s\n", file.c_str(), line, message.c_str());
    std::exit (1);
}

std::vector<Glyph> readArt (const std::string& path, int rowsPerGlyph)
{
    std::ifstream in (path);
    if (!in)
        fail (path, 0, "cannot read the file");

    std::vector<Glyph> glyphs;
    std::string text;
    int lineNumber = 0;
    Glyph* current = nullptr;
    while (std::getline (in, text))
    {
        ++lineNumber;
        if (!text.empty() && text.back() == '\r')
            text.pop_back();
        if (text.empty() || text.rfind ("# ", 0) == 0)
        {
            if (current != nullptr && !text.empty())
                fail (path, lineNumber, "a comment inside a glyph block");
            if (text.empty() && current != nullptr)
            {
                if ((int) current->rows.size() != rowsPerGlyph)
                    fail (path, current->line, "the block needs " + std::to_string (rowsPerGlyph) + " rows");
                current = nullptr;
            }
            continue;
        }
        if (text.rfind ("glyph ", 0) == 0)
        {
            if (current != nullptr)
                fail (path, lineNumber, "a block must end with an empty line");
            std::istringstream words (text.substr (6));
            std::string codeText, word;
            words >> codeText;
            Glyph glyph;
            glyph.line = lineNumber;
            char* end = nullptr;
            const long code = std::strtol (codeText.c_str(), &end, 16);
            if (codeText.rfind ("0x", 0) != 0 || *end != 0 || code < 0 || code > 255)
                fail (path, lineNumber, "the code must be written as 0x00 to 0xFF");
            glyph.code = (int) code;
            while (words >> word)
            {
                if (word == "wide-after" && glyph.note.empty())
                    glyph.wideAfter = true;
                else if (word == "wide-before" && glyph.note.empty())
                    glyph.wideBefore = true;
                else
                    glyph.note += (glyph.note.empty() ? "" : " ") + word;
            }
            for (const auto& other : glyphs)
                if (other.code == glyph.code)
                    fail (path, lineNumber, "code " + codeText + " is drawn twice");
            glyphs.push_back (glyph);
            current = &glyphs.back();
            continue;
        }
        if (current == nullptr)
            fail (path, lineNumber, "a row outside a glyph block");
        if (text.find_first_not_of ("#.") != std::string::npos)
            fail (path, lineNumber, "rows hold only '#' and '.'");
        if (!current->rows.empty() && text.size() != current->rows.front().size())
            fail (path, lineNumber, "all rows of a glyph have the same width");
        current->rows.push_back (text);
    }
    if (current != nullptr && (int) current->rows.size() != rowsPerGlyph)
        fail (path, current->line, "the block needs " + std::to_string (rowsPerGlyph) + " rows");
    return glyphs;
}

std::string hex (int value)
{
    char text[8];
    std::snprintf (text, sizeof (text), "0x%02X", value & 0xFF);
    return text;
}

std::string comment (const Glyph& glyph)
{
    std::string note;
    for (char c : glyph.note)
        note += (c == '*' || c == '/' || c == '\\') ? '?' : c;
    return "// " + hex (glyph.code) + " " + note;
}

// The main display: 8 row bytes, bit 5 the leftmost dot. Five-dot rows fill bits 4 to 0.
std::string mainTable (const std::string& path)
{
    auto glyphs = readArt (path, 8);
    if (glyphs.size() != 131)
        fail (path, 0, "the main display has 131 glyphs, the file draws " + std::to_string (glyphs.size()));
    if (glyphs.front().code != 0x00)
        fail (path, glyphs.front().line, "the first glyph is code 0x00, the one unknown codes show");

    std::string out = "const unsigned char MainDisplayFont[MainDisplayGlyphCount][9] = {\n";
    for (const auto& glyph : glyphs)
    {
        const auto width = glyph.rows.front().size();
        if (width != 5 && width != 6)
            fail (path, glyph.line, "main display rows are 5 or 6 dots wide");
        out += "    { " + hex (glyph.code);
        for (const auto& row : glyph.rows)
        {
            int bits = 0;
            for (size_t k = 0; k < width; ++k)
                if (row[k] == '#')
                    bits |= 1 << (width - 1 - k);
            out += ", " + hex (bits);
        }
        out += " }, " + comment (glyph) + "\n";
    }
    return out + "};\n";
}

// A column of dot rows [first, first + 8) as one byte, the top dot in the least significant bit.
int columnByte (const Glyph& glyph, size_t column, int firstRow)
{
    int bits = 0;
    for (int r = 0; r < 8; ++r)
        if (glyph.rows[(size_t) (firstRow + r)][column] == '#')
            bits |= 1 << r;
    return bits;
}

std::string largeTable (const std::string& path)
{
    auto glyphs = readArt (path, 24);
    if (glyphs.size() != 15)
        fail (path, 0, "the large characters are the 15 codes 0x30 to 0x3E");
    std::sort (glyphs.begin(), glyphs.end(), [] (auto& a, auto& b) { return a.code < b.code; });

    std::string out = "const unsigned char LargeDigitFont[LargeDigitCount][LargeDigitBytes] = {\n";
    for (size_t i = 0; i < glyphs.size(); ++i)
    {
        const auto& glyph = glyphs[i];
        if (glyph.code != 0x30 + (int) i)
            fail (path, glyph.line, "the large characters are the 15 codes 0x30 to 0x3E");
        if (glyph.rows.front().size() != 14)
            fail (path, glyph.line, "large characters are 14 dots wide");
        out += "    { " + comment (glyph) + "\n";
        for (int band = 0; band < 3; ++band)
        {
            out += "      ";
            for (size_t k = 0; k < 14; ++k)
                out += hex (columnByte (glyph, k, band * 8)) + ", ";
            out += "\n";
        }
        out += "    },\n";
    }
    return out + "};\n";
}

// Empty columns on one side of the rows [firstRow, firstRow + 4), at most 15.
int emptyColumns (const Glyph& glyph, int firstRow, bool fromLeft)
{
    const int width = (int) glyph.rows.front().size();
    for (int n = 0; n < width && n < 15; ++n)
    {
        const int column = fromLeft ? n : width - 1 - n;
        for (int r = firstRow; r < firstRow + 4; ++r)
            if (glyph.rows[(size_t) r][(size_t) column] == '#')
                return n;
    }
    return std::min (width, 15);
}

std::string proportionalTable (const std::string& path)
{
    auto glyphs = readArt (path, 16);
    std::sort (glyphs.begin(), glyphs.end(), [] (auto& a, auto& b) { return a.code < b.code; });

    std::string out;
    std::map<int, std::string> names;
    for (const auto& glyph : glyphs)
    {
        const int width = (int) glyph.rows.front().size();
        if (width > 63)
            fail (path, glyph.line, "a proportional glyph is at most 63 dots wide");
        const auto name = "proportional" + hex (glyph.code).substr (2);
        names[glyph.code] = name;

        int profile[2][4];
        for (int band = 0; band < 4; ++band)
        {
            profile[0][band] = emptyColumns (glyph, band * 4, true);
            profile[1][band] = emptyColumns (glyph, band * 4, false);
        }
        const int head = width | (glyph.wideAfter ? 0x40 : 0) | (glyph.wideBefore ? 0x80 : 0);
        out += "const unsigned char " + name + "[] = { " + comment (glyph) + "\n    " + hex (head);
        for (int side = 0; side < 2; ++side)
            out += ", " + hex (profile[side][0] << 4 | profile[side][1]) + ", " +
                   hex (profile[side][2] << 4 | profile[side][3]);
        for (int band = 0; band < 2; ++band)
        {
            out += ",\n    ";
            for (int k = 0; k < width; ++k)
                out += (k > 0 ? ", " : "") + hex (columnByte (glyph, (size_t) k, band * 8));
        }
        out += "\n};\n";
    }
    out += "const unsigned char proportionalEmpty[] = { 0x00, 0x00, 0x00, 0x00, 0x00 };\n";
    out += "} // namespace\n\nconst unsigned char* const ProportionalFont[256] = {\n";
    for (int code = 0; code < 256; ++code)
    {
        const auto found = names.find (code);
        out += "    " + (found != names.end() ? found->second : std::string ("proportionalEmpty")) + ",\n";
    }
    return out + "};\n";
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf (stderr, "usage: %s ART_FOLDER OUTPUT.cpp\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    std::string out = "// Generated by tools/generators/displayfont from its art files; do not edit, redraw the art.\n"
                      "// clang-format off\n\n#include \"ui/display/DisplayFonts.h\"\n\nnamespace x38200_display\n{\n";
    out += mainTable (folder + "/MainDisplayFont.txt") + "\n";
    out += largeTable (folder + "/LargeDigitFont.txt") + "\n";
    out += "namespace\n{\n" + proportionalTable (folder + "/ProportionalFont.txt");
    out += "} // namespace x38200_display\n";

    std::ofstream file (argv[2], std::ios::binary | std::ios::trunc);
    if (!(file << out))
    {
        std::fprintf (stderr, "cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
