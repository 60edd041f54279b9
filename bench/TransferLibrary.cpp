// Receives and writes the whole library with the command-line tool against tarnombi-emulator
// over a private JACK server (dummy driver, -p 64), and prints the wall time and the processor
// time of the tarnombi process.
//   unpaced: the emulator answers at once. Targets: under 3 s wall, under 0.3 s processor time; the
//            write is verified (read back), target under 2.5 s wall.
//   paced:   the emulator's output is throttled to 31 250 baud. The wire needs 113 079 bytes
//            / 3 125 bytes per second = 36.2 s; target within 3 % of it, under 1 s processor time.
//   switching: unpaced, with the server switching between 1024-frame periods while idle and
//            64-frame ones while MIDI flows, as the quick start runs it. Targets as unpaced.
//   compare-paced: `tarnombi diff` (Compare with Instrument) at 31 250 baud against the receive's
//            wire time (36.2 s); target within 1.03 times.
//   verify-paced: a verified library write at 31 250 baud, both ways (the emulator also takes
//            what it receives at the line's rate), against the wire time of every byte of the write
//            and its read-back in both directions, from the emulator's log; target within 1.03 times.
// Usage: bench_TransferLibrary [unpaced|switching|paced|compare-paced|verify-paced] (all by default).
// Build the tools first
// (make tarnombi tarnombi-emulator).

#include "data/ProgramData.h"
#include "file/LibraryFiles.h"
#include "support/JackTestServer.h"
#include "support/TestSupport.h"

#include <algorithm>
#include <cstdio>
#include <sys/resource.h>
#include <vector>

using namespace tarnombi::test;

namespace
{
double childProcessorSeconds()
{
    rusage usage {};
    ::getrusage (RUSAGE_CHILDREN, &usage);
    return (double) usage.ru_utime.tv_sec + (double) usage.ru_stime.tv_sec +
           ((double) usage.ru_utime.tv_usec + (double) usage.ru_stime.tv_usec) / 1.0e6;
}

struct Figure
{
    double wall = 0, cpu = 0;
    int status = -1;
};

// Runs the tool once; its processor time is what the reaped child adds to RUSAGE_CHILDREN.
Figure runTool (const juce::StringArray& arguments, const juce::String& emulatorName, int expectedStatus = 0)
{
    juce::StringArray command { getBuiltProgram ("tarnombi").getFullPathName() };
    command.addArray (arguments);
    command.addArray ({ "--api", "jack", "--lang", "en", "--in", emulatorName + " Out - MIDI", "--out",
                        emulatorName + " In - MIDI" });
    const double cpuBefore = childProcessorSeconds();
    const auto start = juce::Time::getMillisecondCounterHiRes();
    const auto result = runProgram (command, 120000);
    Figure figure;
    figure.wall = (juce::Time::getMillisecondCounterHiRes() - start) / 1000.0;
    figure.cpu = childProcessorSeconds() - cpuBefore;
    figure.status = result.exitStatus;
    if (result.exitStatus != expectedStatus)
        std::printf ("  tarnombi failed (%d): %s\n", result.exitStatus, result.output.toRawUTF8());
    return figure;
}

Figure median (std::vector<Figure> figures)
{
    std::sort (figures.begin(), figures.end(), [] (auto& a, auto& b) { return a.wall < b.wall; });
    return figures[figures.size() / 2];
}

bool startEmulator (Process& emulator, const juce::String& name, const juce::StringArray& extra)
{
    juce::StringArray command { getBuiltProgram ("tarnombi-emulator").getFullPathName(), "--api", "jack", "--name",
                                name };
    command.addArray (extra);
    return startProcess (emulator, command) && waitForOutput (emulator, "ready");
}
} // namespace

