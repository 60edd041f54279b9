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
