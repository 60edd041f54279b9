#pragma once

#include "data/InstrumentContent.h"
#include "data/ProgramData.h"

#include <vector>

namespace x38200_data
{
// Comparing a library with another one or with what the instrument holds. Programs are compared
// byte for byte (the 320 bytes the instrument stores, name included); the texts that travel only
// in files do not count.

// A program whose bytes differ from those of the slot of the same number.
struct ProgramDifference
{
    int number = 0;
    // The names without their trailing spaces.
    juce::String libraryName;
    juce::String otherName;
    // A slot of the other side that holds exactly the library's program (it was moved), or -1.
    int otherSlotWithSameProgram = -1;

    bool operator== (const ProgramDifference& other) const;
};

struct FavoriteSlotDifference
{
    int bank = 0;
    int slot = 0;
    int libraryValue = 0;
    int otherValue = 0;

    bool operator== (const FavoriteSlotDifference& other) const;
};

struct LibraryComparison
{
    std::vector<ProgramDifference> programs; // ascending by number
    std::vector<int> unknownPrograms;        // slots of which nothing is known, ascending
    std::vector<FavoriteSlotDifference> favorites;
    bool favoritesKnown = true;

    // Nothing differs and everything is known.
    bool isSame() const;
    std::vector<int> getDifferingProgramNumbers() const;
    // What a write must send for the other side to hold the library: the differing and the unknown
    // programs, ascending.
    std::vector<int> getProgramsToWrite() const;
    bool favoritesDiffer() const { return !favoritesKnown || !favorites.empty(); }
    // The difference of that program, or null.
    const ProgramDifference* findProgram (int number) const;
};

bool haveSameBytes (const ProgramData& a, const ProgramData& b);
std::vector<FavoriteSlotDifference> compareFavorites (const FavoriteData& library, const FavoriteData& other);
// Both sides fully known.
LibraryComparison compareLibraries (const LibraryData& library, const LibraryData& other);
LibraryComparison compareWithInstrument (const LibraryData& library, const InstrumentContent& instrument);

// The summary for people: "12 programs and 3 favorite slots differ from the instrument", or
// "The library and the instrument hold the same programs and favorites"; slots of which nothing
// is known are counted after it.
juce::String describeComparison (const LibraryComparison& comparison);
} // namespace x38200_data
