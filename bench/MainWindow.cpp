// The main window's figures, printed (no targets asserted):
//   startup: the time from the librarian's process start to the end of its first paint
//            (TARNOMBI_REPORT_FIRST_PAINT), on a first start with an empty settings folder (the
//            factory preset is imported) and on a later start. Targets: under 1.5 s and 1 s.
//   memory:  25 library replacements as Receive Library makes them, of distinct libraries, of
//            which the undo manager keeps 20: resident memory over the baseline (target under
//            20 MB) and the time of each of the 20 undos (target under 10 ms).
//   idle:    the window open with nothing to do, the pointer resting over the program list, for
//            60 s: the processor time it takes (target under 0.1 % of one core) and how often each
//            of its threads woke; then the same for 30 s with the pointer outside the window. With
//            BENCH_QUERY="osc1type = pulse" the search box is opened (Ctrl+F) and the query typed
//            first, so that the figures are those of a list that a query filters. With BENCH_EDITOR=1
//            the sound editor is opened (Ctrl+E) and the pointer rests over one of its knobs instead.
//   instrument: as the quick start runs it and as a musician leaves it, with the emulated
//            instrument on a private JACK server that idles with long periods (the librarian asks
//            for short ones while MIDI flows): after the start-up receive, the pointer resting
//            over the program list, the processor time of the librarian, the emulator and the
//            server over 60 s (target under 1 % of one core for the librarian and the emulator
//            together), and how often the librarian's threads woke.
// Usage: bench_MainWindow [startup|memory|idle|instrument] (all by default). Needs an X display
// and, for instrument, jackd and the built emulator.

#include "data/ApplicationUndoManager.h"
#include "data/DataCenter.h"
#include "data/DataEditStatus.h"
#include "data/UndoActions.h"
#include "support/JackTestServer.h"
#include "support/Process.h"
#include "support/TestSupport.h"

