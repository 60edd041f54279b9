#include "support/Process.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <csignal>

using namespace tarnombi::test;

// The real librarian, started twice: whether the preset window comes back depends on how the
// last run left it.
namespace
{
juce::File preferencesFile()
{
    return juce::File (juce::SystemStats::getEnvironmentVariable ("XDG_CONFIG_HOME", {}))
        .getChildFile ("OMBI TarnOMBI Sound Librarian")
        .getChildFile ("PreferencesData.xml");
}

juce::StringArray findWindows (const juce::String& title)
{
    auto ids = juce::StringArray::fromLines (
        runProgram ({ "/usr/bin/xdotool", "search", "--onlyvisible", "--name", "^" + title + "$" }, 10000)
            .output.trim());
    // A window that goes away during the search makes xdotool print an X error among the ids.
    juce::StringArray windows;
    for (const auto& id : ids)
        if (id.isNotEmpty() && id.containsOnly ("0123456789"))
            windows.add (id);
    return windows;
}

// "x,y" of a window as xdotool reports it.
juce::String positionOf (const juce::String& window)
{
    const auto output = runProgram ({ "/usr/bin/xdotool", "getwindowgeometry", window }, 10000).output;
    return output.fromFirstOccurrenceOf ("Position: ", false, false).upToFirstOccurrenceOf (" ", false, false).trim();
}

class PresetWindowAcrossRuns : public testing::Test
{
protected:
    void SetUp() override
    {
        if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
            GTEST_SKIP() << "needs an X display (scripts/test starts Xvfb)";
        runProgram ({ getBuiltProgram ("tarnombi-close-window").getFullPathName(), "--prepare" });
    }

    bool start()
    {
        librarian = std::make_unique<Process>();
        return librarian->start ({ getBuiltProgram ("tarnombi-librarian").getFullPathName() },
                                 getTestRootFolder().getChildFile ("across-runs.log")) &&
               runMessageLoopUntil ([] { return findWindows ("TarnOMBI Sound Librarian - .*").size() == 1; }, 20000);
    }

    void quit()
    {
        librarian->signal (SIGTERM);
        EXPECT_EQ (librarian->waitForExit (10000), 0);
    }

    std::unique_ptr<Process> librarian;
};
} // namespace

TEST_F (PresetWindowAcrossRuns, OpenAtExitOpensAgainWhereItWasClosedDoesNot)
{
    const auto folder = preferencesFile().getParentDirectory();
    ASSERT_TRUE (folder.createDirectory());
    ASSERT_TRUE (preferencesFile().replaceWithText (R"(<?xml version="1.0" encoding="UTF-8"?>
<PreferencesData>
  <ShowPresetWindow Value="1"/>
  <PresetWindowPositionX Value="1100"/>
  <PresetWindowPositionY Value="120"/>
  <PresetWindowWidth Value="280"/>
  <PresetWindowHeight Value="560"/>
  <MidiPortAutoScan Value="0"/>
  <AutoReceive Value="0"/>
</PreferencesData>
)"));

    // Left open at the last exit: it opens at its stored place.
    ASSERT_TRUE (start());
    ASSERT_TRUE (runMessageLoopUntil ([] { return findWindows ("Preset Data").size() == 1; }, 10000));
    EXPECT_EQ (positionOf (findWindows ("Preset Data")[0]), "1100,120");
    quit();

    // Still open at exit: it comes back again. Then closed by its button before quitting: it stays closed.
    ASSERT_TRUE (start());
    ASSERT_TRUE (runMessageLoopUntil ([] { return findWindows ("Preset Data").size() == 1; }, 10000));
    // A close request that reaches the window while the librarian is still starting can go
    // unanswered, as with the main window (see the librarian window tests): ask again.
    bool closed = false;
    for (int attempt = 0; attempt < 5 && !closed; ++attempt)
    {
        const auto windows = findWindows ("Preset Data");
        if (windows.isEmpty())
            break;
        EXPECT_EQ (runProgram ({ getBuiltProgram ("tarnombi-close-window").getFullPathName(), windows[0] }).exitStatus,
                   0);
        closed = runMessageLoopUntil ([] { return findWindows ("Preset Data").isEmpty(); }, 3000);
    }
    ASSERT_TRUE (runMessageLoopUntil ([] { return findWindows ("Preset Data").isEmpty(); }, 10000));
    quit();

    ASSERT_TRUE (start());
    // Nothing to wait for but the absence of the window, which would open with the main one.
    runMessageLoopFor (2000);
    EXPECT_TRUE (findWindows ("Preset Data").isEmpty());
    quit();
}
