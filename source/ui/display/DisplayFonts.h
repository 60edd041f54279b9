#pragma once

// The instrument's character sets, generated from the text art in tools/generators/displayfont.

namespace x38200_display
{
// The main display: one code byte, then 8 row bytes from the top (bit 5 the leftmost dot).
constexpr int MainDisplayGlyphCount = 131;
extern const unsigned char MainDisplayFont[MainDisplayGlyphCount][9];

// The sub-display's large characters for the codes 0x30 to 0x3E: 14 columns of 24 dots, as three
// groups of 14 bytes (dot rows 0 to 7, 8 to 15, 16 to 23 of each column, the top dot in bit 0).
constexpr int LargeDigitCount = 15;
constexpr int LargeDigitWidth = 14;
constexpr int LargeDigitBytes = 3 * LargeDigitWidth;
extern const unsigned char LargeDigitFont[LargeDigitCount][LargeDigitBytes];

// The sub-display's proportional font, one record per code: byte 0 the width (bits 0 to 5) and the
// spacing flags (bits 6 and 7), bytes 1 and 2 the left profile, bytes 3 and 4 the right profile
// (empty columns in four bands of four dot rows, one nibble each), then the width's columns of dot
// rows 0 to 7 and the width's columns of dot rows 8 to 15 (the top dot in bit 0).
extern const unsigned char* const ProportionalFont[256];
} // namespace x38200_display
