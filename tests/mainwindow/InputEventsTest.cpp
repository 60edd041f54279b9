// Clicks reach the window they were made on at once.
//
// Input that Xlib has already taken off the X connection still reaches the window at once.
// Xlib reads every event waiting on the connection into a queue of its own whenever it waits for
// a reply (the pointer's position, a paint's completion). The connection then holds nothing for
// the event loop's poll to see, and a click read that way waited for the next event from the
// server: with the mouse held still, the click was handled only once the mouse moved.

#include "support/TestSupport.h"
#include "support/WindowTestSupport.h"

#include <gtest/gtest.h>

using namespace tarnombi::test;

namespace
{
struct ClickTarget : juce::Component
{
    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::darkgrey); }
    void mouseDown (const juce::MouseEvent&) override { ++presses; }
    void mouseUp (const juce::MouseEvent&) override { ++releases; }

    int presses = 0, releases = 0;
};

// Clicks at a point of the screen, as a user would, and says whether xdotool did.
::testing::AssertionResult clickAt (juce::Point<int> where)
{
    juce::ChildProcess xdotool;
    if (!xdotool.start (juce::StringArray { "/usr/bin/xdotool", "mousemove", juce::String (where.x),
                                            juce::String (where.y), "click", "1" }) ||
        !xdotool.waitForProcessToFinish (10000) || xdotool.getExitCode() != 0)
        return ::testing::AssertionFailure() << "xdotool did not click at " << where.toString();
    return ::testing::AssertionSuccess();
}
} // namespace

TEST (InputEvents, AClickTakenIntoXlibsQueueIsHandledWithoutFurtherInput)
{
    if (!hasDisplay() || !juce::File ("/usr/bin/xdotool").existsAsFile())
        GTEST_SKIP() << "needs an X display and xdotool";

    ClickTarget target;
    showAsWindow (target, "TarnOMBI Input Events Test", { 60, 60, 200, 120 });
    ASSERT_TRUE (runMessageLoopUntil ([&] { return target.isShowing(); }));
    // The window is mapped and painted, and its last paint acknowledged: no more traffic comes
    // from the server that would wake the event loop by itself.
    runMessageLoopFor (500);

    // The click happens while this thread does not look at the connection...
    ASSERT_TRUE (clickAt (target.localPointToGlobal (target.getLocalBounds().getCentre())));
    // ...and a reply read afterwards (the pointer's position) takes it into Xlib's queue.
    juce::ignoreUnused (juce::ModifierKeys::getCurrentModifiersRealtime());

    EXPECT_TRUE (runMessageLoopUntil ([&] { return target.presses == 1 && target.releases == 1; }, 3000))
        << "presses " << target.presses << ", releases " << target.releases;
}

// A window that takes no clicks (a list's drag image, fading out where it was dropped) is out of
// the pointer's way: a press on it belongs to the window below. Left with only its event mask,
// X hands the press to the root window and the click is lost.
TEST (InputEvents, AClickOnAWindowThatTakesNoClicksReachesTheWindowBelow)
{
    if (!hasDisplay() || !juce::File ("/usr/bin/xdotool").existsAsFile())
        GTEST_SKIP() << "needs an X display and xdotool";

    ClickTarget target;
    showAsWindow (target, "TarnOMBI Input Events Test", { 60, 60, 200, 120 });
    ASSERT_TRUE (runMessageLoopUntil ([&] { return target.isShowing(); }));
    const auto centre = target.localPointToGlobal (target.getLocalBounds().getCentre());

    ClickTarget image;
    image.setInterceptsMouseClicks (false, false);
    image.setBounds (juce::Rectangle<int> (60, 40).withCentre (centre));
    image.addToDesktop (juce::ComponentPeer::windowIgnoresMouseClicks | juce::ComponentPeer::windowIsTemporary);
    image.setVisible (true);
    ASSERT_TRUE (runMessageLoopUntil ([&] { return image.isShowing(); }));
    runMessageLoopFor (300);

    ASSERT_TRUE (clickAt (centre));
    EXPECT_TRUE (runMessageLoopUntil ([&] { return target.presses == 1 && target.releases == 1; }, 3000))
        << "presses " << target.presses << ", releases " << target.releases;
    EXPECT_EQ (image.presses, 0);
}
