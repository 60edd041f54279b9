// The debug window's trees with a full log of 1 000 tweets (half of them about factory
// programs): the "All Tweets" rebuild after a search, and the same followed by a paint of the
// window; the "Program Tweet" rebuild likewise. Needs an X display (Xvfb will do).
// Report only: the developers' window has no target.

#include "ui/debug/DebugWindow.h"
#include "application/LanguageAndFontSetup.h"
#include "application/LaunchSequence.h"
#include "support/TestSupport.h"
#include "support/WindowTestSupport.h"
#include "twitter/PresetTweetHolders.h"
#include "twitter/TweetStocker.h"
#include "ui/debug/DebugTweetComponents.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;

// Elapsed time from the steady clock, so changes to the wall clock cannot skew a run.
double millisecondsSince (Clock::time_point start)
{
    return std::chrono::duration<double, std::milli> (Clock::now() - start).count();
}

// Takes the values by copy, so sorting leaves the caller's vector in run order; with 20 runs the
// median is index 10, the upper of the two middle values, and at least one value is needed.
void report (const char* what, std::vector<double> values)
{
    std::sort (values.begin(), values.end());
    std::printf ("%s: median %.2f ms, min %.2f ms, max %.2f ms over %zu runs\n", what, values[values.size() / 2],
                 values.front(), values.back(), values.size());
}

// Ids start at 10^18 and grow with i, so sorting by id keeps creation order; even i gets a TOFP
// tag, odd i an ABC tag, giving 500 of each.
twitter::Tweet makeTweet (int i)
{
    twitter::Tweet tweet (juce::String (1000000000000000000LL + i));
    // The program number cycles through 001 to 300; for example, i = 43 gives 301 % 300 + 1 = 2,
    // written "002".
    const auto program = juce::String ((i * 7) % 300 + 1).paddedLeft ('0', 3);
    tweet.text = i % 2 == 0
                     ? "[TarnOMBI's \"Sound\" sound] a tweet of some length about a program [TOFP:" + program +
                           "] #TarnOmbiLibrarian"
                     : "[TarnOMBI's \"Sound\" sound] about another preset [ABC:" + program + "] #TarnOmbiLibrarian";
    tweet.hashtags.add ("TarnOmbiLibrarian");
    // Authors repeat every 50 tweets, so the log has 50 distinct users.
    tweet.fromUser.userId = juce::String (i % 50);
    tweet.fromUser.name = "Author " + juce::String (i % 50);
    tweet.fromUser.screenName = "author" + juce::String (i % 50);
    tweet.date = "Wed Mar 09 10:00:00 +0000 2011";
    return tweet;
}
} // namespace

int main()
{
    tarnombi::test::redirectUserFolders();
    if (!tarnombi::test::hasDisplay())
    {
        std::fprintf (stderr, "needs an X display (DISPLAY)\n");
        return 2;
    }
    juce::ScopedJuceInitialiser_GUI juce;
    x38200_application::initializePlatformSpecifics();
    x38200_application::initializeFontLibrary();

    auto& log = x38200_twitter::TweetStocker::instance();
    // Tweets go in unchecked, then are sorted and remapped before the program relations are built,
    // so the relations see the final order.
    for (int i = 0; i < 1000; ++i)
        log.addWithoutIdCheck (makeTweet (i));
    log.sortByTweetId();
    log.remapTweetId();
    log.updatePresetTweetRelations();
    std::printf ("%d logged tweets\n", log.getNumTweets());

    auto& manager = x38200_debug::DebugWindowManager::instance();
    manager.openWindow();
    auto* window = manager.getWindow();
    // Tab 0 is expected to hold the search result view and tab 1 the program tweet view.
    auto& main = *dynamic_cast<DebugMainComponent*> (window->getContentComponent());
    auto& all = *dynamic_cast<DebugTwitterSearchResultComponent*> (main.getTabs().getTabContentComponent (0));
    auto& programs = *dynamic_cast<DebugTwitterProgramTweetComponent*> (main.getTabs().getTabContentComponent (1));
    // Lets the new window open and lay itself out before any timing starts.
    tarnombi::test::runMessageLoopFor (200);

    // The window's paint, rendered at once into an image (the screen's repaint comes later,
    // on the framework's repaint timer).
    const auto paintNow = [&] { juce::ignoreUnused (main.createComponentSnapshot (main.getLocalBounds())); };

    std::vector<double> rebuild, rebuildAndPaint, programRebuild, programRebuildAndPaint;
    for (int run = 0; run < 20; ++run)
    {
        auto start = Clock::now();
        // The first figure is the rebuild alone; the second adds a snapshot paint, so their
        // difference is roughly the paint's cost.
        all.handleSearchTweetFinished();
        rebuild.push_back (millisecondsSince (start));

        start = Clock::now();
        all.handleSearchTweetFinished();
        paintNow();
        rebuildAndPaint.push_back (millisecondsSince (start));
    }
    // Shows the program tab and runs the loop briefly, so its rebuilds and paints act on the
    // visible tab.
    main.getTabs().setCurrentTabIndex (1);
    tarnombi::test::runMessageLoopFor (100);
    for (int run = 0; run < 20; ++run)
    {
        auto start = Clock::now();
        programs.handleSearchTweetFinished();
        programRebuild.push_back (millisecondsSince (start));

        start = Clock::now();
        programs.handleSearchTweetFinished();
        paintNow();
        programRebuildAndPaint.push_back (millisecondsSince (start));
    }

    report ("All Tweets rebuild (1 000 tweets)", rebuild);
    report ("All Tweets rebuild and paint", rebuildAndPaint);
    report ("Program Tweet rebuild (300 programs, 500 related tweets)", programRebuild);
    report ("Program Tweet rebuild and paint", programRebuildAndPaint);

    // Closes the window before JUCE shuts down at the end of main.
    manager.deleteWindow();
    return 0;
}
