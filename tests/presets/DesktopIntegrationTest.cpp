#include "data/ProgramData.h"
#include "file/LibraryFiles.h"
#include "support/Process.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>

using namespace tarnombi::test;

namespace
{
// The program of that name on the PATH, as a shell would find it.
juce::String which (const juce::String& name)
{
    for (const auto& folder :
         juce::StringArray::fromTokens (juce::SystemStats::getEnvironmentVariable ("PATH", "/usr/bin:/bin"), ":", {}))
        if (const auto file = juce::File (folder).getChildFile (name); folder.isNotEmpty() && file.existsAsFile())
            return file.getFullPathName();
    return name;
}

bool haveProgram (const juce::String& name)
{
    return juce::File::isAbsolutePath (which (name));
}

juce::String run (const juce::StringArray& command, int timeoutMs = 60000)
{
    const auto result = runProgram (command, timeoutMs);
    EXPECT_EQ (result.exitStatus, 0) << command.joinIntoString (" ") << "\n" << result.output;
    return result.output;
}

// Installs the build into a private prefix whose share folder is XDG_DATA_HOME, as a user
// does with "cmake --install build --prefix ~/.local", and registers the types there.
class DesktopIntegration : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        prefix = makeTemporaryFolder ("desktop-install").getChildFile (".local");
        dataHome = prefix.getChildFile ("share");
        ::setenv ("XDG_DATA_HOME", dataHome.getFullPathName().toRawUTF8(), 1);
        ::setenv ("XDG_DATA_DIRS", "/usr/local/share:/usr/share", 1);
        // The desktop lists an application only when the program of its Exec line is on the
        // PATH, and starts "tarnombi-librarian %F" from there on a double click.
        const auto path = prefix.getChildFile ("bin").getFullPathName() + ":" +
                          juce::SystemStats::getEnvironmentVariable ("PATH", "/usr/bin:/bin");
        ::setenv ("PATH", path.toRawUTF8(), 1);
        installOutput = runProgram (
            { which ("cmake"), "--install", TARNOMBI_BINARY_DIR, "--prefix", prefix.getFullPathName() }, 120000);
        if (installOutput.exitStatus == 0)
        {
            runProgram ({ which ("update-mime-database"), dataHome.getChildFile ("mime").getFullPathName() });
            runProgram (
                { which ("update-desktop-database"), dataHome.getChildFile ("applications").getFullPathName() });
        }
    }

    void SetUp() override { ASSERT_EQ (installOutput.exitStatus, 0) << installOutput.output; }

    static inline juce::File prefix, dataHome;
    static inline RunResult installOutput;
};

juce::String contentType (const juce::File& file)
{
    const auto output = run ({ which ("gio"), "info", "--attributes=standard::content-type", file.getFullPathName() });
    for (const auto& line : juce::StringArray::fromLines (output))
        if (line.trim().startsWith ("standard::content-type:"))
            return line.fromFirstOccurrenceOf ("content-type:", false, false).trim();
    return {};
}
} // namespace

TEST_F (DesktopIntegration, TheInstalledFilesAreWhereADesktopLooks)
{
    const auto desktopFile = dataHome.getChildFile ("applications/tarnombi-librarian.desktop");
    EXPECT_TRUE (desktopFile.existsAsFile());
    EXPECT_TRUE (dataHome.getChildFile ("mime/packages/tarnombi-librarian.xml").existsAsFile());
    EXPECT_TRUE (dataHome.getChildFile ("icons/hicolor/256x256/apps/tarnombi-librarian.png").existsAsFile());
    EXPECT_TRUE (prefix.getChildFile ("bin/tarnombi-librarian").existsAsFile());

    if (!haveProgram ("desktop-file-validate"))
        GTEST_SKIP() << "desktop-file-validate is missing (scripts/test installs desktop-file-utils)";
    const auto result = runProgram ({ which ("desktop-file-validate"), desktopFile.getFullPathName() });
    EXPECT_EQ (result.exitStatus, 0) << result.output;
    EXPECT_TRUE (result.output.trim().isEmpty()) << "no hints or warnings either:\n" << result.output;

    const auto entry = desktopFile.loadFileAsString();
    for (const auto* line :
         { "Exec=tarnombi-librarian %F", "Icon=tarnombi-librarian",
           "MimeType=application/x-tarnombi-library;application/x-tarnombi-program;application/x-tarnombi-preset;",
           "Categories=AudioVideo;Audio;Midi;", "StartupWMClass=TarnOMBI Sound Librarian" })
        EXPECT_TRUE (entry.contains (line)) << line;
}

