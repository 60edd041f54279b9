// A keystroke in the program list's search box: the query read anew and run over the library.
// Prints the median time of one keystroke over 300 programs (target: under 3 ms) and over 20
// preset files of 300 programs each (target: under 30 ms), for a word, a parameter condition and
// both. Then the search for programs that sound the same among the 6 000 programs of those 20
// files, with 100 copies among them (target: under 20 ms).

#include "data/ProgramData.h"
#include "data/ProgramDuplicates.h"
#include "data/ProgramQuery.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

namespace
{
// Programs that differ in every parameter area, so that conditions meet every kind of value.
x38200_data::LibraryData makeVariedLibrary (unsigned seed)
{
    x38200_data::LibraryData library;
    std::mt19937 random (seed);
    for (int number = 0; number < x38200_data::LibraryData::NumPrograms; ++number)
    {
        ::ProgramData raw = x38200_data::InitProgramData;
        for (int i = 12; i < 316; ++i)
            raw.bytes[i] = (std::uint8_t) (random() & 0xFF);
        library.getProgramData (number).copyFromNativeData (raw);
    }
    return library;
}

double medianMilliseconds (const char* text, const std::vector<x38200_data::LibraryData>& libraries, size_t& found)
{
    constexpr int runs = 31;
    std::vector<double> milliseconds;
    for (int run = 0; run < runs; ++run)
    {
        const auto start = std::chrono::steady_clock::now();
        x38200_data::ProgramQuery query;
        x38200_data::ProgramQueryError error;
        if (!query.parse (juce::CharPointer_UTF8 (text), error))
        {
            std::printf ("the query does not read: %s\n", error.key.toRawUTF8());
            return -1.0;
        }
        found = 0;
        for (const auto& library : libraries)
            found += x38200_data::findMatchingPrograms (query, library).size();
        const auto end = std::chrono::steady_clock::now();
        milliseconds.push_back (std::chrono::duration<double, std::milli> (end - start).count());
    }
    std::sort (milliseconds.begin(), milliseconds.end());
    return milliseconds[milliseconds.size() / 2];
}
} // namespace

int main()
{
    std::vector<x38200_data::LibraryData> presets;
    for (unsigned i = 0; i < 20; ++i)
        presets.push_back (makeVariedLibrary (20261213 + i));
    const std::vector<x38200_data::LibraryData> one { presets.front() };

    const char* const queries[] = {
        "init",
        "\"timbre a voice assign\" = poly",
        "osc1type = pulse \"timbre b cutoff\" >= 100 pan > center",
        "\"timbre a voice assign\" = poly init",
    };
    for (const auto* text : queries)
    {
        size_t found = 0;
        const auto library = medianMilliseconds (text, one, found);
        const auto libraryFound = found;
        const auto twenty = medianMilliseconds (text, presets, found);
        std::printf ("%-58s 300 programs: %.3f ms (%zu found)   6000 programs: %.3f ms (%zu found)\n", text, library,
                     libraryFound, twenty, found);
    }

    // 100 programs of the last file become copies of programs of the first under their own names.
    for (int i = 0; i < 100; ++i)
    {
        auto copy = presets.front().getProgramData (i * 3);
        std::memcpy (copy.rawData.bytes, presets.back().getProgramData (i).rawData.bytes, 12);
        copy.updateMD5();
        presets.back().getProgramData (i) = copy;
    }
    std::vector<const x38200_data::ProgramData*> all;
    for (const auto& library : presets)
        for (int number = 0; number < x38200_data::LibraryData::NumPrograms; ++number)
            all.push_back (&library.getProgramData (number));
    std::vector<double> milliseconds;
    size_t groups = 0;
    for (int run = 0; run < 31; ++run)
    {
        const auto start = std::chrono::steady_clock::now();
        groups = x38200_data::findSameSoundGroups (all).size();
        milliseconds.push_back (
            std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - start).count());
    }
    std::sort (milliseconds.begin(), milliseconds.end());
    std::printf ("duplicates among %zu programs: median %.3f ms (%zu groups)\n", all.size(),
                 milliseconds[milliseconds.size() / 2], groups);
    return 0;
}
