// The main window's figures, printed (no targets asserted):
//   startup: the time from the librarian's process start to the end of its first paint
//            (TARNOMBI_REPORT_FIRST_PAINT), on a first start with an empty settings folder (the
//            factory preset is imported) and on a later start. Targets: under 1.5 s and 1 s.
//   memory:  25 library replacements as Receive Library makes them, of distinct libraries, of
//            which the undo manager keeps 20: resident memory over the baseline (target under
//            20 MB) and the time of each of the 20 undos (target under 10 ms).
//   idle:    the window open with nothing to do for 60 s: the processor time it takes (target
//            under 0.1 % of one core).
//   instrument: as the quick start runs it, with the emulated instrument on a private JACK server
//            that idles with long periods (the librarian asks for short ones while MIDI flows):
//            after the start-up receive, the processor time of the librarian and the emulator
//            over 30 s (target under 1 % of one core together); the server's own time is shown.
// Usage: bench_MainWindow [startup|memory|idle|instrument] (all by default). Needs an X display
// and, for instrument, jackd and the built emulator.

#include "data/ApplicationUndoManager.h"
#include "data/DataCenter.h"
#include "data/DataEditStatus.h"
#include "data/UndoActions.h"
#include "midi/JackTestServer.cpp"
#include "support/Process.h"
#include "support/TestSupport.h"

#include <cstdio>
#include <unistd.h>

using namespace tarnombi::test;

