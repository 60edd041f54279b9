// An idle window runs no tick (cmake/juce-patches/01-idle-windows-stop-ticking.patch).
//
// JUCE ticks a window a hundred times a second in place of the screen's vertical blank, through
// a timer; the timer thread then wakes at least twice for every tick. Without a timer it wakes only
// on its own, ten times a second, so its wake-ups show whether the tick runs.

#include "ThreadActivity.h"
#include "support/TestSupport.h"
#include "support/WindowTestSupport.h"

#include <gtest/gtest.h>

using namespace tarnombi::test;

namespace
{
struct CountingWindow : juce::Component
{
    void paint (juce::Graphics& g) override
    {
        ++paints;
        g.fillAll (juce::Colours::darkgrey);
    }

    int paints = 0;
};

constexpr int timerThreadWakesPerSecond = 10; // with no timer running

// Runs the message loop until the timer thread has been quiet for a tenth of a second: the tick
// has stopped (it runs on for three seconds after a paint, until the window lets go of the image
// it paints into).
bool waitUntilTicksStop (pid_t timerThread)
{
    return runMessageLoopUntil (
        [&]
        {
            const auto before = countSleeps (timerThread);
            runMessageLoopFor (100);
            return countSleeps (timerThread) - before <= 3;
        },
        10000);
}

// The timer thread's wake-ups over a second of message loop.
long countTimerWakesOverASecond (pid_t timerThread)
{
    const auto before = countSleeps (timerThread);
    runMessageLoopFor (1000);
    return countSleeps (timerThread) - before;
}
} // namespace

TEST (IdleWindow, PaintsNothingAndRunsNoTickUntilSomethingNeedsIt)
{
    if (!hasDisplay())
        GTEST_SKIP() << "needs an X display";

    CountingWindow window;
    showAsWindow (window, "TarnOMBI Idle Window Test", { 40, 40, 240, 160 });
    ASSERT_TRUE (runMessageLoopUntil ([&] { return window.paints > 0; }));
    const auto timerThread = findThread ("JUCE Timer");
    ASSERT_GT (timerThread, 0);

    const auto limit = 2 * timerThreadWakesPerSecond;
    EXPECT_TRUE (waitUntilTicksStop (timerThread)) << "the tick never stopped";
    auto paints = window.paints;
    EXPECT_LE (countTimerWakesOverASecond (timerThread), limit) << "a tick wakes it hundreds of times a second";
    EXPECT_EQ (window.paints, paints);

    // A repaint and a vertical-blank listener start the tick again...
    window.repaint();
    EXPECT_TRUE (runMessageLoopUntil ([&] { return window.paints > paints; }));
    int blanks = 0;
    {
        juce::VBlankAttachment attachment (&window, [&] { ++blanks; });
        EXPECT_TRUE (runMessageLoopUntil ([&] { return blanks >= 10; })) << blanks;
    }

    // ...and once they are done it stops.
    EXPECT_TRUE (waitUntilTicksStop (timerThread)) << "the tick did not stop after the listener went";
    paints = window.paints;
    EXPECT_LE (countTimerWakesOverASecond (timerThread), limit);
    EXPECT_EQ (window.paints, paints);
}

// An idle text editor lets its window sleep (cmake/juce-patches/05-idle-text-editors-sleep.patch):
// it no longer registers a global mouse listener, which makes the desktop ask the X server for
// the pointer ten times a second, and its undo timer stops once typing has paused.
TEST (IdleWindow, ATextEditorLetsTheWindowSleep)
{
    if (!hasDisplay())
        GTEST_SKIP() << "needs an X display";

    struct EditorWindow : CountingWindow
    {
        EditorWindow()
        {
            editor.setCaretVisible (false); // a caret blinks by its own timer
            addAndMakeVisible (editor);
        }
        void resized() override { editor.setBounds (10, 10, 200, 24); }
        juce::TextEditor editor;
    };
    EditorWindow window;
    showAsWindow (window, "TarnOMBI Idle Text Editor Test", { 60, 60, 240, 80 });
    ASSERT_TRUE (runMessageLoopUntil ([&] { return window.paints > 0; }));
    const auto timerThread = findThread ("JUCE Timer");
    ASSERT_GT (timerThread, 0);

    // The message thread's wake-ups over two seconds, once the window's tick has stopped.
    const auto messageThread = getCurrentThreadId();
    const auto messageThreadWakes = [&]
    {
        EXPECT_TRUE (waitUntilTicksStop (timerThread)) << "the tick never stopped";
        const auto before = countSleeps (messageThread);
        runMessageLoopFor (2000);
        return countSleeps (messageThread) - before;
    };
    // Polling every 100 ms would wake it 20 times, the undo timer's 350 ms 5 times.
    constexpr long quiet = 3;
    EXPECT_LE (messageThreadWakes(), quiet) << "an editor without the focus";

    window.editor.grabKeyboardFocus();
    ASSERT_TRUE (runMessageLoopUntil ([&] { return window.editor.hasKeyboardFocus (false); }));
    window.editor.insertTextAtCaret ("osc1type = pulse");
    EXPECT_LE (messageThreadWakes(), quiet) << "an editor with the focus, after typing";

    // The setting that needs the listener brings the polling back, and it goes with the setting.
    window.editor.setClicksOutsideDismissVirtualKeyboard (true);
    EXPECT_GE (messageThreadWakes(), 15) << "the measure no longer sees the polling";
    window.editor.setClicksOutsideDismissVirtualKeyboard (false);
    EXPECT_LE (messageThreadWakes(), quiet);
}
