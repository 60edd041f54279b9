// The preset-tweet search against the local service, with the message loop running.

#include "support/TestSupport.h"
#include "support/TweetsTestSupport.h"
#include "twitter/MastodonClient.h"
#include "twitter/PresetTweetHolders.h"
#include "twitter/TweetAnalyzer.h"
#include "twitter/TweetSearcher.h"
#include "twitter/TweetStocker.h"
#include "twitter/TwitterTaskProcessor.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace
{
using namespace x38200_twitter;

// Counts finish notifications, so search() can wait until the count passes the value it had
// before.
struct FinishCounter : TweetSearcherListener
{
    int calls = 0;
    void handleSearchTweetFinished() override { ++calls; }
};

class Search : public ::testing::Test
{
protected:
    // Removes the listener added by search(), and deletes any Mastodon account so later searches
    // go to the search endpoint.
    void TearDown() override
    {
        TweetSearcher::instance().removeListener (&listener);
        if (twitter::MastodonClient::exists() && twitter::MastodonClient::instance().hasAccount())
            twitter::MastodonClient::instance().deleteAccount();
        tarnombi::test::resetTweetState();
    }

    // Runs one search to its end (the listeners are told).
    void search()
    {
        TweetSearcher::instance().addListener (&listener);
        const auto before = listener.calls;
        TweetSearcher::instance().executeSearch();
        // Waits up to 30 seconds for the finish call; the 50 ms after it lets queued count updates
        // run before the checks.
        ASSERT_TRUE (tarnombi::test::runMessageLoopUntil ([&] { return listener.calls > before; }, 30000));
        tarnombi::test::runMessageLoopFor (50);
    }

    // Collects the service log lines of search requests, one per page asked for.
    juce::StringArray searchLines() const
    {
        juce::StringArray lines;
        for (const auto& line : service->getLog())
            if (line.contains ("search/tweets.json"))
                lines.add (line);
        return lines;
    }

    std::unique_ptr<tarnombi::test::TwitterServiceProcess> service;
    FinishCounter listener;
};

TEST_F (Search, FetchesFurtherPagesOfAHundredUpToSeven)
{
    struct Case
    {
        int stored;
        int requests;
        int logged;
    };
    // 99 stored fit one page; 250 take three requests; 1000 stop at seven requests with 694
    // logged, that is 100 from the first page plus 99 new from each of the six further ones.
    for (const auto& c : { Case { 99, 1, 99 }, Case { 250, 3, 250 }, Case { 1000, 7, 694 } })
    {
        SCOPED_TRACE (c.stored);
        service = tarnombi::test::startTweetService ({ "--generate", juce::String (c.stored) });
        ASSERT_TRUE (service->isRunning());
        // Reset per case, so each case expects exactly one finish call.
        listener.calls = 0;
        search();
        EXPECT_EQ (listener.calls, 1);
        EXPECT_EQ (TweetSearcher::instance().getState(), TweetSearcher::Finished);
        EXPECT_FALSE (TweetSearcher::instance().hasLastSearchFailed());

        const auto lines = searchLines();
        ASSERT_EQ (lines.size(), c.requests);
        auto& log = TweetStocker::instance();
        EXPECT_EQ (log.getNumTweets(), c.logged);

        // Each further page starts at the last id of the page before (inclusive, so the
        // repeated tweet is refused by the id check).
        EXPECT_FALSE (lines[0].contains ("max_id"));
        for (int page = 1; page < lines.size(); ++page)
        {
            // The further page's max_id moves down 99 per page because its first tweet repeats the
            // page before; page 1 gives 1600000000000000000 minus 99.
            const auto expectedMaxId = juce::String ((juce::int64) (1600000000000000000LL - page * 99));
            EXPECT_TRUE (lines[page].contains ("max_id=" + expectedMaxId)) << lines[page];
        }

        std::set<juce::String> ids;
        for (int i = 0; i < log.getNumTweets(); ++i)
            ids.insert (log.getTweet (i).id);
        // A set of ids the same size as the log shows that no repeated tweet was logged twice.
        EXPECT_EQ ((int) ids.size(), c.logged);

        // Each program's count is the number of logged tweets that name it, and the
        // relations list exactly those.
        std::map<int, int> named;
        for (int i = 0; i < log.getNumTweets(); ++i)
        {
            const TweetAnalyzer analyzer (log.getTweet (i));
            ASSERT_TRUE (analyzer.isLibrarianTweet());
            EXPECT_EQ (analyzer.getPresetPrefix(), "TOFP");
            // Only indexes 0 to 299 are counted; tweets naming other indexes count for no program.
            if (juce::isPositiveAndBelow (analyzer.getProgramIndex(), 300))
                ++named[analyzer.getProgramIndex()];
        }
        for (int program = 0; program < 300; ++program)
        {
            // operator[] yields 0 for a program no logged tweet names, so untouched programs must
            // show no count and no relations.
            EXPECT_EQ (NewPresetTweetHolder::instance().getNumNewTweets ("TOFP", program), named[program]) << program;
            EXPECT_EQ (PresetTweetRelationHolder::instance().getTweetIndexesForPreset ("TOFP", program).size(),
                       named[program]);
        }
    }
}

TEST_F (Search, AMastodonAccountReadsTheTagTimelineUpToTheSameNumberOfPosts)
{
    struct Case
    {
        int stored;
        int requests;
        int logged;
    };
    auto& mastodon = twitter::MastodonClient::instance();
    // 39 posts take one request; 1000 take 18 and log 700, seventeen pages of 40 plus a last page
    // asked with limit 20.
    for (const auto& c : { Case { 39, 1, 39 }, Case { 1000, 18, 700 } })
    {
        SCOPED_TRACE (c.stored);
        service = tarnombi::test::startTweetService ({ "--generate", juce::String (c.stored) }, false);
        ASSERT_TRUE (service->isRunning());
        // A separate folder per case keeps one case's account files out of the next.
        mastodon.initialize (tarnombi::test::makeTemporaryFolder ("mastodon-search-" + juce::String (c.stored)));
        const auto server = "http://" + service->getHost();
        ASSERT_TRUE (mastodon.saveRegisteredApp (server, "MastodonClientId0001", "MastodonClientSecret0001"));
        ASSERT_TRUE (mastodon.setAndSaveAccount (server, "MastodonAccessToken0001"));

        search();
        mastodon.deleteAccount();
        EXPECT_FALSE (TweetSearcher::instance().hasLastSearchFailed()) << TweetSearcher::instance().getLastErrorText();

        juce::StringArray lines;
        for (const auto& line : service->getLog())
            if (line.contains ("timelines/tag/TarnOmbiLibrarian"))
                lines.add (line);
        ASSERT_EQ (lines.size(), c.requests);
        // With a Mastodon account the search reads only the tag timeline and never asks the search
        // endpoint.
        EXPECT_EQ (service->countLogLines ("search/tweets.json"), 0);
        if (c.requests == 18)
        {
            EXPECT_TRUE (lines[17].contains ("limit=20&")) << lines[17];
        }
        EXPECT_EQ (TweetStocker::instance().getNumTweets(), c.logged);

        int counted = 0;
        for (int program = 0; program < 300; ++program)
            counted += NewPresetTweetHolder::instance().getNumNewTweets ("TOFP", program);
        // More than nine tenths of the logged posts must name a program; for 700 posts the sum
        // must pass 630.
        EXPECT_GT (counted, c.logged * 9 / 10);
        // The log and counts accumulate across searches, so each case starts from empty.
        tarnombi::test::resetTweetState();
    }
}

TEST_F (Search, ARefusedPageKeepsWhatTheFirstBroughtAndRecordsTheError)
{
    // The fault makes the service refuse the second search request with error 453.
    service =
        tarnombi::test::startTweetService ({ "--generate", "250", "--fault", "1.1/search/tweets.json=errors-453@2" });
    ASSERT_TRUE (service->isRunning());
    search();
    auto& searcher = TweetSearcher::instance();
    // A refused page leaves the searcher Idle rather than Finished, with the error code and text
    // recorded.
    EXPECT_EQ (searcher.getState(), TweetSearcher::Idle);
    EXPECT_TRUE (searcher.hasLastSearchFailed());
    EXPECT_EQ (searcher.getLastErrorCode(), 453);
    EXPECT_TRUE (searcher.getLastErrorText().contains ("Refused with code 453.")) << searcher.getLastErrorText();
    EXPECT_EQ (searchLines().size(), 2);
    // The 100 tweets of the first page stay logged, and more than 90 of them are counted below.
    EXPECT_EQ (TweetStocker::instance().getNumTweets(), 100);
    int counted = 0;
    for (int program = 0; program < 300; ++program)
        counted += NewPresetTweetHolder::instance().getNumNewTweets ("TOFP", program);
    EXPECT_GT (counted, 90);
}

TEST_F (Search, ACancelledSearchLeavesLogAndCountsEmpty)
{
    service =
        tarnombi::test::startTweetService ({ "--generate", "50", "--fault", "1.1/search/tweets.json=delay-1500" });
    ASSERT_TRUE (service->isRunning());
    auto& searcher = TweetSearcher::instance();
    searcher.executeSearch();
    // Waits until the service has logged the delayed request, so the cancel comes while a request
    // is in flight.
    ASSERT_TRUE (tarnombi::test::runMessageLoopUntil ([&] { return service->countLogLines ("delayed") > 0; }));
    searcher.cancel();
    EXPECT_EQ (searcher.getState(), TweetSearcher::Idle);
    // The late reply arrives and the abandoned task is dropped; only after both can the test show
    // that the reply added nothing.
    ASSERT_TRUE (tarnombi::test::runMessageLoopUntil ([&] { return service->countLogLines ("delay-end") > 0; }, 5000));
    ASSERT_TRUE (tarnombi::test::runMessageLoopUntil (
        [&] { return twitter::TwitterTaskProcessor::instance().getNumAbandonedTasks() == 0; }, 5000));
    tarnombi::test::runMessageLoopFor (50);
    EXPECT_EQ (TweetStocker::instance().getNumTweets(), 0);
    EXPECT_EQ (NewPresetTweetHolder::instance().getNumPrefixes(), 0);

    // A new search runs normally afterwards.
    service.reset();
    service = tarnombi::test::startTweetService ({ "--generate", "20" });
    search();
    EXPECT_EQ (TweetStocker::instance().getNumTweets(), 20);
}

// Started with false, so no access token is set; neither the search nor the configuration request
// may reach the service.
TEST_F (Search, NothingIsAskedWithoutAnAccessToken)
{
    service = tarnombi::test::startTweetService ({ "--generate", "20" }, false);
    TweetSearcher::instance().executeSearch();
    TwitterGetConfigurationProcessor::instance().execute();
    EXPECT_NE (TweetSearcher::instance().getState(), TweetSearcher::Searching);
    // 100 ms give any queued request time to arrive before the empty log is checked.
    tarnombi::test::runMessageLoopFor (100);
    EXPECT_EQ (service->getLog().size(), 0);
}
} // namespace