TEST_F (DesktopIntegration, FilesGetOurTypesAndOurApplication)
{
    // Real files of each kind: the types are zip archives underneath, as the files are.
    const auto folder = makeTemporaryFolder ("typed-files");
    x38200_data::LibraryData library;
    library.initialize();
    ASSERT_EQ (x38200_file::LibraryFileWriter (library).writeToFile (folder.getChildFile ("a.tolib")), 0);
    ASSERT_EQ (
        x38200_file::ProgramFileWriter (library.getProgramData (0)).writeToFile (folder.getChildFile ("b.toprog")), 0);
    x38200_data::PresetData preset;
    preset.information.dataID = "DESKTOP";
    ASSERT_EQ (x38200_file::PresetFileWriter (preset).writeToFile (folder.getChildFile ("c.topreset")), 0);
    ASSERT_TRUE (folder.getChildFile ("a.tolib").copyFileTo (folder.getChildFile ("A.TOLIB")));

    const std::pair<const char*, const char*> cases[] = {
        { "a.tolib", "application/x-tarnombi-library" },
        { "b.toprog", "application/x-tarnombi-program" },
        { "c.topreset", "application/x-tarnombi-preset" },
        { "A.TOLIB", "application/x-tarnombi-library" },
    };
    for (const auto& [name, type] : cases)
    {
        EXPECT_EQ (contentType (folder.getChildFile (name)), type) << name;
        const auto mime = run ({ which ("gio"), "mime", type });
        EXPECT_TRUE (mime.contains (juce::String::fromUTF8 ("Default application for \xe2\x80\x9c") + type +
                                    juce::String::fromUTF8 ("\xe2\x80\x9d: tarnombi-librarian.desktop")))
            << mime;
    }
}

namespace
{
// The visible windows whose title matches the pattern, with the process id of each.
std::vector<std::pair<juce::String, int>> findWindows (const juce::String& titlePattern)
{
    std::vector<std::pair<juce::String, int>> windows;
    const auto ids =
        runProgram ({ "/usr/bin/xdotool", "search", "--onlyvisible", "--name", "^" + titlePattern + "$" }, 10000);
    for (const auto& id : juce::StringArray::fromLines (ids.output.trim()))
        if (id.isNotEmpty() && id.containsOnly ("0123456789")) // not an X error about a window that went away
            windows.emplace_back (
                id, runProgram ({ "/usr/bin/xdotool", "getwindowpid", id }, 10000).output.trim().getIntValue());
    return windows;
}

// The command line of a process, its arguments joined by spaces.
juce::String commandLineOf (int pid)
{
    juce::MemoryBlock bytes;
    juce::File ("/proc/" + juce::String (pid) + "/cmdline").loadFileAsData (bytes);
    for (size_t i = 0; i < bytes.getSize(); ++i)
        if (bytes[i] == 0)
            bytes[i] = ' ';
    return bytes.toString();
}

int countWindowsOf (const juce::String& title, int pid)
{
    const auto windows = findWindows (title);
    return (int) std::count_if (windows.begin(), windows.end(),
                                [pid] (const auto& window) { return window.second == pid; });
}
} // namespace

TEST_F (DesktopIntegration, OpeningAFileFromTheDesktopReachesTheRunningLibrarian)
{
    if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
        GTEST_SKIP() << "needs an X display (scripts/test starts Xvfb)";
    runProgram ({ getBuiltProgram ("tarnombi-close-window").getFullPathName(), "--prepare" });
    // No instrument here: the start-up receive would only show its error.
    const auto settings = juce::File (juce::SystemStats::getEnvironmentVariable ("XDG_CONFIG_HOME", {}))
                              .getChildFile ("OMBI TarnOMBI Sound Librarian");
    ASSERT_TRUE (settings.createDirectory());
    ASSERT_TRUE (settings.getChildFile ("PreferencesData.xml")
                     .replaceWithText ("<PreferencesData><AutoReceive Value=\"0\"/><MidiPortAutoScan Value=\"0\"/>"
                                       "</PreferencesData>"));
    const juce::String mainWindow = "TarnOMBI Sound Librarian - .*";

    Process librarian;
    ASSERT_TRUE (librarian.start ({ prefix.getChildFile ("bin/tarnombi-librarian").getFullPathName() },
                                  getTestRootFolder().getChildFile ("desktop-librarian.log")));
    const int pid = (int) librarian.getPid();
    ASSERT_TRUE (runMessageLoopUntil ([&] { return countWindowsOf (mainWindow, pid) == 1; }, 20000))
        << librarian.readOutput();

    // The window's class is the one the desktop file names, so the desktop groups it with its entry.
    juce::String window;
    for (const auto& [id, owner] : findWindows (mainWindow))
        if (owner == pid)
            window = id;
    const auto windowClass = run ({ which ("xprop"), "-id", window, "WM_CLASS" });
    EXPECT_TRUE (windowClass.contains ("\"TarnOMBI Sound Librarian\"")) << windowClass;

    // A library opened from the desktop opens in the running librarian: its title names it.
    const auto library = makeTemporaryFolder ("desktop-open").getChildFile ("Live Set.tolib");
    x38200_data::LibraryData content;
    ASSERT_EQ (x38200_file::LibraryFileWriter (content).writeToFile (library), 0);
    run ({ which ("gio"), "open", library.getFullPathName() }, 30000);
    EXPECT_TRUE (runMessageLoopUntil (
        [&] { return countWindowsOf ("TarnOMBI Sound Librarian - Live Set\\.tolib", pid) == 1; }, 20000))
        << librarian.readOutput();

    // No second librarian stays: the launch the desktop made handed the file over and ended.
    // One that did not is stopped here, by its process id.
    const auto others = [&]
    {
        std::vector<int> pids;
        for (const auto& [id, owner] : findWindows (mainWindow))
            if (owner != pid && commandLineOf (owner).contains (library.getFullPathName()))
                pids.push_back (owner);
        return pids;
    }();
    EXPECT_TRUE (others.empty()) << "a second librarian opened the file itself";
    for (const int other : others)
        ::kill (other, SIGKILL);
    librarian.stop();
}