#include <cstdio>
#include <map>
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
    // A librarian that never paints gives no figure (-1).
    (void) runMessageLoopUntil (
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

// How often each thread of a process has given up the processor of its own accord (a sleep, a
// wait): each is a wake-up once what it waited for arrives.
std::map<juce::String, long long> threadWaits (pid_t pid)
{
    std::map<juce::String, long long> waits;
    for (const auto& task :
         juce::File ("/proc/" + juce::String (pid) + "/task").findChildFiles (juce::File::findDirectories, false))
    {
        const auto name = task.getChildFile ("comm").loadFileAsString().trim() + " (" + task.getFileName() + ")";
        juce::StringArray lines;
        lines.addLines (task.getChildFile ("status").loadFileAsString());
        for (const auto& line : lines)
            if (line.startsWith ("voluntary_ctxt_switches:"))
                waits[name] = line.fromFirstOccurrenceOf (":", false, false).trim().getLargeIntValue();
    }
    return waits;
}

void printWakes (const char* what, const std::map<juce::String, long long>& before,
                 const std::map<juce::String, long long>& after, double seconds)
{
    std::printf ("%s: wake-ups a second by thread:", what);
    for (const auto& [name, count] : after)
    {
        const auto earlier = before.find (name);
        const auto woke = count - (earlier != before.end() ? earlier->second : 0);
        if (woke > 0)
            std::printf (" %s %.1f;", name.toRawUTF8(), (double) woke / seconds);
    }
    std::printf ("\n");
}

// Opens the librarian's search box with Ctrl+F and types the query into it; false when its window
// was not found.
bool typeQuery (pid_t librarian, const juce::String& query)
{
    const auto found =
        runProgram ({ "/usr/bin/xdotool", "search", "--onlyvisible", "--pid", juce::String (librarian) });
    const auto window = juce::StringArray::fromLines (found.output.trim())[0];
    if (found.exitStatus != 0 || window.isEmpty())
        return false;
    // A click on the list gives the window the keyboard, as a user's would.
    return runProgram ({ "/usr/bin/xdotool", "mousemove", "--sync", "--window", window, "120", "260", "click", "1" })
                   .exitStatus == 0 &&
           runProgram ({ "/usr/bin/xdotool", "key", "--window", window, "ctrl+f" }).exitStatus == 0 &&
           runProgram ({ "/usr/bin/xdotool", "type", "--delay", "20", query }).exitStatus == 0;
}

// Opens the sound editor with Ctrl+E and rests the pointer over its Split Key knob; false when
// it did not show.
bool restPointerOverEditor (pid_t librarian)
{
    const auto found =
        runProgram ({ "/usr/bin/xdotool", "search", "--onlyvisible", "--pid", juce::String (librarian) });
    const auto window = juce::StringArray::fromLines (found.output.trim())[0];
    if (found.exitStatus != 0 || window.isEmpty() ||
        runProgram ({ "/usr/bin/xdotool", "mousemove", "--sync", "--window", window, "120", "260", "click", "1" })
                .exitStatus != 0 ||
        runProgram ({ "/usr/bin/xdotool", "key", "--window", window, "ctrl+e" }).exitStatus != 0)
        return false;
    for (int attempt = 0; attempt < 50; ++attempt)
    {
        const auto editor = runProgram ({ "/usr/bin/xdotool", "search", "--onlyvisible", "--name", "^Edit Program$" });
        const auto id = juce::StringArray::fromLines (editor.output.trim())[0];
        if (editor.exitStatus == 0 && id.isNotEmpty())
            return runProgram ({ "/usr/bin/xdotool", "mousemove", "--sync", "--window", id, "270", "135" })
                       .exitStatus == 0;
        juce::Thread::sleep (100);
    }
    return false;
}

// Moves the pointer over the librarian's program list (or, with `outside`, off its window), as a
// mouse leaves it; false when its window was not found.
bool restPointer (pid_t librarian, bool outside)
{
    const auto found =
        runProgram ({ "/usr/bin/xdotool", "search", "--onlyvisible", "--pid", juce::String (librarian) });
    const auto window = juce::StringArray::fromLines (found.output.trim())[0];
    if (found.exitStatus != 0 || window.isEmpty())
        return false;
    // Off the window: the screen's far corner, where the window does not reach.
    const auto size = juce::StringArray::fromTokens (
        runProgram ({ "/usr/bin/xdotool", "getdisplaygeometry" }).output.trim(), " ", "");
    const auto moved =
        outside ? runProgram ({ "/usr/bin/xdotool", "mousemove", "--sync", juce::String (size[0].getIntValue() - 1),
                                juce::String (size[1].getIntValue() - 1) })
                : runProgram ({ "/usr/bin/xdotool", "mousemove", "--sync", "--window", window, "120", "260" });
    return moved.exitStatus == 0;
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
    const auto query = juce::SystemStats::getEnvironmentVariable ("BENCH_QUERY", {});
    if (query.isNotEmpty())
    {
        juce::Thread::sleep (1000);
        if (!typeQuery (librarian.getPid(), query))
            std::printf ("idle: the query could not be typed (xdotool)\n");
        else
            std::printf ("idle: with the query %s in the search box\n", query.quoted().toRawUTF8());
    }
    // Let start-up settle; the window keeps its drawing buffer for three seconds after a paint.
    juce::Thread::sleep (2000);
    const bool overEditor = juce::SystemStats::getEnvironmentVariable ("BENCH_EDITOR", {}).isNotEmpty();
    for (const bool outside : { false, true })
    {
        if (overEditor && !outside)
        {
            if (!restPointerOverEditor (librarian.getPid()))
                std::printf ("idle: the editor did not open (xdotool)\n");
        }
        else if (!restPointer (librarian.getPid(), outside))
            std::printf ("idle: the pointer could not be moved (xdotool)\n");
        juce::Thread::sleep (5000);
        const auto seconds = outside ? 30.0 : 60.0;
        const auto waitsBefore = threadWaits (librarian.getPid());
        const auto before = processorSeconds (librarian.getPid());
        juce::Thread::sleep ((int) (seconds * 1000));
        const auto used = processorSeconds (librarian.getPid()) - before;
        const auto what = outside      ? "idle, pointer outside"
                          : overEditor ? "idle, editor open, pointer resting over a knob"
                                       : "idle, pointer resting over the list";
        std::printf ("%s: %.2f s of processor time in %.0f s (%.3f %% of one core)\n", what, used, seconds,
                     used / seconds * 100.0);
        printWakes (what, waitsBefore, threadWaits (librarian.getPid()), seconds);
    }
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
    // The start-up scan and receive, then the switch back to long periods two seconds later; the
    // pointer comes to rest over the list as the musician's hand leaves the mouse.
    juce::Thread::sleep (15000);
    if (!restPointer (librarian.getPid(), false))
        std::printf ("instrument: the pointer could not be moved (xdotool)\n");
    juce::Thread::sleep (3000);
    const auto waitsBefore = threadWaits (librarian.getPid());
    const auto librarianBefore = processorSeconds (librarian.getPid());
    const auto emulatorBefore = processorSeconds (emulator.getPid());
    const auto serverBefore = jack.getServerPid() > 0 ? processorSeconds (jack.getServerPid()) : 0.0;
    constexpr double seconds = 60.0;
    juce::Thread::sleep ((int) (seconds * 1000));
    const auto percent = [] (double used) { return used / seconds * 100.0; };
    const auto librarianUsed = processorSeconds (librarian.getPid()) - librarianBefore;
    const auto emulatorUsed = processorSeconds (emulator.getPid()) - emulatorBefore;
    const auto serverUsed = jack.getServerPid() > 0 ? processorSeconds (jack.getServerPid()) - serverBefore : 0.0;
    std::printf ("instrument, pointer resting over the list: librarian %.3f %%, emulator %.3f %%, together %.3f %% "
                 "of one core over 60 s (target < 1 %%); the JACK server %.3f %%\n",
                 percent (librarianUsed), percent (emulatorUsed), percent (librarianUsed + emulatorUsed),
                 percent (serverUsed));
    printWakes ("instrument, librarian", waitsBefore, threadWaits (librarian.getPid()), seconds);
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
