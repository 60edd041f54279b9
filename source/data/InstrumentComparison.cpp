/*
 * Compares a library with another library or with the recorded instrument content, producing a
 * LibraryComparison, and turns that result into a localized summary. Both comparisons share one
 * template that walks every program number, sets aside the slots the other side does not know,
 * compares the rest byte for byte and, through an MD5 index of the other side, finds where a
 * changed program now sits. They differ only in the callbacks that say which slots are known and
 * what each holds, and in whether the favorite table can be compared.
 */
#include "data/InstrumentComparison.h"

#include "common/CPXRResource.h"

#include <algorithm>
#include <cstring>
#include <map>

namespace x38200_data
{
bool ProgramDifference::operator== (const ProgramDifference& other) const
{
    return number == other.number && libraryName == other.libraryName && otherName == other.otherName &&
           otherSlotWithSameProgram == other.otherSlotWithSameProgram;
}

bool FavoriteSlotDifference::operator== (const FavoriteSlotDifference& other) const
{
    return bank == other.bank && slot == other.slot && libraryValue == other.libraryValue &&
           otherValue == other.otherValue;
}

bool LibraryComparison::isSame() const
{
    // Favorites that are not known count as differing, so an instrument with an unknown table
    // never compares as the same.
    return programs.empty() && unknownPrograms.empty() && !favoritesDiffer();
}

std::vector<int> LibraryComparison::getDifferingProgramNumbers() const
{
    std::vector<int> numbers;
    for (const auto& difference : programs)
        numbers.push_back (difference.number);
    return numbers;
}

std::vector<int> LibraryComparison::getProgramsToWrite() const
{
    // The two lists never share a number, since compare puts each slot in at most one of them;
    // sorting merges them, e.g. differing {3, 10} and unknown {5} give {3, 5, 10}.
    auto numbers = getDifferingProgramNumbers();
    numbers.insert (numbers.end(), unknownPrograms.begin(), unknownPrograms.end());
    std::sort (numbers.begin(), numbers.end());
    return numbers;
}

const ProgramDifference* LibraryComparison::findProgram (int number) const
{
    // Binary search, valid because compare appends differences while n rises, which keeps programs
    // ascending by number.
    const auto found = std::lower_bound (programs.begin(), programs.end(), number,
                                         [] (const ProgramDifference& d, int n) { return d.number < n; });
    return found != programs.end() && found->number == number ? &*found : nullptr;
}

bool haveSameBytes (const ProgramData& a, const ProgramData& b)
{
    // Every one of the RawDataSize stored bytes is compared; the digest and anything held outside
    // rawData play no part.
    return std::memcmp (a.rawData.bytes, b.rawData.bytes, (size_t) ProgramData::RawDataSize) == 0;
}

std::vector<FavoriteSlotDifference> compareFavorites (const FavoriteData& library, const FavoriteData& other)
{
    std::vector<FavoriteSlotDifference> differences;
    // Walks bank by bank, then slot by slot, so the differences come out in that order.
    for (int bank = 0; bank < FavoriteData::NumBanks; ++bank)
    {
        for (int slot = 0; slot < FavoriteData::NumSlots; ++slot)
        {
            const int mine = library.getFavoriteData (bank, slot);
            const int theirs = other.getFavoriteData (bank, slot);
            if (mine != theirs)
                differences.push_back ({ bank, slot, mine, theirs });
        }
    }
    return differences;
}

namespace
{
// known(n) says whether slot n of the other side is known; program(n) what it holds.
template <class Known, class Program>
LibraryComparison compare (const LibraryData& library, Known known, Program program)
{
    LibraryComparison result;
    // Where each program of the other side sits, by digest, to tell a moved program.
    std::multimap<juce::String, int> slotsByDigest;
    // A multimap, as several slots may hold the same program; unknown slots are left out so a move
    // is never reported onto one of them.
    for (int n = 0; n < LibraryData::NumPrograms; ++n)
        if (known (n))
            slotsByDigest.emplace (program (n).md5, n);

    for (int n = 0; n < LibraryData::NumPrograms; ++n)
    {
        if (!known (n))
        {
            result.unknownPrograms.push_back (n);
            continue;
        }
        const auto& mine = library.getProgramData (n);
        const auto& theirs = program (n);
        // Identical slots leave no entry, so programs lists only real differences.
        if (haveSameBytes (mine, theirs))
            continue;
        ProgramDifference difference { n, mine.getProgramName().trimEnd(), theirs.getProgramName().trimEnd(), -1 };
        // A matching digest is only a candidate; the bytes are checked again below, and slot n
        // itself never passes because its bytes were just found to differ.
        const auto [first, last] = slotsByDigest.equal_range (mine.md5);
        for (auto it = first; it != last; ++it)
        {
            if (haveSameBytes (mine, program (it->second)))
            {
                // Equal keys keep their insertion order, so the lowest-numbered matching slot is
                // the one reported.
                difference.otherSlotWithSameProgram = it->second;
                break;
            }
        }
        result.programs.push_back (difference);
    }
    return result;
}
} // namespace

LibraryComparison compareLibraries (const LibraryData& library, const LibraryData& other)
{
    // Every slot of a library is known, so unknownPrograms stays empty.
    auto result = compare (
        library, [] (int) { return true; },
        [&other] (int n) -> const ProgramData& { return other.getProgramData (n); });
    // favoritesKnown keeps its default of true here.
    result.favorites = compareFavorites (library.favoriteData, other.favoriteData);
    return result;
}

LibraryComparison compareWithInstrument (const LibraryData& library, const InstrumentContent& instrument)
{
    auto result = compare (
        library, [&instrument] (int n) { return instrument.isProgramKnown (n); },
        [&instrument] (int n) -> const ProgramData& { return instrument.getProgram (n); });
    // When the table is unknown, favorites stays empty and favoritesDiffer reports a difference
    // through favoritesKnown alone.
    result.favoritesKnown = instrument.areFavoritesKnown();
    if (result.favoritesKnown)
        result.favorites = compareFavorites (library.favoriteData, instrument.getFavorites());
    return result;
}

juce::String describeComparison (const LibraryComparison& comparison)
{
    const int programs = (int) comparison.programs.size();
    const int slots = (int) comparison.favorites.size();
    // A count of one uses the singular text as it stands; any other count fills %d of the plural
    // one, e.g. 12 gives the plural text with 12 in it.
    auto counted = [] (int count, const char* oneKey, const char* manyKey)
    {
        return count == 1 ? getLocalizedString (oneKey)
                          : getLocalizedString (manyKey).replace ("%d", juce::String (count));
    };

    juce::String text;
    if (programs == 0 && slots == 0)
    {
        // With nothing differing, the summary says the same only if nothing is unknown; otherwise
        // text stays empty and only the unknown clause below can fill it, so unknown favorites
        // alone give an empty text.
        if (comparison.unknownPrograms.empty() && comparison.favoritesKnown)
            return getLocalizedString ("CompareSummarySame");
    }
    else
    {
        juce::String what;
        // With 12 programs and 3 slots, %1 gets the 12-programs text and %2 the 3-slots text
        // inside the combined phrase.
        if (programs > 0 && slots > 0)
            what = getLocalizedString ("CompareSummaryBoth")
                       .replace ("%1", counted (programs, "CompareSummaryProgram", "CompareSummaryPrograms"))
                       .replace ("%2", counted (slots, "CompareSummaryFavoriteSlot", "CompareSummaryFavoriteSlots"));
        else if (programs > 0)
            what = counted (programs, "CompareSummaryProgram", "CompareSummaryPrograms");
        else
            what = counted (slots, "CompareSummaryFavoriteSlot", "CompareSummaryFavoriteSlots");
        // The singular verb text is chosen only when exactly one program or one slot differs in
        // total.
        const bool one = programs + slots == 1;
        text = getLocalizedString (one ? "CompareSummaryDiffers" : "CompareSummaryDiffer").replace ("%s", what);
    }
    // The separator goes in only after a difference text, so a summary of unknown slots alone
    // starts with the unknown clause.
    if (!comparison.unknownPrograms.empty())
        text << (text.isEmpty() ? "" : getLocalizedString ("CompareSummarySeparator"))
             << getLocalizedString ("CompareSummaryUnknown")
                    .replace ("%d", juce::String ((int) comparison.unknownPrograms.size()));
    return text;
}
} // namespace x38200_data
