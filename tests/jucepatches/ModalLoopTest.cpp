// A modal loop sleeps while its dialog waits (cmake/juce-patches/04-modal-loops-sleep.patch).
//
// JUCE's modal loop waits in turns of MessageManager::runDispatchLoopUntil (20), which looked
// for messages and slept a millisecond, again and again: the message thread woke about a
// thousand times a second while a dialog waited for the user or the instrument. It now sleeps
// until something arrives or the turn ends, about fifty times a second.
//
// (Input that Xlib has already read, cmake/juce-patches/03-input-already-read-by-xlib.patch, is
// tested by tests/mainwindow/InputEventsTest.cpp.)

#include "ThreadActivity.h"
#include "support/TestSupport.h"
#include "support/WindowTestSupport.h"

#include <gtest/gtest.h>

#include <thread>

using namespace tarnombi::test;

namespace
{
struct Dialog : juce::Component
{
    void paint (juce::Graphics& g) override
    {
        ++paints;
        g.fillAll (juce::Colours::darkgrey);
    }

    int paints = 0;
};

// The thread's wake-ups over the given time, measured from another thread.
long countSleepsOver (pid_t thread, int milliseconds)
{
    const auto before = countSleeps (thread);
    juce::Thread::sleep (milliseconds);
    return countSleeps (thread) - before;
}
} // namespace

TEST (ModalLoop, SleepsWhileTheDialogWaits)
{
    if (!hasDisplay())
        GTEST_SKIP() << "needs an X display";

    Dialog dialog;
    showAsWindow (dialog, "TarnOMBI Modal Loop Test", { 80, 80, 240, 120 });
    ASSERT_TRUE (runMessageLoopUntil ([&] { return dialog.paints > 0; }));

    // An observer counts the message thread's wake-ups while it runs the dialog's modal loop, and
    // then answers the dialog.
    const auto messageThread = getCurrentThreadId();
    const auto timerThread = findThread ("JUCE Timer");
    ASSERT_GT (timerThread, 0);
    juce::WaitableEvent modalLoopRuns;
    bool settled = false;
    long wakes = -1;
    std::thread observer (
        [&]
        {
            modalLoopRuns.wait (10000);
            // The window keeps its tick for a while after a paint; the dialog waits once the timer
            // thread is quiet (it wakes ten times a second on its own, and at least twice for every tick).
            for (int i = 0; i < 100 && !settled; ++i)
                settled = countSleepsOver (timerThread, 100) <= 3;
            wakes = countSleepsOver (messageThread, 500);
            juce::MessageManager::callAsync ([&] { dialog.exitModalState (3); });
        });
    juce::MessageManager::callAsync ([&] { modalLoopRuns.signal(); });
    const auto result = dialog.runModalLoop();
    observer.join();

    EXPECT_EQ (result, 3);
    EXPECT_TRUE (settled) << "the window's tick never stopped";
    EXPECT_LT (wakes, 100) << "in half a second, about 25 turns of 20 ms; waking every millisecond would be 500";
}
