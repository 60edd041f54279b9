// The Twitter page under X (Xvfb) against the test service, the factory preset loaded:
// - the longest turn of the message thread, seen by a probe that posts a message every
//   millisecond, while (1) a 7-page search finishes with the page shown (its first paint
//   included) and again on a refresh, (2) the current program
//   changes to one with 100 related tweets, (3) 50 authors' pictures arrive, (4) a tweet of
//   20 000 characters is shown (target: at most 16 ms each);
// - processor time of this process over 30 s with the page shown and nothing happening, no page
//   in the browser (target: under 1 % of one core); with BENCH_EMPTY_WINDOW=1 the same for the
//   same window without the page, which is what any window of the framework costs on Linux;
// - memory of the picture cache after 1 000 different authors' 400 x 400 pictures (target: under
//   32 MB).
// With BENCH_SERVICE=mastodon the account is a Mastodon one of the same service: the search reads
// the tag timeline, 40 posts a page (18 pages for the same 701 posts), and the authors' pictures
// are their avatars.
//
//   cmake --build build --target bench_TwitterPage tarnombi-twitter-service tarnombi-webview
//   DISPLAY=:NN build/bench_TwitterPage

#include "support/TestSupport.h"
#include "support/TweetsTestSupport.h"
#include "support/TwitterServiceProcess.h"
#include "support/WindowTestSupport.h"
#include "twitter/MastodonClient.h"
#include "twitter/TweetSearcher.h"
#include "twitter/TweetStocker.h"
#include "twitter/TwitterProfileImageCacheManager.h"
#include "twitter/TwitterTask.h"
#include "twitter/TwitterTaskProcessor.h"
#include "ui/mainwindow/RightPanePageModel.h"
#include "ui/twitter/TwitterContentsComponent.h"
#include "ui/twitter/TwitterPageComponent.h"

// The tests' helpers: the service process, its start, the factory preset and status objects.
#include "support/TwitterPageTestSupport.h"

#include "common/PreferencesData.h"

#include <atomic>
#include <chrono>
#include <sys/resource.h>
#include <thread>

namespace
{
using Clock = std::chrono::steady_clock;

// Posts a message every millisecond while it lives; the longest wait for one is the longest turn.
class TurnProbe
{
public:
    TurnProbe()
        : thread (
              [this]
              {
                  while (probing)
                  {
                      const auto posted = Clock::now();
                      auto* longest = &longestUs;
                      juce::MessageManager::callAsync (
                          [posted, longest]
                          {
                              const auto waited =
                                  std::chrono::duration_cast<std::chrono::microseconds> (Clock::now() - posted).count();
                              auto previous = longest->load();
                              while (waited > previous && !longest->compare_exchange_weak (previous, waited))
                              {
                              }
                          });
                      std::this_thread::sleep_for (std::chrono::milliseconds (1));
                  }
              })
    {
    }

    double stop()
    {
        probing = false;
        thread.join();
        tarnombi::test::runMessageLoopFor (20);
        return (double) longestUs.load() / 1000.0;
    }

private:
    std::atomic<bool> probing { true };
    std::atomic<long long> longestUs { 0 };
    std::thread thread;
};

double processorSeconds()
{
    rusage usage {};
    getrusage (RUSAGE_SELF, &usage);
    return (double) usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + (double) usage.ru_stime.tv_sec +
           usage.ru_stime.tv_usec / 1e6;
}

long long residentKiB()
{
    const auto fields = juce::StringArray::fromTokens (juce::File ("/proc/self/statm").loadFileAsString(), " ", "");
    return fields[1].getLargeIntValue() * (long long) ::sysconf (_SC_PAGESIZE) / 1024;
}

juce::MemoryBlock facePng (int size, juce::Colour colour)
{
    juce::Image image (juce::Image::ARGB, size, size, true);
    juce::Graphics g (image);
    g.fillAll (colour);
    g.setColour (juce::Colours::white);
    g.fillEllipse (size * 0.3f, size * 0.15f, size * 0.4f, size * 0.4f);
    juce::MemoryOutputStream out;
    juce::PNGImageFormat().writeImageToStream (image, out);
    return out.getMemoryBlock();
}

void report (const char* what, double ms)
{
    std::printf ("%-62s %6.1f ms (target <= 16 ms)\n", what, ms);
    std::fflush (stdout);
}
} // namespace