int main (int argc, char** argv)
{
    const juce::String only = argc > 1 ? argv[1] : "";
    redirectUserFolders();
    juce::ScopedJuceInitialiser_GUI juce;
    JackTestServer jack;
    if (!jack.isAvailable())
    {
        std::printf ("No JACK server: %s\n", jack.getProblem().toRawUTF8());
        return 1;
    }
    const auto folder = makeTemporaryFolder ("bench-transfer");
    const auto received = folder.getChildFile ("received.tolib");
    x38200_data::LibraryData library;
    const auto source = folder.getChildFile ("library.tolib");
    x38200_file::LibraryFileWriter (library).writeToFile (source);

    // Five receives and writes of the whole library against an emulator that answers at once.
    auto receiveAndWriteFiveTimes = [&] (const juce::String& emulatorName, const char* label)
    {
        Process emulator;
        if (!startEmulator (emulator, emulatorName, {}))
            return false;
        std::vector<Figure> receives, writes;
        for (int run = 0; run < 5; ++run)
        {
            receives.push_back (runTool ({ "receive-library", received.getFullPathName() }, emulatorName));
            writes.push_back (runTool ({ "write-library", source.getFullPathName(), "--yes" }, emulatorName));
        }
        stopProcess (emulator);
        const auto r = median (receives);
        const auto w = median (writes);
        std::printf ("%s receive library: %.3f s wall, %.3f s processor (median of 5; targets < 3 s, < 0.3 s)\n", label,
                     r.wall, r.cpu);
        std::printf (
            "%s verified write library: %.3f s wall, %.3f s processor (median of 5; targets < 2.5 s, < 0.3 s)\n", label,
            w.wall, w.cpu);
        return true;
    };

    if ((only.isEmpty() || only == "unpaced") && !receiveAndWriteFiveTimes ("Bench Unpaced", "unpaced"))
        return 1;

    if (only.isEmpty() || only == "switching")
    {
        // As the quick start runs it: the server idles with long periods and the tool asks for
        // short ones while it transfers.
        ::setenv ("TARNOMBI_JACK_PERIODS", "64:1024", 1);
        const bool ran = receiveAndWriteFiveTimes ("Bench Switching", "switching periods,");
        ::unsetenv ("TARNOMBI_JACK_PERIODS");
        if (!ran)
            return 1;
    }

    if (only.isEmpty() || only == "paced")
    {
        Process emulator;
        if (!startEmulator (emulator, "Bench Paced", { "--baud", "31250" }))
            return 1;
        const auto r = runTool ({ "receive-library", received.getFullPathName() }, "Bench Paced");
        stopProcess (emulator);
        const double bound = 113079.0 / 3125.0;
        std::printf (
            "paced receive library (31 250 baud): %.2f s wall = %+.1f %% of the %.2f s wire bound, %.3f s processor "
            "(targets within 3 %%, < 1 s)\n",
            r.wall, (r.wall / bound - 1.0) * 100.0, bound, r.cpu);
    }

    if (only.isEmpty() || only == "compare-paced")
    {
        Process emulator;
        if (!startEmulator (emulator, "Bench Compare", { "--baud", "31250" }))
            return 1;
        // diff exits 1 when the file differs from the instrument: the comparison itself succeeded.
        const auto r = runTool ({ "diff", source.getFullPathName() }, "Bench Compare", 1);
        stopProcess (emulator);
        const double bound = 113079.0 / 3125.0;
        std::printf ("paced Compare with Instrument (31 250 baud): %.2f s wall = %.3f times the %.2f s wire time of a "
                     "library receive (target within 1.03), %.3f s processor\n",
                     r.wall, r.wall / bound, bound, r.cpu);
    }

    if (only.isEmpty() || only == "verify-paced")
    {
        Process emulator;
        const auto log = folder.getChildFile ("verify.log");
        if (!startEmulator (emulator, "Bench Verify",
                            { "--baud", "31250", "--pace-input", "--log", log.getFullPathName() }))
            return 1;
        const auto w = runTool ({ "write-library", source.getFullPathName(), "--yes" }, "Bench Verify");
        stopProcess (emulator);
        // Every byte on the line, either way: the inquiry, the dumps written and their
        // acknowledgements, the global dump asked for before the favorites, then the read-back's
        // requests and dumps. The protocol answers before it asks again, so the two directions
        // never overlap.
        double bytes = 0;
        juce::StringArray lines;
        lines.addLines (log.loadFileAsString());
        for (const auto& line : lines)
            if (line.startsWith ("in ") || line.startsWith ("out "))
                bytes += juce::StringArray::fromTokens (line.fromFirstOccurrenceOf (" ", false, false), false).size();
        const double bound = bytes / 3125.0;
        std::printf ("paced verified write library (31 250 baud): %.2f s wall = %.3f times the %.2f s wire time of "
                     "the write and its read-back (%.0f bytes; target within 1.03), %.3f s processor, exit %d\n",
                     w.wall, w.wall / bound, bound, bytes, w.cpu, w.status);
    }
    return 0;
}
