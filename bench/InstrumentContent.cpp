// The record of what the instrument holds: computing the marks of a library against it (after the
// data of a comparison has arrived) and reading the stored record at start-up. Median times.
//   make bench_InstrumentContent && ./bench_InstrumentContent [rounds]

#include "data/InstrumentContent.h"
#include "data/InstrumentComparison.h"
#include "support/TestSupport.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace
{
x38200_data::LibraryData makeLibrary (int seed)
{
    x38200_data::LibraryData library;
    juce::Random random (seed);
    for (int i = 0; i < x38200_data::LibraryData::NumPrograms; ++i)
    {
        ::ProgramData raw;
        for (auto& byte : raw.bytes)
            byte = (std::uint8_t) random.nextInt (128);
        library.getProgramData (i).copyFromNativeData (raw);
    }
    return library;
}

double median (std::vector<double> values)
{
    std::sort (values.begin(), values.end());
    return values[values.size() / 2];
}

double millisecondsSince (std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - start).count();
}
} // namespace

int main (int argc, char** argv)
{
    // This runs before the JUCE initialiser and before the model first loads from a folder.
    tarnombi::test::redirectUserFolders();
    juce::ScopedJuceInitialiser_GUI juce;

    // A non-numeric or zero argument gives 0 from atoi, which std::max lifts to 1 round, so
    // median() always has a value to return. With no argument there are 50 rounds.
    const int rounds = argc > 1 ? std::max (1, std::atoi (argv[1])) : 50;
    const auto instrumentLibrary = makeLibrary (1);
    // The library differs in every tenth program and a few are moved.
    auto library = instrumentLibrary;
    const auto other = makeLibrary (2);
    // This replaces programs 0, 10, … 290 (30 programs) with those of the seed-2 library. The swap
    // then exchanges programs 3 and 4, so the comparison meets both changed and moved programs.
    for (int i = 0; i < 300; i += 10)
        library.getProgramData (i) = other.getProgramData (i);
    std::swap (library.getProgramData (3), library.getProgramData (4));

    x38200_data::InstrumentContent content;
    // The instrument's record is learned from the unchanged seed-1 library, so `library` differs
    // from it only by the replacements and the swap above.
    content.learnLibrary (instrumentLibrary);
    const auto folder = tarnombi::test::makeTemporaryFolder ("bench");
    auto& model = x38200_data::InstrumentContentModel::instance();
    juce::String problem;
    // The outcome of this first load is not checked. The update that follows sets the content, and
    // each round's check that a reload gives 300 known programs depends on that update having
    // stored it in `folder`.
    model.load (folder, problem);
    model.update ([&] (x38200_data::InstrumentContent& c) { c = content; });

    std::vector<double> markTimes, readTimes;
    size_t marked = 0;
    for (int round = 0; round < rounds; ++round)
    {
        auto start = std::chrono::steady_clock::now();
        // Only compareWithInstrument falls inside this timing.
        const auto comparison = x38200_data::compareWithInstrument (library, content);
        markTimes.push_back (millisecondsSince (start));
        // This keeps the entry count of the last round's comparison for the report.
        marked = comparison.programs.size();

        start = std::chrono::steady_clock::now();
        // Each round reloads the stored record from `folder`, which is the start-up read being
        // measured.
        model.load (folder, problem);
        readTimes.push_back (millisecondsSince (start));
        // Any round with a problem text or a count other than 300 ends the run with status 1.
        // Figures are printed only when every read succeeded.
        if (problem.isNotEmpty() || model.getContent().getNumKnownPrograms() != 300)
        {
            std::fprintf (stderr, "the stored record did not read back: %s\n", problem.toRawUTF8());
            return 1;
        }
    }
    std::printf ("marks of %d programs (%d differ): median %.3f ms\n", 300, (int) marked, median (markTimes));
    // The figure is the size of the stored record's file as it is after the last round.
    std::printf ("stored record read (%d bytes): median %.3f ms\n",
                 (int) folder.getChildFile (x38200_data::InstrumentContentModel::FileName).getSize(),
                 median (readTimes));
    return 0;
}
