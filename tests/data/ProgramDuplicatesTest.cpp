#include "data/ProgramDuplicates.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
x38200_data::ProgramData program (const char* name, int sound)
{
    x38200_data::ProgramData p;
    // The name is padded with spaces; nothing past its end is read.
    const auto length = std::strlen (name);
    for (std::size_t i = 0; i < 12; ++i)
        p.rawData.bytes[i] = (std::uint8_t) (i < length ? name[i] : ' ');
    for (int i = 12; i < x38200_data::ProgramData::RawDataSize; ++i)
        p.rawData.bytes[i] = (std::uint8_t) ((i * 5 + sound * 11) & 0x7F);
    p.updateMD5();
    return p;
}
} // namespace

TEST (ProgramDuplicates, GroupsSoundsThatDifferOnlyInTheName)
{
    std::vector<x38200_data::ProgramData> programs {
        program ("Pad", 1),  program ("Bass", 2), program ("Pad copy", 1),
        program ("Lead", 3), program ("Bass", 2), program ("Pad again", 1),
    };
    // One byte past the name makes another sound; the last byte counts as much as the first.
    programs.push_back (programs[3]);
    programs.back().rawData.bytes[319] ^= 1;
    programs.push_back (programs[3]);
    programs.back().rawData.bytes[12] ^= 1;

    std::vector<const x38200_data::ProgramData*> pointers;
    for (const auto& p : programs)
        pointers.push_back (&p);
    EXPECT_EQ (x38200_data::findSameSoundGroups (pointers), (std::vector<std::vector<int>> { { 0, 2, 5 }, { 1, 4 } }));
    EXPECT_TRUE (x38200_data::haveSameSound (programs[0], programs[5]));
    EXPECT_FALSE (x38200_data::haveSameSound (programs[3], programs[6]));
    EXPECT_TRUE (x38200_data::findSameSoundGroups ({}).empty());
}