int main()
{
    using namespace tarnombi::test;
    if (!hasDisplay())
    {
        std::printf ("needs an X display (DISPLAY)\n");
        return 1;
    }
    redirectUserFolders();
    juce::ScopedJuceInitialiser_GUI juce;
    startInterface ("en_US.UTF-8");
    installFactoryPreset();
    const bool mastodon = juce::String (std::getenv ("BENCH_SERVICE")) == "mastodon";
    if (!mastodon)
        x38200_preferences::PreferencesData::instance().setValue (x38200_preferences::PreferencesTwitterUserID,
                                                                  "12345");
    // A picture request in the service's log: the web root's faces, or a Mastodon avatar.
    const juce::String pictureRequest = mastodon ? "profile/" : "web/face";

    // 100 tweets on factory program 12 by 50 authors with their own pictures (the newest), one
    // tweet of 20 000 characters on program 14, and 600 more over the other programs: 701 in
    // all, so that the search fetches seven pages.
    const auto web = makeTemporaryFolder ("bench-page-web");
    juce::Array<juce::var> statuses;
    juce::uint64 id = 3000000000000000000ULL;
    for (int i = 0; i < 600; ++i)
        statuses.add (makeStatus ({ juce::String (id++), factoryTweetText (20 + i % 250, "filler " + juce::String (i)),
                                    "600" + juce::String (i % 7), "filler" + juce::String (i % 7) }));
    juce::String longText;
    while (longText.length() < 20000 - 60)
        longText << "a long tweet https://t.co/x" << juce::String (longText.length() % 10) << " and more words ";
    StatusFields longTweet { juce::String (id++), longText.substring (0, 19940) + factoryTweetText (14, ""), "999",
                             "long" };
    longTweet.shortUrl = "https://t.co/x1";
    longTweet.expandedUrl = "{service}/web/none.html";
    statuses.add (makeStatus (longTweet));
    for (int i = 0; i < 50; ++i)
    {
        const auto png = facePng (400, juce::Colour::fromHSV ((float) i / 50.0f, 0.6f, 0.7f, 1.0f));
        web.getChildFile ("face" + juce::String (i) + ".png").replaceWithData (png.getData(), png.getSize());
    }
    juce::Array<twitter::Tweet> programTwelve;
    for (int i = 0; i < 100; ++i)
    {
        StatusFields f { juce::String (id++), factoryTweetText (12, "number " + juce::String (i)),
                         "70" + juce::String (i % 50), "author" + juce::String (i % 50) };
        f.imageUrl = "{service}/web/face" + juce::String (i % 50) + ".png";
        statuses.add (makeStatus (f));
    }

    auto service = startTweetService (
        { "--tweets", writeStatuses (statuses).getFullPathName(), "--web-root", web.getFullPathName() });
    if (!service->isRunning())
        return 1;
    if (mastodon)
    {
        auto& client = twitter::MastodonClient::instance();
        client.initialize (makeTemporaryFolder ("bench-page-mastodon"));
        const auto server = "http://" + service->getHost();
        if (!client.saveRegisteredApp (server, "MastodonClientId0001", "MastodonClientSecret0001") ||
            !client.setAndSaveAccount (server, "MastodonAccessToken0001"))
        {
            std::printf ("the Mastodon account could not be kept\n");
            return 1;
        }
    }

    auto& current = x38200_data::CurrentProgramData::instance();
    auto& searcher = x38200_twitter::TweetSearcher::instance();
    auto searchIdle = [&searcher] { return searcher.getState() != 1 && searcher.getState() != 2; };
    x38200_ui::RightPanePageModel::instance().changePage (x38200_ui::RightPageWeb);
    current.setProgramFromPresetData (0, 11);
    runMessageLoopFor (50);

    // (1) The page opens, its search fetches seven pages and the list shows program 12's tweets.
    x38200_ui::TwitterPageComponent page;
    {
        TurnProbe probe;
        page.setSize (775, 580);
        page.addToDesktop (juce::ComponentPeer::windowHasTitleBar);
        page.setVisible (true);
        runMessageLoopUntilOrExit (searchIdle, "the search to finish", 30000);
        runMessageLoopFor (300);
        report (mastodon ? "18-page tag timeline finishing with the page shown"
                         : "7-page search finishing with the page shown",
                probe.stop());
    }
    auto* contents = dynamic_cast<x38200_ui::TwitterContentsComponent*> (page.getContent());
    std::printf ("  pages fetched %d, logged tweets %d, rows %d\n", searcher.getNumPagesFetched(),
                 x38200_twitter::TweetStocker::instance().getNumTweets(),
                 contents != nullptr ? contents->getNumRows() : -1);
    auto& manager = twitter::TwitterProfileImageCacheManager::instance();
    runMessageLoopUntilOrExit ([&] { return !manager.isLoading() && manager.getNumWaiting() == 0; },
                               "the pictures to load", 20000);

    // (1b) The page's refresh: the same pages arriving again, the page painted already (the
    // first search above also pays for the page's first paint).
    {
        TurnProbe probe;
        searcher.executeSearch();
        runMessageLoopUntilOrExit (searchIdle, "the refresh to finish", 30000);
        runMessageLoopFor (300);
        report (mastodon ? "the same 18 pages arriving again on a refresh"
                         : "the same 7 pages arriving again on a refresh",
                probe.stop());
    }

    // (2) From a program without tweets to program 12 with its 100.
    current.setProgramFromPresetData (0, 0);
    runMessageLoopFor (200);
    {
        TurnProbe probe;
        current.setProgramFromPresetData (0, 11);
        runMessageLoopFor (500);
        report (mastodon ? "current program changes to one with 100 related posts"
                         : "current program changes to one with 100 related tweets",
                probe.stop());
    }

    // (3) All 50 authors' pictures arrive (as when the list is scrolled through), rows listening.
    {
        // The authors' pictures were fetched once already; dropping them all from the cache has
        // them asked for again, as new authors' would be.
        twitter::TwitterProfileImageCache::instance().setCapacity (1);
        twitter::TwitterProfileImageCache::instance().addImage ("x", juce::Image (juce::Image::ARGB, 1, 1, true));
        twitter::TwitterProfileImageCache::instance().addImage ("y", juce::Image (juce::Image::ARGB, 1, 1, true));
        twitter::TwitterProfileImageCache::instance().setCapacity (1000);
        runMessageLoopFor (200);
        int before = 0;
        for (const auto& line : service->getLog())
            before += line.contains (pictureRequest) ? 1 : 0;
        TurnProbe probe;
        const auto start = Clock::now();
        for (int i = 0; i < 100; ++i)
            manager.getImage (x38200_twitter::TweetStocker::instance().getTweet (
                x38200_twitter::TweetStocker::instance().getNumTweets() - 1 - i));
        runMessageLoopUntilOrExit ([&] { return !manager.isLoading() && manager.getNumWaiting() == 0; },
                                   "the pictures to load", 30000);
        const auto seconds = std::chrono::duration<double> (Clock::now() - start).count();
        runMessageLoopFor (100);
        report ("50 authors' pictures arriving", probe.stop());
        int after = 0;
        for (const auto& line : service->getLog())
            after += line.contains (pictureRequest) ? 1 : 0;
        std::printf ("  pictures fetched %d in %.2f s\n", after - before, seconds);
    }

    // (4) Program 14: its one tweet of 20 000 characters.
    {
        TurnProbe probe;
        current.setProgramFromPresetData (0, 13);
        runMessageLoopFor (500);
        report ("a tweet of 20 000 characters shown", probe.stop());
        std::printf ("  rows %d\n", contents != nullptr ? contents->getNumRows() : -1);
    }

    // Idle: 30 s with the page shown (program 12) and no page in the browser.
    current.setProgramFromPresetData (0, 11);
    runMessageLoopFor (1000);
    // BENCH_EMPTY_WINDOW=1 measures the same window without the page, for comparison: every
    // window on the desktop costs the framework's own repaint clock on Linux.
    juce::Component emptyWindow;
    const bool emptyWindowOnly = std::getenv ("BENCH_EMPTY_WINDOW") != nullptr;
    if (emptyWindowOnly)
    {
        page.removeFromDesktop();
        emptyWindow.setSize (775, 580);
        emptyWindow.addToDesktop (juce::ComponentPeer::windowHasTitleBar);
        emptyWindow.setVisible (true);
        runMessageLoopFor (1000);
    }
    {
        // The librarian's own message loop, which sleeps until something arrives (the tests' loop
        // helper wakes every millisecond and would measure itself); it ends after 30 s, and the
        // message loop is not run again afterwards.
        struct StopLater : juce::Timer
        {
            void timerCallback() override
            {
                stopTimer();
                juce::MessageManager::getInstance()->stopDispatchLoop();
            }
        } stopLater;
        const auto cpuBefore = processorSeconds();
        const auto start = Clock::now();
        stopLater.startTimer (30000);
        juce::MessageManager::getInstance()->runDispatchLoop();
        const auto wall = std::chrono::duration<double> (Clock::now() - start).count();
        const auto used = processorSeconds() - cpuBefore;
        std::printf ("%-62s %6.2f %% of one core (target < 1 %%)\n",
                     emptyWindowOnly ? "processor time over 30 s idle, the same window without the page"
                                     : "processor time over 30 s idle, page shown",
                     100.0 * used / wall);
    }

    // The picture cache after 1 000 authors' 400 x 400 pictures.
    {
        auto& cache = twitter::TwitterProfileImageCache::instance();
        cache.clear();
        const auto png = facePng (400, juce::Colours::teal);
        const auto residentBefore = residentKiB();
        long long pixelBytes = 0;
        for (int i = 0; i < 1000; ++i)
        {
            const auto image = twitter::TwitterGetProfileImageTask::decodeProfileImage (png.getData(), png.getSize());
            cache.addImage ("author" + juce::String (i), image);
            pixelBytes += (long long) image.getWidth() * image.getHeight() * 4;
        }
        const auto grown = residentKiB() - residentBefore;
        std::printf ("%-62s %6.1f MB pixels, resident growth %.1f MB (target < 32 MB), %d pictures kept\n",
                     "picture cache after 1 000 authors' 400 x 400 pictures", pixelBytes / 1e6, grown * 1024 / 1e6,
                     cache.getNumImages());
    }

    page.removeFromDesktop();
    resetTweetState();
    return 0;
}
