/*
 * Drives the librarian and the instrument emulator as separate programs and watches them through
 * the X server. Every window query, keystroke and pointer move goes through xdotool, which
 * readXdotool runs as a child program, and pictures come from the import program. The wait helpers
 * poll a condition while pumping the message loop until it holds or the time runs out. Librarian
 * points its child at its own settings folder and language by setting environment variables just
 * around the launch. Emulator starts tarnombi-emulator on JACK and waits for it to print ready.
 * countProgramRequests and lampOf turn the emulator's log and a window picture into values the
 * tests compare.
 */
#include "LibrarianProcess.h"

#include "support/JackTestServer.h"
#include "support/MidiTestSupport.h"

#include "midi/SysExMessages.h"
#include "support/TestSupport.h"

#include <juce_graphics/juce_graphics.h>

namespace tarnombi::test
{
bool haveDisplay()
{
    // An unset DISPLAY reads as the empty default, so it counts as no display, the same as an
    // empty one.
    return juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isNotEmpty();
}

juce::String readXdotool (const juce::StringArray& arguments)
{
    juce::StringArray command { "/usr/bin/xdotool" };
    command.addArray (arguments);
    // Each call blocks for at most 10 s. Trimming drops the trailing newline, so a single id or
    // title compares directly.
    return runProgram (command, 10000).output.trim();
}

juce::StringArray findWindows (const juce::String& titlePattern, int pid)
{
    juce::StringArray arguments { "search", "--onlyvisible" };
    // With a pid, --all makes xdotool keep only the windows that match both the pid and the name.
    // A pid of 0 or below searches every process.
    if (pid > 0)
        arguments.addArray ({ "--all", "--pid", juce::String (pid) });
    arguments.addArray ({ "--name", titlePattern });
    // A window that goes away during the search makes xdotool print an X error among the ids.
    juce::StringArray ids;
    // Only lines made entirely of digits are kept, so a search that matches nothing yields an
    // empty array.
    for (const auto& line : juce::StringArray::fromLines (readXdotool (arguments)))
        if (line.isNotEmpty() && line.containsOnly ("0123456789"))
            ids.add (line);
    return ids;
}

juce::String waitForWindow (const juce::String& titlePattern, int timeoutMs, int pid)
{
    juce::String id;
    const auto shown = runMessageLoopUntil (
        [&]
        {
            const auto ids = findWindows (titlePattern, pid);
            // Only the first id is kept. When several windows match, the order is the one xdotool
            // printed.
            id = ids.isEmpty() ? juce::String() : ids[0];
            return id.isNotEmpty();
        },
        timeoutMs);
    // Callers only need to test isNotEmpty: the result is empty whenever the wait timed out.
    return shown ? id : juce::String();
}

bool waitForNoWindow (const juce::String& titlePattern, int timeoutMs)
{
    // No pid filter is applied here, so a matching window of any process, including one that is
    // still closing, keeps this waiting.
    return runMessageLoopUntil ([&] { return findWindows (titlePattern).isEmpty(); }, timeoutMs);
}

juce::Rectangle<int> geometryOf (const juce::String& id)
{
    // "X=245\nY=270\nWIDTH=1110\nHEIGHT=640\nSCREEN=0"
    juce::StringPairArray values;
    // Each line is split at its first '='. A key that is missing reads as 0, so a window that no
    // longer exists gives an empty rectangle, and clickButton relies on that.
    for (const auto& line : juce::StringArray::fromLines (readXdotool ({ "getwindowgeometry", "--shell", id })))
        values.set (line.upToFirstOccurrenceOf ("=", false, false), line.fromFirstOccurrenceOf ("=", false, false));
    return { values["X"].getIntValue(), values["Y"].getIntValue(), values["WIDTH"].getIntValue(),
             values["HEIGHT"].getIntValue() };
}

juce::String titleOf (const juce::String& id)
{
    // The title is rebuilt from its UTF-8 bytes so that it can be compared with strings built by
    // fromUTF8, such as the Japanese titles.
    return juce::String::fromUTF8 (readXdotool ({ "getwindowname", id }).toRawUTF8());
}

bool waitForTitle (const juce::String& id, const juce::String& title, int timeoutMs)
{
    return runMessageLoopUntil ([&] { return titleOf (id) == title; }, timeoutMs);
}

void pressKeys (const juce::String& id, const juce::String& keys)
{
    // --sync waits until the window has focus, so the keys sent next go to it and not to whichever
    // window held focus before.
    readXdotool ({ "windowfocus", "--sync", id });
    // --clearmodifiers releases any modifiers held at that moment, so a chord such as ctrl+z
    // arrives as written.
    readXdotool ({ "key", "--clearmodifiers", keys });
}

// A box that has only just appeared may miss the first click, as a person's would be missed.
void clickButton (const juce::String& box, int x)
{
    // Up to five attempts are made. Each attempt reads the geometry again, because the box may
    // move or resize after it appears.
    for (int attempt = 0; attempt < 5; ++attempt)
    {
        const auto bounds = geometryOf (box);
        // An empty geometry means the box is already gone, which is the goal, so there is nothing
        // to click.
        if (bounds.isEmpty())
            return;
        readXdotool (
            { "mousemove", "--sync", juce::String (bounds.getX() + x), juce::String (bounds.getBottom() - 28) });
        readXdotool ({ "click", "1" });
        // An attempt succeeds when the box disappears within 2 s; otherwise the click is repeated.
        if (runMessageLoopUntil ([&] { return geometryOf (box).isEmpty(); }, 2000))
            return;
    }
}

juce::File screenshot (const juce::String& name)
{
    const auto file = getTestOutputFolder().getChildFile (name + ".png");
    // The file is returned even if the grab wrote nothing, so callers check existsAsFile.
    runProgram ({ "/usr/bin/import", "-window", "root", file.getFullPathName() }, 20000);
    return file;
}

juce::File preferencesFile (const juce::File& configFolder)
{
    // start points XDG_CONFIG_HOME at configFolder, so the librarian reads and writes its settings
    // at this path.
    return configFolder.getChildFile ("OMBI TarnOMBI Sound Librarian").getChildFile ("PreferencesData.xml");
}

// Each instance gets a new temporary folder, so two librarians never share settings.
Librarian::Librarian (const juce::String& name) : configFolder (makeTemporaryFolder (name)) {}

Librarian::~Librarian()
{
    // Ends a librarian that is still running when the test leaves, including after a failed
    // ASSERT.
    stop();
}

void Librarian::storePreferences (const juce::String& entries)
{
    // The subfolder has to exist before replaceWithText can create the file.
    preferencesFile (configFolder).getParentDirectory().createDirectory();
    preferencesFile (configFolder)
        .replaceWithText ("<PreferencesData><AutoReceive Value=\"0\"/><MidiPortAutoScan Value=\"0\"/>" + entries +
                          "</PreferencesData>");
}

juce::String Librarian::start (const juce::String& lang, const juce::StringArray& arguments)
{
    // Preferences that a test stored before start are kept; otherwise the defaults are written
    // with no extra entries.
    if (!preferencesFile (configFolder).existsAsFile())
        storePreferences ({});
    runProgram ({ getBuiltProgram ("tarnombi-close-window").getFullPathName(), "--prepare" });

    // The current values are saved so they can be restored right after the launch. The child takes
    // the environment as it stands when process.start runs.
    const auto savedConfig = juce::SystemStats::getEnvironmentVariable ("XDG_CONFIG_HOME", {});
    const auto savedLang = juce::SystemStats::getEnvironmentVariable ("LANG", {});
    ::setenv ("XDG_CONFIG_HOME", configFolder.getFullPathName().toRawUTF8(), 1);
    ::setenv ("LANG", lang.toRawUTF8(), 1);
    // Any of these would override LANG in the child, so clearing them lets lang alone choose the
    // language. They are not restored afterwards.
    for (const auto* name : { "LANGUAGE", "LC_ALL", "LC_MESSAGES" })
        ::unsetenv (name);

    // Each launch writes its own log, named by the counter: the second start writes
    // librarian-2.log.
    juce::StringArray command { getBuiltProgram ("tarnombi-librarian").getFullPathName() };
    command.addArray (arguments);
    const auto started =
        process.start (command, configFolder.getChildFile ("librarian-" + juce::String (++launches) + ".log"));

    ::setenv ("XDG_CONFIG_HOME", savedConfig.toRawUTF8(), 1);
    ::setenv ("LANG", savedLang.toRawUTF8(), 1);
    // The environment has already been restored at this point. An empty id tells the caller that
    // the launch failed.
    if (!started)
        return {};
    // Only windows of this child whose title starts with the main window's prefix count.
    return waitForWindow ("^TarnOMBI Sound Librarian - ", 15000, (int) process.getPid());
}

int Librarian::closeWindow (const juce::String& id)
{
    // -1 stands for not yet exited. The close request is repeated until waitForExit reports a
    // status or five tries of 3 s each have passed.
    int status = -1;
    for (int attempt = 0; attempt < 5 && status < 0; ++attempt)
    {
        runProgram ({ getBuiltProgram ("tarnombi-close-window").getFullPathName(), id });
        status = process.waitForExit (3000);
    }
    return status;
}

int Librarian::closeWindowWithoutSaving (const juce::String& id)
{
    // A window that has only just appeared may miss the first request, as it may miss a click.
    for (int attempt = 0; attempt < 5 && process.isRunning(); ++attempt)
    {
        // Each round sends a close request, then watches for up to 5 s for either the process
        // ending or a Confirm box belonging to this pid.
        runProgram ({ getBuiltProgram ("tarnombi-close-window").getFullPathName(), id });
        juce::String prompt;
        const auto answered = runMessageLoopUntil (
            [&]
            {
                if (!process.isRunning())
                    return true;
                // Indexing an empty StringArray gives an empty string, so prompt stays empty while
                // no box is shown.
                prompt = findWindows ("^Confirm$", (int) process.getPid())[0];
                return prompt.isNotEmpty();
            },
            5000);
        // If the process ended without asking, the loop stops on isRunning. If nothing happened at
        // all, the request is sent again.
        if (answered && prompt.isNotEmpty())
        {
            clickButton (prompt, 120 + 44); // No
            break;
        }
    }
    // This runs whether or not a prompt was answered, so a librarian that quit without asking
    // still gives its status.
    return process.waitForExit (10000);
}

void Librarian::stop()
{
    // Guarded on isRunning, so calling stop again, or after the process has exited, does nothing.
    if (process.isRunning())
        process.stop();
}

std::unique_ptr<juce::XmlElement> Librarian::readPreferences() const
{
    // Null when the file is missing or is not valid XML; the tests assert on null before reading
    // any value.
    return juce::XmlDocument::parse (preferencesFile (configFolder));
}

int countProgramRequests (const juce::File& log)
{
    juce::StringArray lines;
    log.readLines (lines);
    int count = 0;
    int previous = -1;
    for (const auto& line : lines)
    {
        // Only the lines the emulator logged as incoming are used. The text after the first space
        // is parsed as hex bytes.
        if (!line.startsWith ("in "))
            continue;
        const auto bytes = fromHex (line.fromFirstOccurrenceOf (" ", false, false).toStdString());
        // Each line is decoded as a message for the TarnOMBI family. Anything other than a program
        // dump request is skipped and leaves previous unchanged.
        const auto info =
            x38200_midi::MidiMessageAnalyzer (x38200_midi::TarnOMBIFamilyID).analyze (bytes.data(), (int) bytes.size());
        if (info.type != x38200_midi::ProgramDataDumpRequest)
            continue;
        // A request that repeats the program just before it is not counted, and previous starts at
        // -1 so the first request always counts. For example, programs 0, 1, 1, 2 count 3, and 0,
        // 1, 0 also count 3.
        if (info.value != previous)
            ++count;
        previous = info.value;
    }
    return count;
}

Emulator::Emulator (const juce::StringArray& options, const juce::String& nameToUse)
{
    // The static counter gives every unnamed emulator in the test program a different name.
    static int number = 0;
    name = nameToUse.isNotEmpty() ? nameToUse : "Window Emulator " + juce::String (++number);
    // Each emulator logs into a fresh folder, so a count covers only this emulator's messages.
    log = makeTemporaryFolder ("emulator").getChildFile ("emulator.log");
    juce::StringArray command { getBuiltProgram ("tarnombi-emulator").getFullPathName(),
                                "--api",
                                "jack",
                                "--name",
                                name,
                                "--log",
                                log.getFullPathName() };
    command.addArray (options);
    // ready is false when the program fails to start or does not print ready within 15 s.
    ready = startProcess (process, command) && waitForOutput (process, "ready", 15000);
}

Emulator::~Emulator()
{
    // The tests rely on this to unplug the instrument, for example through emulator.reset().
    stopProcess (process);
}

Lamp lampOf (const juce::String& window)
{
    // The lamp sits left of the header's display: its centre is 145 pixels left of the window's
    // centre, 48 below the window's top (under the menu bar).
    const auto file = makeTemporaryFolder ("lamp").getChildFile ("window.png");
    // Only this window is grabbed, so the coordinates below are relative to the window's picture.
    runProgram ({ "/usr/bin/import", "-window", window, file.getFullPathName() }, 20000);
    const auto image = juce::ImageFileFormat::loadFrom (file);
    if (!image.isValid())
        return Lamp::unknown;
    // For a window 1110 pixels wide, the sampled centre is at x 410, y 48.
    const int cx = image.getWidth() / 2 - 145;
    const int cy = 48;
    int green = 0, bright = 0;
    // A 7 by 7 square of 49 pixels around the centre is sampled.
    for (int y = cy - 3; y <= cy + 3; ++y)
    {
        for (int x = cx - 3; x <= cx + 3; ++x)
        {
            const auto colour = image.getPixelAt (x, y);
            // A pixel counts as green when its green value is above 150 and more than 40 above its
            // red value.
            green += colour.getGreen() > 150 && colour.getGreen() > colour.getRed() + 40 ? 1 : 0;
            bright += colour.getBrightness() > 0.45f ? 1 : 0;
        }
    }
    // More than 10 green pixels out of 49 means lit. No bright pixel at all means dark. Anything
    // in between is unknown, so waitForLamp keeps polling.
    if (green > 10)
        return Lamp::lit;
    return bright == 0 ? Lamp::dark : Lamp::unknown;
}

bool waitForLamp (const juce::String& window, Lamp state, int timeoutMs)
{
    return runMessageLoopUntil ([&] { return lampOf (window) == state; }, timeoutMs);
}

void screenshotWithLampTip (const juce::String& window, const juce::String& name)
{
    const auto bounds = geometryOf (window);
    // This is the point lampOf samples, 145 pixels left of the window's centre and 48 below its
    // top, here in screen coordinates.
    readXdotool (
        { "mousemove", "--sync", juce::String (bounds.getCentreX() - 145), juce::String (bounds.getY() + 48) });
    runMessageLoopFor (1500);
    screenshot (name);
    // Moves the pointer off the lamp, to near the bottom centre, so the tip does not stay in later
    // pictures.
    readXdotool ({ "mousemove", "--sync", juce::String (bounds.getCentreX()), juce::String (bounds.getBottom() - 40) });
}
} // namespace tarnombi::test
