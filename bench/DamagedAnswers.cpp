// Library receives and verified library writes with the command-line tool against an emulator
// that damages a share of its answers on the line (garbled bytes, frames cut short or without
// their end, stray status bytes, answers sent twice), over a private JACK server.
// For each of 20 seeds: one receive (emulator seed N) and one write (seed 100 + N). None may
// crash, hang or give wrong data: a receive that succeeds holds exactly what the emulator holds,
// a write that succeeds left exactly the written library in the emulator; at least 19 of the 20
// receives should succeed. Prints the time of every run, and the totals.
// Usage: bench_DamagedAnswers [PERCENT [RUNS]] (3 and 20 by default). Build the tools first
// (make tarnombi tarnombi-emulator).

#include "data/ProgramData.h"
#include "file/LibraryFiles.h"
#include "support/JackTestServer.h"
#include "support/TestSupport.h"

#include <algorithm>
#include <cstdio>
#include <random>
#include <vector>

using namespace tarnombi::test;

namespace
{
// Programs whose bytes all differ, and favorites other than the initial table.
x38200_data::LibraryData makeLibrary (unsigned int seed)
{
    std::mt19937 random (seed);
    x38200_data::LibraryData library;
    for (int n = 0; n < x38200_data::LibraryData::NumPrograms; ++n)
    {
        auto& program = library.getProgramData (n);
        const auto name = ("DMG " + juce::String (n + 1).paddedLeft ('0', 3) + "      ").substring (0, 12);
        for (int i = 0; i < 12; ++i)
            program.rawData.bytes[i] = (std::uint8_t) name[i];
        for (int i = 12; i < 320; ++i)
            program.rawData.bytes[i] = (std::uint8_t) std::uniform_int_distribution<int> (0, 255) (random);
        program.updateMD5();
    }
    for (int bank = 0; bank < x38200_data::FavoriteData::NumBanks; ++bank)
        for (int slot = 0; slot < x38200_data::FavoriteData::NumSlots; ++slot)
            library.favoriteData.setFavoriteData (bank, slot, (int) (seed * 7 + (unsigned) (bank * 8 + slot)) % 300);
    return library;
}

bool sameLibrary (const x38200_data::LibraryData& a, const x38200_data::LibraryData& b)
{
    for (int n = 0; n < x38200_data::LibraryData::NumPrograms; ++n)
        if (std::memcmp (a.getProgramData (n).rawData.bytes, b.getProgramData (n).rawData.bytes, 320) != 0)
            return false;
    return a.favoriteData == b.favoriteData;
}

bool readLibrary (const juce::File& file, x38200_data::LibraryData& library)
{
    return x38200_file::LibraryFileReader (library).readFromFile (file) == 0;
}

struct Run
{
    double seconds = 0;
    int status = -1;
    bool wrongData = false;
    juce::String message;
};

// Runs the tool once against an emulator started for it, which saves what it holds when it stops.
Run runOnce (const juce::StringArray& arguments, const juce::String& name, const juce::File& start,
             const juce::File& saved, double percent, unsigned int seed)
{
    // The emulator's log of a run that failed is kept in the temporary folder's parent.
    const auto log = saved.getSiblingFile (saved.getFileNameWithoutExtension() + ".log");
    Run run;
    Process emulator;
    juce::StringArray emulatorCommand { getBuiltProgram ("tarnombi-emulator").getFullPathName(),
                                        "--api",
                                        "jack",
                                        "--name",
                                        name,
                                        "--library",
                                        start.getFullPathName(),
                                        "--save",
                                        saved.getFullPathName(),
                                        "--damage-answers",
                                        juce::String (percent),
                                        "--damage-seed",
                                        juce::String (seed),
                                        "--log",
                                        log.getFullPathName() };
    if (!startProcess (emulator, emulatorCommand) || !waitForOutput (emulator, "ready"))
    {
        run.message = "the emulator did not start";
        return run;
    }
    juce::StringArray command { getBuiltProgram ("tarnombi").getFullPathName() };
    command.addArray (arguments);
    command.addArray ({ "--api", "jack", "--lang", "en", "--in", name + " Out - MIDI", "--out", name + " In - MIDI" });
    const auto begin = juce::Time::getMillisecondCounterHiRes();
    // A hang shows as the time-out's -1.
    const auto result = runProgram (command, 300000);
    run.seconds = (juce::Time::getMillisecondCounterHiRes() - begin) / 1000.0;
    run.status = result.exitStatus;
    run.message = result.output.trim().fromLastOccurrenceOf ("\n", false, false).trim();
    stopProcess (emulator);
    if (run.status != 0)
        log.copyFileTo (juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getChildFile ("tarnombi-damaged-" + juce::String (seed) + ".log"));
    return run;
}

void printSummary (const char* label, const std::vector<Run>& runs)
{
    std::vector<double> times;
    int succeeded = 0, crashedOrHung = 0, wrong = 0;
    for (const auto& run : runs)
    {
        times.push_back (run.seconds);
        succeeded += run.status == 0 ? 1 : 0;
        crashedOrHung += (run.status < 0 || run.status >= 128) ? 1 : 0;
        wrong += run.wrongData ? 1 : 0;
    }
    std::sort (times.begin(), times.end());
    double total = 0;
    for (const auto t : times)
        total += t;
    std::printf ("%s: %d of %zu succeeded, %d crashed or hung, %d with wrong data; time min %.2f s, median %.2f s, "
                 "max %.2f s, total %.1f s\n",
                 label, succeeded, runs.size(), crashedOrHung, wrong, times.front(), times[times.size() / 2],
                 times.back(), total);
}
} // namespace

