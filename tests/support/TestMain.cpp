#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdio>
#include <cstdlib>

int main (int argc, char** argv)
{
    // Tests never touch the user's real folders: every run gets fresh ones.
    tarnombi::test::redirectUserFolders();
    ::testing::InitGoogleTest (&argc, argv);
    juce::ScopedJuceInitialiser_GUI juce;
    const int result = RUN_ALL_TESTS();
    // A drag's image fades out on a window of its own after the drop; the framework must not
    // shut down under it.
    if (!tarnombi::test::runMessageLoopUntil ([] { return !juce::Desktop::getInstance().getAnimator().isAnimating(); },
                                              5000))
    {
        std::fputs ("An animation still ran five seconds after the tests\n", stderr);
        return result != 0 ? result : 1;
    }
    return result;
}
