/*
 * Checks that renameProgram writes a name into the first 12 raw bytes, padded with spaces, and
 * leaves the other bytes and the information as they were, with the stored digest recomputed to
 * match. A refused name leaves the whole program and its digest equal to before.
 * findRefusedNameCharacter is checked to return the first refused character, or 0 when every
 * character is accepted.
 */
#include "data/ProgramName.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// Bytes 12 onward hold (i * 7) & 0xFF, so byte 20 holds 140. Any write past the name field shows
// up in the comparison below. The information is filled so that a rename touching it would be
// caught.
x38200_data::ProgramData variedProgram()
{
    x38200_data::ProgramData program;
    for (int i = 12; i < x38200_data::ProgramData::RawDataSize; ++i)
        program.rawData.bytes[i] = (std::uint8_t) ((i * 7) & 0xFF);
    program.information.programmer = "Ann";
    program.information.comment = "kept";
    program.updateMD5();
    return program;
}
} // namespace

TEST (ProgramName, RenameWritesOnlyTheNameFieldAndTheDigestFollows)
{
    struct Case
    {
        const char* name;
        const char* field; // the 12 bytes written, or null when the name is refused
    } cases[] = {
        { "Warm Pad", "Warm Pad    " }, { "123456789012", "123456789012" }, { "", "            " },
        { " !}{|", " !}{|       " },    { "1234567890123", nullptr }, // 13 characters
        { "Caf\xc3\xa9", nullptr },                                   // beyond ASCII
        { "Tilde~", nullptr },                                        // 126: the display has no tilde in names
        { "Tab\tName", nullptr },                                     // a control character
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Each case gets a fresh copy, so a refused rename is compared against a program no
        // earlier case has changed.
        const auto before = variedProgram();
        auto program = before;
        const bool renamed = x38200_data::renameProgram (program, juce::CharPointer_UTF8 (c.name));
        EXPECT_EQ (renamed, c.field != nullptr);
        if (c.field == nullptr)
        {
            // Refusal must change nothing at all: the information, the bytes and the stored
            // digest.
            EXPECT_EQ (program, before);
            EXPECT_EQ (program.md5, before.md5);
            continue;
        }
        EXPECT_EQ (0, std::memcmp (program.rawData.bytes, c.field, 12));
        EXPECT_EQ (0, std::memcmp (program.rawData.bytes + 12, before.rawData.bytes + 12,
                                   (size_t) x38200_data::ProgramData::RawDataSize - 12));
        EXPECT_EQ (program.information, before.information);
        // Recomputing on a copy checks that the rename left md5 matching the new bytes. The
        // inequality below means every accepted name here must change the name bytes.
        auto fresh = program;
        fresh.updateMD5();
        EXPECT_EQ (program.md5, fresh.md5);
        EXPECT_NE (program.md5, before.md5);
    }
    // The first refused character wins: the non-ASCII one before the tilde is returned, though the
    // tilde is refused too.
    EXPECT_EQ (x38200_data::findRefusedNameCharacter (juce::CharPointer_UTF8 ("ab\xc3\xa9~")), (juce::juce_wchar) 0xE9);
    EXPECT_EQ (x38200_data::findRefusedNameCharacter ("abc"), (juce::juce_wchar) 0);
}