int main (int argc, char** argv)
{
    const double percent = argc > 1 ? juce::String (argv[1]).getDoubleValue() : 3.0;
    const int runs = argc > 2 ? juce::String (argv[2]).getIntValue() : 20;
    redirectUserFolders();
    juce::ScopedJuceInitialiser_GUI juce;
    JackTestServer jack;
    if (!jack.isAvailable())
    {
        std::printf ("No JACK server: %s\n", jack.getProblem().toRawUTF8());
        return 1;
    }
    const auto folder = makeTemporaryFolder ("bench-damaged");
    const auto held = makeLibrary (1);
    const auto heldFile = folder.getChildFile ("held.tolib");
    const auto written = makeLibrary (2);
    const auto writtenFile = folder.getChildFile ("written.tolib");
    if (x38200_file::LibraryFileWriter (held).writeToFile (heldFile) != 0 ||
        x38200_file::LibraryFileWriter (written).writeToFile (writtenFile) != 0)
        return 1;

    std::vector<Run> receives, writes;
    for (int i = 1; i <= runs; ++i)
    {
        const auto received = folder.getChildFile ("received-" + juce::String (i) + ".tolib");
        const auto saved = folder.getChildFile ("saved-r" + juce::String (i) + ".tolib");
        auto run = runOnce ({ "receive-library", received.getFullPathName() }, "Bench Damage R", heldFile, saved,
                            percent, (unsigned) i);
        if (run.status == 0)
        {
            x38200_data::LibraryData got;
            run.wrongData = !readLibrary (received, got) || !sameLibrary (got, held);
        }
        else if (received.exists())
        {
            run.wrongData = true; // a failed receive wrote a file
        }
        std::printf ("receive seed %2d: %6.2f s, exit %d%s %s\n", i, run.seconds, run.status,
                     run.wrongData ? " WRONG DATA" : "", run.status == 0 ? "" : run.message.toRawUTF8());
        std::fflush (stdout);
        receives.push_back (run);

        const auto savedWrite = folder.getChildFile ("saved-w" + juce::String (i) + ".tolib");
        run = runOnce ({ "write-library", writtenFile.getFullPathName(), "--yes" }, "Bench Damage W", heldFile,
                       savedWrite, percent, (unsigned) (100 + i));
        if (run.status == 0)
        {
            x38200_data::LibraryData stored;
            run.wrongData = !readLibrary (savedWrite, stored) || !sameLibrary (stored, written);
        }
        std::printf ("write   seed %2d: %6.2f s, exit %d%s %s\n", 100 + i, run.seconds, run.status,
                     run.wrongData ? " WRONG DATA" : "", run.status == 0 ? "" : run.message.toRawUTF8());
        std::fflush (stdout);
        writes.push_back (run);
    }
    std::printf ("\nanswers damaged: %.1f %%\n", percent);
    printSummary ("library receives", receives);
    printSummary ("verified library writes", writes);
    return 0;
}
