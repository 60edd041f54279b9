// The real librarian under Xvfb, driven with xdotool as a user would: where the window opens,
// its title in both languages, shortcut keys, the save prompt, the clipboard as other programs
// see it, and screenshots of the File menu.

#include "LibrarianProcess.h"

#include "support/JackTestServer.h"
#include "support/MidiTestSupport.h"

#include "common/CPXRClipboard.h"
#include "data/ProgramData.h"
#include "file/LibraryFiles.h"
#include "midi/SysExMessages.h"
#include "support/Process.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <juce_graphics/juce_graphics.h>

#include <csignal>
#include <iostream>

using namespace tarnombi::test;

namespace
{
// Every main window title starts with this prefix. The tests add the library name, and an asterisk
// when the library has been edited.
const juce::String english = "TarnOMBI Sound Librarian - ";
// The untitled library's name as the Japanese librarian shows it, built from UTF-8 bytes.
const juce::String untitledJapanese =
    juce::String::fromUTF8 ("\xe5\x90\x8d\xe7\xa7\xb0\xe6\x9c\xaa\xe8\xa8\xad\xe5\xae\x9a");

int storedValue (const juce::XmlElement& preferences, const char* key)
{
    const auto* element = preferences.getChildByName (key);
    // -12345 marks a missing key or attribute. No stored bound has that value, so a missing entry
    // fails the comparison visibly.
    return element != nullptr ? element->getIntAttribute ("Value", -12345) : -12345;
}
} // namespace

