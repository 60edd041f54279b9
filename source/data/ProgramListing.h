#pragma once

#include "data/ProgramData.h"

#include <vector>

namespace x38200_data
{
// Programs named for people, in the one form the librarian uses wherever it says which programs
// a write, a comparison or a verification concerns. Numbers count from 1 with three digits, as
// the list shows them; a blank name leaves the number alone.

// "001 WARM PAD, 057 BRIGHT KEYS"; past `limit` programs the rest is counted: "001 A, ..., 010 J,
// and 290 more". Empty for no programs.
juce::String listPrograms (const std::vector<int>& numbers, const LibraryData& library, int limit = 10);

// The count before the list: "2 programs: 001 WARM PAD, 057 BRIGHT KEYS", "1 program: 005 BASS".
juce::String describePrograms (const std::vector<int>& numbers, const LibraryData& library, int limit = 10);

// "1 program", "300 programs".
juce::String countPrograms (int count);
} // namespace x38200_data
