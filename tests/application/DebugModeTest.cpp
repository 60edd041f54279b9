/*
 * Checks how the debug-mode setup reads marker files in a given folder. A developer marker turns
 * on developer mode. A debug marker turns on both the debug window and the debug display. A
 * directory with the debug marker's name turns on nothing. Each case uses a fresh temporary folder
 * and resets the shared model first.
 */
#include "data/DebugModeModel.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using x38200_application::DebugModeModel;

TEST (DebugMode, MarkerFilesCountOnlyAsFiles)
{
    struct Case
    {
        const char* what;
        // Which markers the case places; debugIsFolder makes the debug marker's name a directory
        // rather than a file.
        bool developerFile, debugFile, debugIsFolder;
        // Expected results; debug stands for both the window and the display, which are checked
        // together.
        bool developer, debug;
    };
    const Case cases[] = {
        { "no markers", false, false, false, false, false },
        { "developer marker", true, false, false, true, false },
        { "debug marker", false, true, false, false, true },
        { "both", true, true, false, true, true },
        { "a folder named like the debug marker", false, false, true, false, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto folder = tarnombi::test::makeTemporaryFolder ("markers");
        if (c.developerFile)
            folder.getChildFile ("DeveloperMode_38200.txt").replaceWithText ("anything");
        if (c.debugFile)
            folder.getChildFile ("DebugMode.txt").create();
        if (c.debugIsFolder)
            folder.getChildFile ("DebugMode.txt").createDirectory();

        auto& model = DebugModeModel::instance();
        // The model is one shared instance, so both flags are cleared before each case; otherwise
        // a true left by an earlier case would let a later case pass.
        model.setDeveloperMode (false);
        model.setDebugMode (false);
        x38200_application::initializeDebugMode (folder);
        EXPECT_EQ (model.isDeveloperMode(), c.developer);
        EXPECT_EQ (model.isDebugWindowEnabled(), c.debug);
        EXPECT_EQ (model.isDebugDisplayEnabled(), c.debug);
    }
}
