// A handler that runs a modal loop does not make the main loop lose a quit message
// (cmake/juce-patches/02-nested-dispatch-keeps-its-list.patch).
//
// The save prompt after a quit request: a message handler shows a dialog, which runs a loop of its
// own until it is answered; the answer quits. JUCE's event loop kept the handlers it was calling in
// one list shared by every call; the dialog's loop left it empty, the outer call reported that it
// had dispatched nothing although it had just delivered the quit message, and the main loop slept
// on until the next X event.
//
// A quit cannot be taken back in a process, so the main loop runs in a child process: this test's
// executable, started again for this test alone.

#include "support/Process.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>

using namespace tarnombi::test;

namespace
{
constexpr const char* childVariable = "TARNOMBI_NESTED_DISPATCH_CHILD";

// In the child: the main loop, with a handler that runs a dialog's loop and then quits.
void runMainLoopWithAModalHandler()
{
    auto* messageManager = juce::MessageManager::getInstance();
    int dialogResult = -1;
    int messagesInDialog = 0;
    juce::MessageManager::callAsync (
        [&]
        {
            juce::Component dialog;
            juce::MessageManager::callAsync (
                [&]
                {
                    ++messagesInDialog;
                    dialog.exitModalState (7);
                });
            dialogResult = dialog.runModalLoop();
            // The answer quits, as No on the save prompt does.
            messageManager->stopDispatchLoop();
        });
    messageManager->runDispatchLoop();
    EXPECT_EQ (dialogResult, 7);
    EXPECT_EQ (messagesInDialog, 1);
}
} // namespace

TEST (NestedDispatch, AQuitAfterAModalLoopInAHandlerEndsTheMainLoop)
{
    if (std::getenv (childVariable) != nullptr)
    {
        runMainLoopWithAModalHandler();
        return;
    }

    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const auto filter = juce::String ("--gtest_filter=") + test->test_suite_name() + "." + test->name();
    ::setenv (childVariable, "1", 1);
    const auto child = runProgram (
        { juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName(), filter }, 30000);
    ::unsetenv (childVariable);

    EXPECT_EQ (child.exitStatus, 0) << (child.exitStatus < 0 ? "the main loop did not end: the quit message was lost\n"
                                                             : "")
                                    << child.output;
    EXPECT_TRUE (child.output.contains ("[  PASSED  ] 1 test")) << child.output;
}