// Every test is skipped when there is no X display. When a test fails, a picture of the whole
// screen, named after the test, is kept in the output folder.
class LibrarianWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!haveDisplay())
            GTEST_SKIP() << "needs an X display (scripts/test starts Xvfb)";
    }

    void TearDown() override
    {
        // The picture's name is the failing test's, for example failed-StoredBoundsAsATable.
        if (HasFailure())
            screenshot (juce::String ("failed-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    }
};

// A new settings folder holds no bounds, so the window opens 1110 wide, centred on a 1600 by 1200
// screen within 2 pixels.
TEST_F (LibrarianWindow, FirstLaunchOpensCentredAndTheNextReopensWhereItWas)
{
    Librarian librarian ("first-launch");
    auto id = librarian.start();
    ASSERT_TRUE (id.isNotEmpty()) << librarian.process.readOutput();
    EXPECT_EQ (titleOf (id), english + "Untitled");

    const auto first = geometryOf (id);
    EXPECT_EQ (first.getWidth(), 1110);
    EXPECT_NEAR (first.getCentreX(), 1600 / 2, 2);
    EXPECT_NEAR (first.getCentreY(), 1200 / 2, 2);

    // Closing stores the bounds, and the four stored values must equal what the X server reported.
    EXPECT_EQ (librarian.closeWindow (id), 0);
    const auto stored = librarian.readPreferences();
    ASSERT_NE (stored, nullptr);
    const char* keys[] = { "MainWindowPositionX", "MainWindowPositionY", "MainWindowWidth", "MainWindowHeight" };
    const int values[] = { first.getX(), first.getY(), first.getWidth(), first.getHeight() };
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (storedValue (*stored, keys[i]), values[i]) << keys[i];

    // A second start with the same folder must reopen the window at exactly the stored rectangle.
    // A close with nothing moved must leave the stored values as they were.
    id = librarian.start();
    ASSERT_TRUE (id.isNotEmpty());
    EXPECT_EQ (geometryOf (id), first);
    EXPECT_EQ (librarian.closeWindow (id), 0);
    const auto again = librarian.readPreferences();
    ASSERT_NE (again, nullptr);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (storedValue (*again, keys[i]), values[i]) << keys[i] << " unchanged";
}

// Each case stores bounds in a new settings folder. A width of 50 comes back as 100 with the
// position kept. A position of 9000 replaces the window with a centred one of the stored size.
TEST_F (LibrarianWindow, StoredBoundsAsATable)
{
    struct Case
    {
        const char* what;
        int x, y, w, h;
        juce::Rectangle<int> expected; // x or y -1: centred
    } cases[] = {
        { "a stored width of 50", 100, 120, 50, 500, { 100, 120, 100, 500 } },
        { "far off-screen", 9000, 9000, 900, 500, { -1, -1, 900, 500 } },
    };
    for (const auto& c : cases)
    {
        Librarian librarian ("stored-bounds");
        librarian.storePreferences ("<MainWindowPositionX Value=\"" + juce::String (c.x) +
                                    "\"/><MainWindowPositionY Value=\"" + juce::String (c.y) +
                                    "\"/><MainWindowWidth Value=\"" + juce::String (c.w) +
                                    "\"/><MainWindowHeight Value=\"" + juce::String (c.h) + "\"/>");
        const auto id = librarian.start();
        ASSERT_TRUE (id.isNotEmpty()) << c.what;
        const auto bounds = geometryOf (id);
        EXPECT_EQ (bounds.getWidth(), c.expected.getWidth()) << c.what;
        EXPECT_EQ (bounds.getHeight(), c.expected.getHeight()) << c.what;
        // An expected x of -1 selects the centred check, around 800 by 600.
        if (c.expected.getX() < 0)
        {
            EXPECT_NEAR (bounds.getCentreX(), 800, 2) << c.what;
            EXPECT_NEAR (bounds.getCentreY(), 600, 2) << c.what;
        }
        else
        {
            EXPECT_EQ (bounds.getPosition(), c.expected.getPosition()) << c.what;
        }
        EXPECT_EQ (librarian.closeWindow (id), 0);
    }
}

// Each language gets its own librarian. The File menu is opened by a click 50 pixels right of the
// window's left edge and 10 below its top.
TEST_F (LibrarianWindow, TheFileMenuInBothLanguages)
{
    struct Case
    {
        const char* lang;
        juce::String title;
        const char* screenshotName;
    } cases[] = {
        { "en_US.UTF-8", english + "Untitled", "file-menu-en" },
        { "ja_JP.UTF-8", english + untitledJapanese, "file-menu-ja" },
    };
    for (const auto& c : cases)
    {
        Librarian librarian ("file-menu");
        const auto id = librarian.start (c.lang);
        ASSERT_TRUE (id.isNotEmpty()) << c.lang;
        EXPECT_EQ (titleOf (id), c.title) << c.lang;

        const auto bounds = geometryOf (id);
        // mousemove and click are chained in one xdotool call, so the click lands where the
        // pointer was just moved.
        readXdotool (
            { "mousemove", juce::String (bounds.getX() + 50), juce::String (bounds.getY() + 10), "click", "1" });
        // The menu is a window of its own that appears below the bar.
        EXPECT_TRUE (runMessageLoopUntil (
            [&] {
                // A visible window with an empty title is taken as the open menu.
                return readXdotool ({ "search", "--onlyvisible", "--name", "^$" }).isNotEmpty();
            },
            3000))
            << c.lang << ": the menu opens";
        const auto shot = screenshot (c.screenshotName);
        EXPECT_TRUE (shot.existsAsFile());
        readXdotool ({ "key", "Escape" });
        EXPECT_EQ (librarian.closeWindow (id), 0);
    }
}

TEST_F (LibrarianWindow, ShortcutKeysAndTheSavePrompt)
{
    Librarian librarian ("keys");
    const auto id = librarian.start();
    ASSERT_TRUE (id.isNotEmpty());
    const auto untitled = english + "Untitled";

    // Program 1 is selected at start: Cut edits the library, Undo and Redo go back and forth.
    pressKeys (id, "ctrl+x");
    // An asterisk after the name marks an edited library. Each key press is followed by a wait for
    // the title instead of a fixed delay.
    EXPECT_TRUE (waitForTitle (id, untitled + "*"));
    pressKeys (id, "ctrl+z");
    EXPECT_TRUE (waitForTitle (id, untitled));
    pressKeys (id, "ctrl+shift+z");
    EXPECT_TRUE (waitForTitle (id, untitled + "*"));

    // New on an edited library asks first; Escape is Cancel and keeps everything.
    pressKeys (id, "ctrl+n");
    const auto prompt = waitForWindow ("^Confirm$");
    ASSERT_TRUE (prompt.isNotEmpty());
    screenshot ("save-prompt");
    pressKeys (prompt, "Escape");
    EXPECT_TRUE (waitForNoWindow ("^Confirm$"));
    EXPECT_EQ (titleOf (id), untitled + "*");

    // A library handed over by a second launch asks first too; while that box shows, shortcut
    // keys do nothing; Cancel keeps the edited library.
    const auto missing = librarian.configFolder.getChildFile ("no such.tolib");
    // A second launch with a file path hands it to the running librarian. runProgram blocks until
    // that second process ends, for at most 20 s.
    runProgram ({ getBuiltProgram ("tarnombi-librarian").getFullPathName(), missing.getFullPathName() }, 20000);
    const auto box = waitForWindow ("^Confirm$");
    ASSERT_TRUE (box.isNotEmpty());
    // Undo and New are pressed while the box shows. Exactly one Confirm box and an unchanged title
    // afterwards show that neither took effect.
    pressKeys (id, "ctrl+z");
    pressKeys (id, "ctrl+n");
    EXPECT_EQ (findWindows ("^Confirm$").size(), 1);
    pressKeys (box, "Escape");
    EXPECT_TRUE (waitForNoWindow ("^Confirm$"));
    // Cancel must not go on to open the missing file, which would show an Error box.
    EXPECT_TRUE (findWindows ("^Error$").isEmpty());
    EXPECT_EQ (titleOf (id), untitled + "*");
    EXPECT_TRUE (librarian.process.isRunning());

    // Quit through the close button: the prompt shows; No quits without saving.
    runProgram ({ getBuiltProgram ("tarnombi-close-window").getFullPathName(), id });
    const auto quitPrompt = waitForWindow ("^Confirm$");
    ASSERT_TRUE (quitPrompt.isNotEmpty());
    // No sits 164 pixels from the box's left edge.
    clickButton (quitPrompt, 120 + 44); // No
    EXPECT_EQ (librarian.process.waitForExit (10000), 0);
}

// Once, the desktop's own file dialog (zenity), driven as a user drives it: a typed name and
// Enter save the library under that name with the librarian's extension.
TEST_F (LibrarianWindow, TheDesktopsFileDialogSavesUnderTheTypedName)
{
    if (!juce::File ("/usr/bin/zenity").existsAsFile())
        GTEST_SKIP() << "zenity is not installed (scripts/test installs it)";
    // The dialog saves into the home folder, so a file left by an earlier run is removed first,
    // and the new one is removed at the end.
    const auto saved = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("Live Set.tolib");
    saved.deleteFile();
    Librarian librarian ("zenity");
    const auto id = librarian.start();
    ASSERT_TRUE (id.isNotEmpty());

    pressKeys (id, "ctrl+shift+s");
    const auto dialog = waitForWindow ("^Save library file$", 20000);
    ASSERT_TRUE (dialog.isNotEmpty());
    readXdotool ({ "windowfocus", "--sync", dialog });
    // ctrl+a selects the proposed name so the typing replaces it. --delay 30 sends one key every
    // 30 ms.
    readXdotool ({ "key", "--clearmodifiers", "ctrl+a" });
    readXdotool ({ "type", "--delay", "30", "Live Set" });
    screenshot ("desktop-file-dialog");
    readXdotool ({ "key", "Return" });

    // A title that reads Live Set.tolib shows that the extension was added to the typed name.
    EXPECT_TRUE (waitForTitle (id, english + "Live Set.tolib", 20000)) << titleOf (id);
    EXPECT_TRUE (saved.existsAsFile());
    saved.deleteFile();
}

TEST_F (LibrarianWindow, TheClipboardAsOtherProgramsSeeIt)
{
    Librarian librarian ("clipboard");
    const auto id = librarian.start();
    ASSERT_TRUE (id.isNotEmpty());

    // Program 1 is selected at start, so Copy puts that program on the clipboard.
    pressKeys (id, "ctrl+c");
    juce::String copied;
    EXPECT_TRUE (runMessageLoopUntil (
        [&]
        {
            // xclip -o reads the clipboard as any other program would, and the read is repeated
            // until the prefix appears.
            copied = runProgram ({ "/usr/bin/xclip", "-o", "-selection", "clipboard" }, 5000).output;
            return copied.startsWith ("x38200_ProgramData:");
        }))
        << "the copied program reaches the clipboard";
    EXPECT_TRUE (copied.startsWith ("x38200_ProgramData:")) << copied.substring (0, 60);

    // An item that another program put there pastes into the selected program.
    x38200_data::ProgramData program;
    program.rawData.bytes[0] = 'Z';
    // updateMD5 runs after the bytes change, as it does in makeNamedLibrary.
    program.updateMD5();
    const auto item = librarian.configFolder.getChildFile ("item.txt");
    // The item is encoded with the x38200_ProgramData type, the prefix the librarian's own copy
    // began with.
    item.replaceWithText (CPXRClipboard::encode ("x38200_ProgramData", program.getSerializedData().getBlock()));
    Process owner; // xclip serves the selection until it ends
    // -quiet keeps xclip in the foreground, so the item stays on the clipboard until owner.stop.
    ASSERT_TRUE (owner.start ({ "/usr/bin/xclip", "-i", "-selection", "clipboard", "-quiet", item.getFullPathName() },
                              librarian.configFolder.getChildFile ("xclip.log")));
    ASSERT_TRUE (runMessageLoopUntil (
        [&]
        {
            return runProgram ({ "/usr/bin/xclip", "-o", "-selection", "clipboard" }, 5000)
                .output.startsWith ("x38200_ProgramData:");
        }))
        << "the other program's item is on the clipboard";
    pressKeys (id, "ctrl+v");
    // Paste replaces the selected program, which marks the library as edited.
    EXPECT_TRUE (waitForTitle (id, english + "Untitled*"));
    owner.stop();
}

// One JACK server serves the whole suite. TARNOMBI_MIDI_API is set so every librarian started in
// the suite inherits it.
class LibrarianWithInstrument : public LibrarianWindow
{
protected:
    static void SetUpTestSuite()
    {
        jack = new JackTestServer();
        ::setenv ("TARNOMBI_MIDI_API", "jack", 1);
    }

    static void TearDownTestSuite()
    {
        ::unsetenv ("TARNOMBI_MIDI_API");
        delete jack;
        jack = nullptr;
    }

    void SetUp() override
    {
        LibrarianWindow::SetUp();
        // When the JACK server could not start, the test is skipped and reports why instead of
        // failing.
        if (!jack->isAvailable())
            GTEST_SKIP() << "no JACK server: " << jack->getProblem();
    }

    static JackTestServer* jack;
};

JackTestServer* LibrarianWithInstrument::jack = nullptr;

TEST_F (LibrarianWithInstrument, TheLibraryIsReceivedAfterTheScanUnlessAFileWasOpened)
{
    // The library file is written before the cases so that one case can open it at start.
    const auto libraryFile = makeTemporaryFolder ("startup").getChildFile ("Mine.tolib");
    {
        x38200_data::LibraryData library;
        library.initialize();
        ASSERT_EQ (x38200_file::LibraryFileWriter (library).writeToFile (libraryFile), 0);
    }
    const auto presetFile = juce::File (TARNOMBI_SOURCE_DIR).getChildFile ("resources/embedded/FactoryPreset.topreset");

    struct Case
    {
        const char* what;
        juce::String preferences; // besides the automatic receive and scan, which are on
        juce::StringArray arguments;
        bool manualPorts;
        bool received;
    } cases[] = {
        { "nothing named", {}, {}, false, true },
        { "a library file named", {}, { libraryFile.getFullPathName() }, false, false },
        { "a preset file named", {}, { presetFile.getFullPathName() }, false, true },
        { "automatic receive off", "<AutoReceive Value=\"0\"/>", {}, false, false },
        { "no scan, the emulator's ports chosen", "<MidiPortAutoScan Value=\"0\"/>", {}, true, true },
    };
    for (const auto& c : cases)
    {
        Emulator emulator;
        ASSERT_TRUE (emulator.ready) << emulator.process.readOutput();
        Librarian librarian ("startup-receive");
        auto preferences = c.preferences;
        // Automatic receive and scan are turned on unless the case's preferences set them.
        if (!preferences.contains ("AutoReceive"))
            preferences << "<AutoReceive Value=\"1\"/>";
        if (!preferences.contains ("MidiPortAutoScan"))
            preferences << "<MidiPortAutoScan Value=\"1\"/>";
        // The emulator's Out port feeds the librarian's input and its In port takes the
        // librarian's output.
        if (c.manualPorts)
            preferences << "<MidiInPort Value=\"" << emulator.name << " Out - MIDI\"/><MidiOutPort Value=\""
                        << emulator.name << " In - MIDI\"/>";
        // The file is written directly because storePreferences would add entries that turn both
        // features off.
        preferencesFile (librarian.configFolder).getParentDirectory().createDirectory();
        preferencesFile (librarian.configFolder)
            .replaceWithText ("<PreferencesData>" + preferences + "</PreferencesData>");

        const auto id = librarian.start ("en_US.UTF-8", c.arguments);
        ASSERT_TRUE (id.isNotEmpty()) << c.what;
        if (c.received)
        {
            // A received library marks the window as edited, which shows that the receive
            // finished.
            EXPECT_TRUE (runMessageLoopUntil ([&] { return titleOf (id).endsWith ("*"); }, 60000))
                << c.what << ": " << titleOf (id);
            // The emulator writes its log from a thread of its own: wait for the last lines.
            EXPECT_TRUE (runMessageLoopUntil ([&] { return countProgramRequests (emulator.log) >= 300; }, 10000))
                << c.what << ": the emulator logs every program's request";
            // Exactly 300: one request per program, with repeats not counted.
            EXPECT_EQ (countProgramRequests (emulator.log), 300) << c.what;
        }
        else
        {
            // Nothing to wait for but the absence of a request: give the scan its time.
            runMessageLoopFor (4000);
            EXPECT_EQ (countProgramRequests (emulator.log), 0) << c.what;
            EXPECT_FALSE (titleOf (id).endsWith ("*")) << c.what;
        }
        // stop is used instead of closing, because the edited library would otherwise ask about
        // saving.
        librarian.stop();
    }
}

TEST_F (LibrarianWithInstrument, CloseAndTerminateDuringAReceiveLetItFinish)
{
    // The --delay-ms option keeps the receive running long enough for the close request and the
    // signal to arrive in the middle of it.
    Emulator emulator ({ "--delay-ms", "10" });
    ASSERT_TRUE (emulator.ready) << emulator.process.readOutput();
    Librarian librarian ("slow-receive");
    preferencesFile (librarian.configFolder).getParentDirectory().createDirectory();
    // The emulator's ports chosen, no scan: the test starts the receives itself.
    preferencesFile (librarian.configFolder)
        .replaceWithText (
            "<PreferencesData><AutoReceive Value=\"0\"/><MidiPortAutoScan Value=\"0\"/><MidiInPort Value=\"" +
            emulator.name + " Out - MIDI\"/><MidiOutPort Value=\"" + emulator.name +
            " In - MIDI\"/></PreferencesData>");
    const auto id = librarian.start();
    ASSERT_TRUE (id.isNotEmpty());
    pressKeys (id, "ctrl+l");

    // The close button while the transfer's dialog shows: nothing happens.
    ASSERT_TRUE (runMessageLoopUntil ([&] { return countProgramRequests (emulator.log) > 5; }, 30000));
    runProgram ({ getBuiltProgram ("tarnombi-close-window").getFullPathName(), id });
    EXPECT_TRUE (runMessageLoopUntil ([&] { return titleOf (id).endsWith ("*"); }, 60000)) << titleOf (id);
    EXPECT_TRUE (runMessageLoopUntil ([&] { return countProgramRequests (emulator.log) >= 300; }, 10000))
        << "the emulator logs every program's request";
    // All 300 programs were still requested, the librarian is still running, and no Confirm box
    // appeared.
    EXPECT_EQ (countProgramRequests (emulator.log), 300);
    EXPECT_TRUE (librarian.process.isRunning());
    EXPECT_TRUE (findWindows ("^Confirm$").isEmpty());

    // Receive again with Ctrl+L; SIGTERM during it waits for the end, then asks.
    pressKeys (id, "ctrl+l");
    // Counts add up over the whole log, so more than 305 means the second receive is past its
    // fifth program.
    ASSERT_TRUE (runMessageLoopUntil ([&] { return countProgramRequests (emulator.log) > 305; }, 30000));
    // 600 requests by the time the prompt shows means the prompt waited for the receive to end.
    librarian.process.signal (SIGTERM);
    const auto prompt = waitForWindow ("^Confirm$", 60000);
    ASSERT_TRUE (prompt.isNotEmpty());
    EXPECT_TRUE (runMessageLoopUntil ([&] { return countProgramRequests (emulator.log) >= 600; }, 10000))
        << "the emulator logs every program's request of the second receive";
    EXPECT_EQ (countProgramRequests (emulator.log), 600);
    EXPECT_TRUE (librarian.process.isRunning());
    // Cancel sits 356 pixels from the box's left edge.
    clickButton (prompt, 356); // Cancel: the librarian keeps running
    const auto answered = waitForNoWindow ("^Confirm$", 5000);
    // A picture is kept when the box stays open, to show what it looked like.
    if (!answered)
        screenshot ("quit-prompt-not-answered");
    EXPECT_TRUE (answered);
    EXPECT_TRUE (librarian.process.isRunning());

    // Once more, and No quits: the prompt that waited for the transfer ends the librarian.
    pressKeys (id, "ctrl+l");
    // The third receive is under way once the count passes 605.
    ASSERT_TRUE (runMessageLoopUntil ([&] { return countProgramRequests (emulator.log) > 605; }, 30000));
    librarian.process.signal (SIGTERM);
    const auto again = waitForWindow ("^Confirm$", 60000);
    ASSERT_TRUE (again.isNotEmpty());
    clickButton (again, 120 + 44); // No
    EXPECT_EQ (librarian.process.waitForExit (10000), 0);
}

// The librarian started before the instrument: the lamp is dark and nothing fails; the instrument
// plugged in (the emulator started) is found by its answer, whatever its ports are called, the
// lamp lights and the start-up receive runs; unplugged during a receive, the receive ends with
// its time-out and the lamp goes dark; plugged in again, it is found again.
TEST_F (LibrarianWithInstrument, TheInstrumentIsFoundWhenItIsPluggedIn)
{
    struct Case
    {
        const char* lang;
        juce::String emulatorName;
        juce::String receiveTitle;
        const char* shots;
    } cases[] = {
        { "en_US.UTF-8", "TarnOMBI Emulator", "^Receive Library Data$", "hotplug-en" },
        { "ja_JP.UTF-8", "Studio Rack 7", "^" + juce::String::fromUTF8 ("ライブラリデータを受信") + "$", "hotplug-ja" },
    };
    for (const auto& c : cases)
    {
        Librarian librarian ("hotplug");
        preferencesFile (librarian.configFolder).getParentDirectory().createDirectory();
        preferencesFile (librarian.configFolder)
            .replaceWithText ("<PreferencesData><AutoReceive Value=\"1\"/><MidiPortAutoScan Value=\"1\"/>"
                              "</PreferencesData>");
        const auto id = librarian.start (c.lang);
        ASSERT_TRUE (id.isNotEmpty()) << c.lang;

        // The start-up scan finds nothing (it waits 1.5 s for an answer): no receive, no error.
        runMessageLoopFor (3000);
        EXPECT_EQ (lampOf (id), Lamp::dark) << c.lang;
        EXPECT_FALSE (titleOf (id).endsWith ("*")) << c.lang;
        EXPECT_TRUE (findWindows (c.receiveTitle).isEmpty()) << c.lang << ": no receive without the instrument";
        screenshotWithLampTip (id, juce::String (c.shots) + "-1-not-connected");

        // Plugged in: found, lit, and the start-up receive runs.
        auto emulator = std::make_unique<Emulator> (juce::StringArray { "--delay-ms", "5" }, c.emulatorName);
        ASSERT_TRUE (emulator->ready) << emulator->process.readOutput();
        // The time until the lamp lights is only printed; the limit checked is waitForLamp's 15 s.
        const auto pluggedIn = juce::Time::getMillisecondCounter();
        EXPECT_TRUE (waitForLamp (id, Lamp::lit)) << c.lang;
        std::cout << c.lang << ": lit " << (juce::Time::getMillisecondCounter() - pluggedIn)
                  << " ms after the emulator was ready" << std::endl;
        EXPECT_TRUE (runMessageLoopUntil ([&] { return titleOf (id).endsWith ("*"); }, 60000))
            << c.lang << ": the start-up receive ran";
        EXPECT_TRUE (runMessageLoopUntil ([&] { return countProgramRequests (emulator->log) >= 300; }, 10000));
        screenshotWithLampTip (id, juce::String (c.shots) + "-2-connected");

        // Unplugged during a receive: it ends at once with its time-out, the lamp goes dark.
        pressKeys (id, "ctrl+l");
        // The start-up receive already logged 300, so more than 320 is the twentieth program of
        // this receive.
        ASSERT_TRUE (runMessageLoopUntil ([&] { return countProgramRequests (emulator->log) > 320; }, 30000));
        const auto dialog = waitForWindow (c.receiveTitle, 5000);
        ASSERT_TRUE (dialog.isNotEmpty()) << c.lang;
        const auto unplugged = juce::Time::getMillisecondCounter();
        // Destroying the emulator stops its process, which unplugs the instrument.
        emulator.reset();
        EXPECT_TRUE (waitForLamp (id, Lamp::dark)) << c.lang;
        std::cout << c.lang << ": dark " << (juce::Time::getMillisecondCounter() - unplugged)
                  << " ms after the emulator ended" << std::endl;
        runMessageLoopFor (500);
        screenshot (juce::String (c.shots) + "-3-unplugged-during-a-receive");
        // The dialog stays open, now showing the result, until Return dismisses it.
        EXPECT_EQ (findWindows (c.receiveTitle).size(), 1) << c.lang << ": the dialog shows the result";
        pressKeys (dialog, "Return");
        EXPECT_TRUE (waitForNoWindow (c.receiveTitle)) << c.lang;
        EXPECT_TRUE (titleOf (id).endsWith ("*"));

        // Plugged in again: found again.
        emulator = std::make_unique<Emulator> (juce::StringArray {}, c.emulatorName);
        ASSERT_TRUE (emulator->ready);
        EXPECT_TRUE (waitForLamp (id, Lamp::lit)) << c.lang << ": found again";
        // No receive dialog appears, so finding the instrument again does not repeat the start-up
        // receive.
        EXPECT_TRUE (findWindows (c.receiveTitle).isEmpty()) << c.lang << ": the start-up receive runs once";
        librarian.stop();
    }
}

//==============================================================================
namespace
{
// A library whose programs all differ, named "HELD nnn" (or with another prefix).
x38200_data::LibraryData makeNamedLibrary (const char* prefix)
{
    x38200_data::LibraryData library;
    for (int n = 0; n < 300; ++n)
    {
        auto& program = library.getProgramData (n);
        // The first 12 bytes hold the name padded with spaces. For example, n 0 with HELD gives
        // HELD 001 followed by four spaces; n + 1 padded to three digits runs from 001 to 300.
        const auto name = juce::String (prefix) + " " + juce::String (n + 1).paddedLeft ('0', 3) + "    ";
        for (int i = 0; i < 12; ++i)
            program.rawData.bytes[i] = (std::uint8_t) name[i];
        // Bytes 12 to 319 follow (i * 5 + n * 11) & 0x7F, which depends on n and stays below 128.
        // Byte 12 is 60 in program 0 and 71 in program 1.
        for (int i = 12; i < 320; ++i)
            program.rawData.bytes[i] = (std::uint8_t) ((i * 5 + n * 11) & 0x7F);
        program.updateMD5();
    }
    return library;
}

// How many pixels of the screen carry the colour of the marks of what differs from the instrument.
int countDifferenceMarkPixels (const juce::File& shot)
{
    const auto image = juce::ImageFileFormat::loadFrom (shot);
    int count = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if ((image.getPixelAt (x, y).getARGB() & 0xFFFFFF) == 0xFF9F1A)
                ++count;
    return count;
}

// Opens the File menu with the mouse, goes to the TarnOMBI menu with the arrow keys and picks its
// last enabled item (the commands of the comparison end the menu).
void pickLastEnabledItemOfTheInstrumentMenu (const juce::String& window)
{
    const auto bounds = geometryOf (window);
    // The click lands 15 pixels right of the window's left edge and 10 below its top, on the menu
    // bar.
    readXdotool ({ "mousemove", "--sync", juce::String (bounds.getX() + 15), juce::String (bounds.getY() + 10) });
    readXdotool ({ "click", "1" });
    // A failed ASSERT inside this void helper returns only from the helper; the calling test
    // carries on.
    ASSERT_TRUE (runMessageLoopUntil (
        [&] {
            return readXdotool ({ "search", "--onlyvisible", "--name", "^$" }).isNotEmpty();
        },
        3000))
        << "the menu opens";
    // Each key is followed by 200 ms so the menu can follow before the next key.
    for (const auto* key : { "Right", "Right", "Up" })
    {
        readXdotool ({ "key", key });
        runMessageLoopFor (200);
    }
    screenshot ("instrument-menu");
    readXdotool ({ "key", "Return" });
}
} // namespace

TEST_F (LibrarianWithInstrument, CompareMarksWhatDiffersTakesItBackAndARestartShowsTheMarksAtOnce)
{
    const auto folder = makeTemporaryFolder ("compare");
    const auto held = makeNamedLibrary ("HELD");
    auto mine = held;
    // Two programs and a favorite slot of the user's library differ from the instrument.
    mine.getProgramData (1) = makeNamedLibrary ("MINE").getProgramData (1);
    mine.getProgramData (4) = makeNamedLibrary ("MINE").getProgramData (4);
    mine.favoriteData.setFavoriteData (1, 0, 123);
    const auto heldFile = folder.getChildFile ("held.tolib");
    const auto mineFile = folder.getChildFile ("Mine.tolib");
    ASSERT_EQ (x38200_file::LibraryFileWriter (held).writeToFile (heldFile), 0);
    ASSERT_EQ (x38200_file::LibraryFileWriter (mine).writeToFile (mineFile), 0);

    // The emulator starts out holding the held library as the instrument's content.
    Emulator emulator ({ "--library", heldFile.getFullPathName() });
    ASSERT_TRUE (emulator.ready) << emulator.process.readOutput();
    Librarian librarian ("compare");
    // Only the ports are added to storePreferences' defaults, so nothing is received at start.
    librarian.storePreferences ("<MidiInPort Value=\"" + emulator.name + " Out - MIDI\"/><MidiOutPort Value=\"" +
                                emulator.name + " In - MIDI\"/>");
    auto id = librarian.start ("en_US.UTF-8", { mineFile.getFullPathName() });
    ASSERT_TRUE (id.isNotEmpty());
    ASSERT_TRUE (waitForTitle (id, english + "Mine.tolib"));
    EXPECT_EQ (countDifferenceMarkPixels (screenshot ("compare-before-en")), 0) << "nothing is known yet";

    pickLastEnabledItemOfTheInstrumentMenu (id);
    const auto summary = waitForWindow ("^Comparison with the Instrument$", 60000);
    ASSERT_TRUE (summary.isNotEmpty()) << "the summary";
    screenshot ("compare-summary-en");
    // The comparison read all 300 programs from the instrument.
    EXPECT_EQ (countProgramRequests (emulator.log), 300);
    const auto record = librarian.configFolder.getChildFile ("OMBI TarnOMBI Sound Librarian/InstrumentContent.xml");
    // The comparison is stored in the settings folder, and the restart below depends on that file.
    EXPECT_TRUE (record.loadFileAsString().contains ("learnt=\"comparison\"")) << "kept in the settings folder";
    // The summary offers to write or take what differs; its last button, at the right, closes it.
    clickButton (summary, geometryOf (summary).getWidth() - 60); // Close
    ASSERT_TRUE (waitForNoWindow ("^Comparison with the Instrument$"));
    EXPECT_EQ (titleOf (id), english + "Mine.tolib") << "the library and its history are untouched";
    int marks = 0;
    EXPECT_TRUE (runMessageLoopUntil (
        [&] { return (marks = countDifferenceMarkPixels (screenshot ("compare-marks-en"))) > 0; }, 5000));
    EXPECT_EQ (librarian.closeWindow (id), 0);

    // Started again, in Japanese: the marks are there before any transfer.
    id = librarian.start ("ja_JP.UTF-8", { mineFile.getFullPathName() });
    ASSERT_TRUE (id.isNotEmpty());
    int marksAfterRestart = 0;
    EXPECT_TRUE (runMessageLoopUntil (
        [&] { return (marksAfterRestart = countDifferenceMarkPixels (screenshot ("compare-marks-restart-ja"))) > 0; },
        10000));
    EXPECT_GT (marks, 0);

    // Take Differing Programs from the Instrument: one step, and the marks go.
    pickLastEnabledItemOfTheInstrumentMenu (id);
    EXPECT_TRUE (runMessageLoopUntil ([&] { return titleOf (id).endsWith ("*"); }, 10000)) << titleOf (id);
    EXPECT_TRUE (
        runMessageLoopUntil ([&] { return countDifferenceMarkPixels (screenshot ("compare-taken-ja")) == 0; }, 5000));
    // The count is still 300, because taking the programs adds no requests to this emulator's log.
    EXPECT_EQ (countProgramRequests (emulator.log), 300) << "taking reads nothing from the instrument";
    librarian.stop();
}

TEST_F (LibrarianWithInstrument, AWriteThatReadsBackOtherDataNamesTheProgramsMarksThemAndKeepsTheLibrary)
{
    const auto folder = makeTemporaryFolder ("verify");
    const auto mineFile = folder.getChildFile ("Mine.tolib");
    ASSERT_EQ (x38200_file::LibraryFileWriter (makeNamedLibrary ("MINE")).writeToFile (mineFile), 0);

    // A failing memory: programs 12 and 57 are stored with one byte changed.
    Emulator emulator ({ "--alter-writes", "12,57" });
    ASSERT_TRUE (emulator.ready) << emulator.process.readOutput();
    Librarian librarian ("verify");
    // WarnBeforeWriting 0 lets ctrl+t write without asking first.
    librarian.storePreferences ("<WarnBeforeWriting Value=\"0\"/><MidiInPort Value=\"" + emulator.name +
                                " Out - MIDI\"/><MidiOutPort Value=\"" + emulator.name + " In - MIDI\"/>");
    const auto id = librarian.start ("en_US.UTF-8", { mineFile.getFullPathName() });
    ASSERT_TRUE (id.isNotEmpty());
    ASSERT_TRUE (waitForTitle (id, english + "Mine.tolib"));

    pressKeys (id, "ctrl+t"); // Write Library Data
    // Allows up to 60 s for the write and the read-back of every program.
    const auto alert = waitForWindow ("^Verify Writes$", 60000);
    ASSERT_TRUE (alert.isNotEmpty()) << "the alert that names the programs";
    const auto shot = screenshot ("verify-mismatch-en");
    EXPECT_EQ (countProgramRequests (emulator.log), 300) << "every program was read back";
    EXPECT_GT (countDifferenceMarkPixels (shot), 0) << "the two rows are marked";
    EXPECT_EQ (titleOf (id), english + "Mine.tolib") << "the library is unchanged";
    const auto record = librarian.configFolder.getChildFile ("OMBI TarnOMBI Sound Librarian/InstrumentContent.xml");
    EXPECT_TRUE (record.loadFileAsString().contains ("learnt=\"verification\""));
    // OK sits 356 pixels from the alert's left edge.
    clickButton (alert, 356); // OK
    EXPECT_TRUE (waitForNoWindow ("^Verify Writes$"));
    librarian.stop();
}

// A receive that stopped at program 150 (the instrument switched off): the next Ctrl+L, with the
// instrument back, offers to continue; Yes asks only for programs 150 to 300.
TEST_F (LibrarianWithInstrument, AReceiveThatStoppedIsOfferedToContinueInBothLanguages)
{
    struct Case
    {
        const char* lang;
        juce::String dialogTitle;
        const char* screenshotName;
    } cases[] = {
        { "en_US.UTF-8", "Receive Library Data", "continue-offer-en" },
        { "ja_JP.UTF-8",
          juce::CharPointer_UTF8 ("\xe3\x83\xa9\xe3\x82\xa4\xe3\x83\x96\xe3\x83\xa9\xe3\x83\xaa\xe3\x83"
                                  "\x87\xe3\x83\xbc\xe3\x82\xbf\xe3\x82\x92\xe5\x8f\x97\xe4\xbf\xa1"),
          "continue-offer-ja" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.lang);
        // The port name is taken from the language's first two letters, for example Window
        // Emulator Continue en. Both emulators of a case use it, so the stored ports fit each of
        // them.
        const juce::String name = juce::String ("Window Emulator Continue ") + juce::String (c.lang).substring (0, 2);
        Librarian librarian ("continue");
        librarian.storePreferences ("<MidiInPort Value=\"" + name + " Out - MIDI\"/><MidiOutPort Value=\"" + name +
                                    " In - MIDI\"/>");
        const auto id = librarian.start (c.lang);
        ASSERT_TRUE (id.isNotEmpty());
        const auto titlePattern = "^" + c.dialogTitle + "$";
        {
            // The block's end destroys this emulator before the second one under the same name
            // starts.
            Emulator stopping ({ "--stop-after", "149" }, name);
            ASSERT_TRUE (stopping.ready) << stopping.process.readOutput();
            pressKeys (id, "ctrl+l");
            const auto progress = waitForWindow (titlePattern, 15000);
            ASSERT_TRUE (progress.isNotEmpty()) << "the progress dialog";
            // The height during the receive is kept, because the dialog growing taller marks the
            // failure.
            const int heightWhileReceiving = geometryOf (progress).getHeight();
            // At least 150 logged requests means the request for program 150 has been sent.
            ASSERT_TRUE (runMessageLoopUntil ([&] { return countProgramRequests (stopping.log) >= 150; }, 30000));
            // Two waits of 5 s for program 150, then the dialog grows to say why and stays with OK.
            ASSERT_TRUE (
                runMessageLoopUntil ([&] { return geometryOf (progress).getHeight() > heightWhileReceiving; }, 30000))
                << librarian.process.readOutput();
            screenshot (juce::String (c.screenshotName) + "-failed");
            // OK sits 396 pixels from the dialog's left edge.
            clickButton (progress, 396); // OK
            ASSERT_TRUE (waitForNoWindow (titlePattern, 15000));
            EXPECT_FALSE (titleOf (id).endsWith ("*")) << "the stopped receive changes nothing";
        }

        Emulator back ({}, name);
        ASSERT_TRUE (back.ready) << back.process.readOutput();
        pressKeys (id, "ctrl+l");
        const auto offer = waitForWindow (titlePattern, 15000);
        ASSERT_TRUE (offer.isNotEmpty()) << "the offer to continue\n" << librarian.process.readOutput();
        screenshot (c.screenshotName);
        clickButton (offer, 356); // Yes
        EXPECT_TRUE (runMessageLoopUntil ([&] { return titleOf (id).endsWith ("*"); }, 60000)) << titleOf (id);
        // 151 counts programs 150 to 300 inclusive.
        EXPECT_EQ (countProgramRequests (back.log), 151) << "programs 150 to 300 only";
        // The edited library makes closing ask about saving, so the process does not end and
        // closeWindow returns -1. stop then ends it.
        EXPECT_EQ (librarian.closeWindow (id), -1);
        librarian.stop();
    }
}