namespace
{
juce::File preferencesFile (const juce::File& configFolder)
{
    return configFolder.getChildFile ("OMBI TarnOMBI Sound Librarian").getChildFile ("PreferencesData.xml");
}

// Starts the librarian with its own settings folder; the first-paint figure, or -1.
double firstPaint (const juce::File& configFolder, Process& process, const juce::File& log)
{
    ::setenv ("XDG_CONFIG_HOME", configFolder.getFullPathName().toRawUTF8(), 1);
    ::setenv ("TARNOMBI_REPORT_FIRST_PAINT", "1", 1);
    if (!process.start ({ getBuiltProgram ("tarnombi-librarian").getFullPathName() }, log))
        return -1;
    double ms = -1;
    runMessageLoopUntil (
        [&]
        {
            const auto output = process.readOutput();
            if (!output.contains ("first paint: "))
                return false;
            ms = output.fromFirstOccurrenceOf ("first paint: ", false, false).getDoubleValue();
            return true;
        },
        30000);
    return ms;
}

void startup()
{
    const auto folder = makeTemporaryFolder ("bench-startup");
    for (int run = 0; run < 3; ++run)
    {
        const auto config = folder.getChildFile ("config-" + juce::String (run));
        Process first;
        const auto cold = firstPaint (config, first, folder.getChildFile ("first.log"));
        first.stop();
        // Later starts: no automatic receive, whose error box would only add noise.
        preferencesFile (config).replaceWithText (
            "<PreferencesData><AutoReceive Value=\"0\"/><MidiPortAutoScan Value=\"0\"/></PreferencesData>");
        Process later;
        const auto warm = firstPaint (config, later, folder.getChildFile ("later.log"));
        later.stop();
        std::printf ("startup: first start %.0f ms, later start %.0f ms\n", cold, warm);
    }
}

long residentKilobytes()
{
    long pages = 0, resident = 0;
    if (auto* f = std::fopen ("/proc/self/statm", "r"))
    {
        if (std::fscanf (f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose (f);
    }
    return resident * ::sysconf (_SC_PAGESIZE) / 1024;
}

x38200_data::LibraryData distinctLibrary (int seed)
{
    x38200_data::LibraryData library;
    for (int n = 0; n < x38200_data::LibraryData::NumPrograms; ++n)
    {
        auto& program = library.getProgramData (n);
        for (int i = 0; i < 320; ++i)
            program.rawData.bytes[i] = (std::uint8_t) ((i * 7 + n * 13 + seed * 31) & 0x7F);
        program.information.comment = "comment " + juce::String (seed) + "/" + juce::String (n);
        program.updateMD5();
    }
    return library;
}

void memory()
{
    auto& undo = application::ApplicationUndoManager::instance();
    undo.setMaxNumberOfStoredUnits (2000000, 20);
    x38200_data::DataCenter::instance().libraryData.initialize();
    application::DataEditStatus::instance();
    runMessageLoopFor (100);
    const auto baseline = residentKilobytes();

    for (int i = 0; i < 25; ++i)
    {
        const auto received = distinctLibrary (i);
        undo.beginNewTransaction ("Receive Library");
        undo.perform (new x38200_action::SetLibraryDataAction (received));
        runMessageLoopFor (5);
    }
    const auto after = residentKilobytes();
    std::printf ("memory: %.1f MB resident over the baseline after 25 replacements\n",
                 (double) (after - baseline) / 1024.0);

    double slowest = 0, total = 0;
    int undos = 0;
    while (undo.canUndo())
    {
        const auto start = juce::Time::getMillisecondCounterHiRes();
        undo.undo();
        const auto ms = juce::Time::getMillisecondCounterHiRes() - start;
        slowest = juce::jmax (slowest, ms);
        total += ms;
        ++undos;
    }
    std::printf ("memory: %d undos, slowest %.2f ms, mean %.2f ms\n", undos, slowest, undos > 0 ? total / undos : 0.0);
}

double processorSeconds (pid_t pid)
{
    const auto stat = juce::File ("/proc/" + juce::String (pid) + "/stat").loadFileAsString();
    juce::StringArray fields;
    fields.addTokens (stat.fromLastOccurrenceOf (")", false, false), " ", "");
    fields.removeEmptyStrings();
    // utime and stime are fields 14 and 15 of the line; the list starts at field 3.
    return (double) (fields[14 - 3].getLargeIntValue() + fields[15 - 3].getLargeIntValue()) /
           (double) ::sysconf (_SC_CLK_TCK);
}

void idle()
{
    const auto folder = makeTemporaryFolder ("bench-idle");
    const auto config = folder.getChildFile ("config");
    preferencesFile (config).getParentDirectory().createDirectory();
    preferencesFile (config).replaceWithText (
        "<PreferencesData><AutoReceive Value=\"0\"/><MidiPortAutoScan Value=\"0\"/></PreferencesData>");
    Process librarian;
    if (firstPaint (config, librarian, folder.getChildFile ("idle.log")) < 0)
    {
        std::printf ("idle: the librarian did not start\n");
        return;
    }
    // Let start-up settle; the window keeps its drawing buffer for three seconds after a paint.
    juce::Thread::sleep (5000);
    const auto before = processorSeconds (librarian.getPid());
    juce::Thread::sleep (60000);
    const auto used = processorSeconds (librarian.getPid()) - before;
    std::printf ("idle: %.2f s of processor time in 60 s (%.3f %% of one core)\n", used, used / 60.0 * 100.0);
    librarian.stop();
}
void instrument()
{
    ::setenv ("TARNOMBI_JACK_PERIODS", "64:1024", 1);
    ::setenv ("TARNOMBI_MIDI_API", "jack", 1);
    JackTestServer jack (1024);
    if (!jack.isAvailable())
    {
        std::printf ("instrument: no JACK server: %s\n", jack.getProblem().toRawUTF8());
        return;
    }
    const auto folder = makeTemporaryFolder ("bench-instrument");
    Process emulator;
    if (!startProcess (emulator, { getBuiltProgram ("tarnombi-emulator").getFullPathName(), "--api", "jack" }) ||
        !waitForOutput (emulator, "ready"))
    {
        std::printf ("instrument: the emulator did not start\n");
        return;
    }
    Process librarian;
    if (firstPaint (folder.getChildFile ("config"), librarian, folder.getChildFile ("instrument.log")) < 0)
    {
        std::printf ("instrument: the librarian did not start\n");
        return;
    }
    // The start-up scan and receive, then the switch back to long periods two seconds later.
    juce::Thread::sleep (15000);
    const auto librarianBefore = processorSeconds (librarian.getPid());
    const auto emulatorBefore = processorSeconds (emulator.getPid());
    const auto serverBefore = jack.getServerPid() > 0 ? processorSeconds (jack.getServerPid()) : 0.0;
    juce::Thread::sleep (30000);
    const auto librarianUsed = processorSeconds (librarian.getPid()) - librarianBefore;
    const auto emulatorUsed = processorSeconds (emulator.getPid()) - emulatorBefore;
    const auto serverUsed = jack.getServerPid() > 0 ? processorSeconds (jack.getServerPid()) - serverBefore : 0.0;
    std::printf ("instrument: librarian %.3f %%, emulator %.3f %%, together %.3f %% of one core over 30 s "
                 "(the JACK server %.3f %%)\n",
                 librarianUsed / 0.3, emulatorUsed / 0.3, (librarianUsed + emulatorUsed) / 0.3, serverUsed / 0.3);
    librarian.stop();
    stopProcess (emulator);
    ::unsetenv ("TARNOMBI_JACK_PERIODS");
}
} // namespace

int main (int argc, char** argv)
{
    const juce::String only = argc > 1 ? argv[1] : "";
    redirectUserFolders();
    juce::ScopedJuceInitialiser_GUI juce;
    if (only.isEmpty() || only == "startup")
        startup();
    if (only.isEmpty() || only == "memory")
        memory();
    if (only.isEmpty() || only == "idle")
        idle();
    if (only.isEmpty() || only == "instrument")
        instrument();
    return 0;
}
