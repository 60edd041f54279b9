// The preset tweets' costs, each against its target:
// - analysing a 100-tweet search answer shaped like the service's (full user objects and
//   entities, about 400 KB): JSON parsing and the search-result analysis, on a worker thread
//   (target: under 30 ms);
// - taking one 100-tweet page into a full 1 000-tweet log on the message thread, as the
//   searcher does (id check, recognition, counts, clean-up with its save, relations) (target:
//   under 5 ms);
// - relating 1 000 logged tweets to a 300-program library: the relations rebuilt, then for
//   each program its preset, its related tweets and its unread count, as the list and the page
//   ask (target: under 5 ms);
// - loading a full 1 000-tweet log and building its file text (target: under 50 ms each);
// - the longest message-thread turn during a 7-page search into a full log and during a post
//   through the tweet dialog, against the test service, seen by a probe that posts a message
//   every millisecond (target: at most 16 ms). The post needs an X display (Xvfb will do).

#include "application/LanguageAndFontSetup.h"
#include "application/LaunchSequence.h"
#include "application/TwitterCommands.h"
#include "common/DocumentStructure.h"
#include "data/DataCenter.h"
#include "file/LibraryFiles.h"
#include "support/DialogTestSupport.h"
#include "support/TestSupport.h"
#include "support/TweetsTestSupport.h"
#include "support/TwitterServiceProcess.h"
#include "twitter/PresetTweetHolders.h"
#include "twitter/TweetAnalyzer.h"
#include "twitter/TweetSearcher.h"
#include "twitter/TweetStocker.h"
#include "twitter/TwitterFileWriter.h"
#include "twitter/TwitterTaskProcessor.h"
#include "ui/twitter/PostMovieTweetComponent.h"

#include "TarnOMBIResources.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;
using x38200_twitter::NewPresetTweetHolder;
using x38200_twitter::PresetTweetRelationHolder;
using x38200_twitter::TweetStocker;

// Uses the steady clock, so changes to the wall clock cannot skew a measurement; the result is
// fractional milliseconds.
double millisecondsSince (Clock::time_point start)
{
    return std::chrono::duration<double, std::milli> (Clock::now() - start).count();
}

// target: "under 5 ms", "at most 16 ms".
void report (const char* what, std::vector<double> values, const char* target)
{
    // The vector is taken by value, so sorting leaves the caller's times alone; after sorting, the
    // middle element is the median (index 15 of 30 runs) and the last is the maximum.
    std::sort (values.begin(), values.end());
    std::printf ("%s: median %.2f ms, max %.2f ms over %zu runs (target: %s)\n", what, values[values.size() / 2],
                 values.back(), values.size(), target);
}

// A status object as the service sends it, with a full user object and entities.
juce::String statusJson (long long id, int programNumber, int author)
{
    // The same id goes into the number, the string and the expanded URL, so statuses built with
    // different ids differ in each of these.
    const auto idText = juce::String (id);
    // The program number is padded to three digits for the bracketed tag, e.g. 7 becomes "007"
    // while the quoted name keeps "Program 7".
    const auto number = juce::String (programNumber).paddedLeft ('0', 3);
    // The quotes are escaped twice: the C++ literal \\\" becomes \" in the JSON, which a parser
    // reads as a quote inside the text string.
    const auto text = "[TarnOMBI's \\\"Program " + juce::String (programNumber) + "\\\" sound] listen to this " +
                      "https://t.co/abcdEFGH12 [TOFP:" + number + "] #TarnOmbiLibrarian";
    // Author 0 to 19 gives user ids 1000 to 1019, so a page of 100 statuses shares 20 users.
    const auto user = juce::String (1000 + author);
    // 33 characters repeated 40 times make a 1 320-character description, which makes up much of
    // each status's size and brings 100 of them to roughly the answer size the benchmark aims at.
    const auto description = juce::String::repeatedString ("Synth player and sound designer. ", 40);
    juce::String s;
    s << "{\"created_at\":\"Wed Mar 09 10:00:00 +0000 2011\",\"id\":" << idText << ",\"id_str\":\"" << idText
      << "\",\"text\":\"" << text << "\",\"truncated\":false,"
      << "\"entities\":{\"hashtags\":[{\"text\":\"TarnOmbiLibrarian\",\"indices\":[90,108]}],\"symbols\":[],"
      << "\"user_mentions\":[],\"urls\":[{\"url\":\"https://t.co/abcdEFGH12\",\"expanded_url\":"
      << "\"https://www.example.com/watch?v=" << idText << "\",\"display_url\":\"example.com/watch?v=...\","
      << "\"indices\":[50,73]}]},\"metadata\":{\"iso_language_code\":\"en\",\"result_type\":\"recent\"},"
      << "\"source\":\"<a href=\\\"https://example.invalid\\\" rel=\\\"nofollow\\\">TarnOMBI Sound Librarian</a>\","
      << "\"in_reply_to_status_id\":null,\"in_reply_to_status_id_str\":null,\"in_reply_to_user_id\":null,"
      << "\"in_reply_to_user_id_str\":null,\"in_reply_to_screen_name\":null,"
      << "\"user\":{\"id\":" << user << ",\"id_str\":\"" << user << "\",\"name\":\"Player " << user
      << "\",\"screen_name\":\"player" << user << "\",\"location\":\"Somewhere, Earth\",\"description\":\""
      << description << "\",\"url\":\"https://t.co/xyz\",\"entities\":{\"url\":{\"urls\":[{\"url\":"
      << "\"https://t.co/xyz\",\"expanded_url\":\"https://player.example.com\",\"display_url\":"
      << "\"player.example.com\",\"indices\":[0,23]}]},\"description\":{\"urls\":[]}},\"protected\":false,"
      << "\"followers_count\":1234,\"friends_count\":567,\"listed_count\":12,\"created_at\":"
      << "\"Mon Jan 05 10:00:00 +0000 2009\",\"favourites_count\":890,\"utc_offset\":null,\"time_zone\":null,"
      << "\"geo_enabled\":false,\"verified\":false,\"statuses_count\":4321,\"lang\":null,"
      << "\"contributors_enabled\":false,\"is_translator\":false,\"is_translation_enabled\":false,"
      << "\"profile_background_color\":\"C0DEED\",\"profile_background_image_url\":"
      << "\"http://abs.twimg.com/images/themes/theme1/bg.png\",\"profile_background_image_url_https\":"
      << "\"https://abs.twimg.com/images/themes/theme1/bg.png\",\"profile_background_tile\":false,"
      << "\"profile_image_url\":\"http://pbs.twimg.com/profile_images/" << user << "/picture_normal.png\","
      << "\"profile_image_url_https\":\"https://pbs.twimg.com/profile_images/" << user << "/picture_normal.png\","
      << "\"profile_banner_url\":\"https://pbs.twimg.com/profile_banners/" << user << "/1400000000\","
      << "\"profile_link_color\":\"1DA1F2\",\"profile_sidebar_border_color\":\"C0DEED\","
      << "\"profile_sidebar_fill_color\":\"DDEEF6\",\"profile_text_color\":\"333333\","
      << "\"profile_use_background_image\":true,\"has_extended_profile\":false,\"default_profile\":true,"
      << "\"default_profile_image\":false,\"following\":false,\"follow_request_sent\":false,"
      << "\"notifications\":false,\"translator_type\":\"none\"},\"geo\":null,\"coordinates\":null,"
      << "\"place\":null,\"contributors\":null,\"is_quote_status\":false,\"retweet_count\":3,"
      << "\"favorite_count\":7,\"favorited\":false,\"retweeted\":false,\"possibly_sensitive\":false,"
      << "\"lang\":\"en\"}";
    return s;
}

// Ids count down from firstId, newest first. Program numbers follow (i * 37) % 300 + 1, e.g. i = 0
// gives 1, i = 1 gives 38, i = 9 gives 34; since 37 and 300 share no factor, 100 consecutive
// statuses name 100 different programs in 1 to 300.
juce::String searchAnswer (long long firstId, int count)
{
    juce::String s = "{\"statuses\":[";
    for (int i = 0; i < count; ++i)
        s << (i > 0 ? "," : "") << statusJson (firstId - i, (i * 37) % 300 + 1, i % 20);
    // The metadata's max_id is the first, highest id of the page.
    s << "],\"search_metadata\":{\"completed_in\":0.035,\"max_id\":" << juce::String (firstId)
      << ",\"query\":\"%23TarnOmbiLibrarian\",\"count\":100}}";
    return s;
}

juce::Array<twitter::Tweet> analyse (const juce::String& answer)
{
    // The whole answer is parsed first, and the analyzer then works on the parsed value; both
    // steps fall inside any timing around this call.
    twitter::TwitterSearchResultAnalyzer analyzer (data::parseCheckedJson (answer));
    return analyzer.getTweets();
}

// A full log: 1 000 tweets about factory programs, ids below those of the pages.
std::vector<twitter::Tweet> makeFullLog()
{
    // One analysed page is the template: its 100 tweets are copied ten times below, which is
    // cheaper than building and parsing 1 000 statuses.
    const auto answer = searchAnswer (1100000000000000999LL, 100);
    const auto page = analyse (answer);
    std::vector<twitter::Tweet> tweets;
    for (int i = 0; i < 1000; ++i)
    {
        // Index i % 100 cycles through the page, so every program of the page appears ten times in
        // the log.
        auto tweet = page[i % 100];
        // Each copy gets the id 1100000000000000000 + i, giving 1 000 distinct ids that all lie
        // below the 1200000000000000000 range of the pages taken in later.
        tweet.id = juce::String (1100000000000000000LL + i);
        tweets.push_back (tweet);
    }
    return tweets;
}

// Rebuilds the same starting state before each measured run: the log emptied, the tweets added,
// then sorted, remapped and related in that order.
void fillLog (const std::vector<twitter::Tweet>& tweets)
{
    auto& log = TweetStocker::instance();
    log.clear();
    // The ids are known to be unique, so the id check is skipped here.
    for (const auto& tweet : tweets)
        log.addWithoutIdCheck (tweet);
    log.sortByTweetId();
    log.remapTweetId();
    log.updatePresetTweetRelations();
}

// What the searcher does with each page it receives.
void takeOverPage (const juce::Array<twitter::Tweet>& page)
{
    auto& log = TweetStocker::instance();
    auto& counts = NewPresetTweetHolder::instance();
    // The page is newest first, so walking it from the last index adds the oldest tweet first.
    for (int i = page.size(); --i >= 0;)
    {
        const auto& tweet = page.getReference (i);
        // A tweet whose id the log already holds is neither added again nor counted as new.
        if (!log.addWithIdCheck (tweet))
            continue;
        const x38200_twitter::TweetAnalyzer analyzer (tweet);
        // Only tweets the analyzer recognises add to the unread counts, keyed by preset prefix and
        // program index.
        if (analyzer.isLibrarianTweet())
            counts.add (analyzer.getPresetPrefix(), analyzer.getProgramIndex());
    }
    // Clean-up and relation rebuild run once per page rather than per tweet; main expects the log
    // to be back at 1 000 tweets afterwards.
    log.cleanup();
    log.updatePresetTweetRelations();
}

// Posts a message every millisecond and records how late each one runs on the message thread.
class TurnProbe
{
public:
    // The thread copies the shared state; state is declared before thread, so it already exists
    // when the thread starts. Every posted message also holds the state, so one that runs after
    // the probe is gone still has valid memory.
    TurnProbe()
        : thread (
              [state = state]
              {
                  while (state->running)
                  {
                      const auto posted = Clock::now();
                      juce::MessageManager::callAsync (
                          [state, posted]
                          {
                              // Lateness is the time from posting to running on the message
                              // thread, in microseconds.
                              const auto late = (long long) std::chrono::duration_cast<std::chrono::microseconds> (
                                                    Clock::now() - posted)
                                                    .count();
                              // Only messages that run while measuring count, and only a new
                              // maximum is stored.
                              if (state->measuring && late > state->longestUs)
                                  state->longestUs = late;
                          });
                      // With about 1 ms between posts, any turn much longer than 1 ms delays at
                      // least one waiting message, and that delay is what the probe records.
                      std::this_thread::sleep_for (std::chrono::milliseconds (1));
                  }
              })
    {
    }

    // Clearing running ends the loop after at most one more post and sleep; join waits for that.
    ~TurnProbe()
    {
        state->running = false;
        thread.join();
    }

    // The maximum is reset before measuring is switched on, so an earlier run's value cannot leak
    // in.
    void start()
    {
        state->longestUs = 0;
        state->measuring = true;
    }
    // Messages still queued when this is called are no longer counted, which is why main runs the
    // loop for a while before stopping.
    double stop()
    {
        state->measuring = false;
        return (double) state->longestUs / 1000.0;
    }

private:
    struct State
    {
        std::atomic<bool> running { true }, measuring { false };
        std::atomic<long long> longestUs { 0 };
    };
    // Shared between the probe, its thread and every queued message; see the constructor.
    std::shared_ptr<State> state = std::make_shared<State>();
    std::thread thread;
};

// The preset built into the binary is written to a temporary file, then read back through the
// ordinary file reader.
x38200_data::PresetData loadFactoryPreset()
{
    const auto file = tarnombi::test::makeTemporaryFolder ("factory").getChildFile ("Factory.topreset");
    file.replaceWithData (TarnOMBIResources::FactoryPreset_topreset,
                          (size_t) TarnOMBIResources::FactoryPreset_topresetSize);
    x38200_data::PresetData preset;
    x38200_file::PresetFileReader (preset).readFromFile (file);
    return preset;
}

// Counts finished searches; main notes the count before a search and waits until it rises, which
// tells that search's end from an earlier one's.
struct SearchEnd : x38200_twitter::TweetSearcherListener
{
    int calls = 0;
    void handleSearchTweetFinished() override { ++calls; }
};
} // namespace

int main()
{
    tarnombi::test::redirectUserFolders();
    juce::ScopedJuceInitialiser_GUI juce;
    x38200_application::initializePlatformSpecifics();
    // Checked once: it decides whether the interface starts and whether the post measurement runs.
    const bool display = tarnombi::test::hasDisplay();
    if (display)
        tarnombi::test::startInterface ("en_US.UTF-8");

    // The factory preset is installed, and the library holds its programs.
    const auto factory = loadFactoryPreset();
    auto& data = x38200_data::DataCenter::instance();
    data.presetLibrary.add (factory);
    // The 300 library slots take the factory preset's first 300 programs, so part 3 can connect
    // each slot back to that preset.
    for (int i = 0; i < 300; ++i)
        data.libraryData.getProgramData (i) = factory.getProgramData (i);

    // 1. Analysing a search answer, on a worker thread.
    {
        // Ids 1200000000000000099 down to 1200000000000000000, above every logged id.
        const auto answer = searchAnswer (1200000000000000099LL, 100);
        // One untimed analysis, to print the tweet count and the answer's size in KB.
        std::printf ("search answer: %d tweets, %d KB\n", analyse (answer).size(),
                     (int) (answer.getNumBytesAsUTF8() / 1024));
        // Only the worker writes times, and they are read after the join.
        std::vector<double> times;
        std::thread worker (
            [&]
            {
                for (int run = 0; run < 30; ++run)
                {
                    const auto start = Clock::now();
                    const auto tweets = analyse (answer);
                    times.push_back (millisecondsSince (start));
                    if (tweets.size() != 100)
                        std::printf ("unexpected: %d tweets\n", tweets.size());
                }
            });
        worker.join();
        report ("Analysing a 100-tweet answer (parse and analysis)", times, "under 30 ms");
    }

    // The librarian makes its file writer at start-up; without it the log would be written on
    // the calling thread.
    x38200_twitter::TwitterFileWriter::instance();
    // Built once and reused, so every run below starts from the same 1 000 tweets.
    const auto fullLog = makeFullLog();
    auto& log = TweetStocker::instance();

    // 2. Taking one page into a full log.
    {
        // Every id of this page is above the log's, so each run adds 100 new tweets.
        const auto page = analyse (searchAnswer (1200000000000000099LL, 100));
        std::vector<double> times;
        for (int run = 0; run < 30; ++run)
        {
            // Refilling the log and clearing the counts happen before the clock starts, so only
            // the page's take-over is timed.
            fillLog (fullLog);
            NewPresetTweetHolder::instance().clear();
            const auto start = Clock::now();
            takeOverPage (page);
            times.push_back (millisecondsSince (start));
            // 1 000 logged plus 100 new; clean-up is expected to bring the log back to 1 000.
            if (log.getNumTweets() != 1000)
                std::printf ("unexpected: %d logged tweets\n", log.getNumTweets());
        }
        // The clean-ups hand saves to the file writer; waiting here keeps them from overlapping
        // the later measurements.
        x38200_twitter::TwitterFileWriter::instance().waitUntilWritten();
        report ("Taking a 100-tweet page into a full log", times, "under 5 ms");
    }

    // 3. Relating the log to the library, as the list and the page ask.
    {
        fillLog (fullLog);
        // Every logged tweet is marked unread, so the unread counts below are not all zero.
        for (const auto& tweet : fullLog)
        {
            const x38200_twitter::TweetAnalyzer analyzer (tweet);
            NewPresetTweetHolder::instance().add (analyzer.getPresetPrefix(), analyzer.getProgramIndex());
        }
        std::vector<double> times;
        int related = 0, unread = 0;
        for (int run = 0; run < 30; ++run)
        {
            related = unread = 0;
            const auto start = Clock::now();
            // The rebuild is timed along with the lookups, as a list and page would need both.
            log.updatePresetTweetRelations();
            for (int i = 0; i < 300; ++i)
            {
                const x38200_data::ProgramPresetConnector connector (data.libraryData.getProgramData (i));
                // Slots that connect to no preset in the library are skipped.
                if (!connector.found)
                    continue;
                const auto& prefix = data.presetLibrary.getPresetData (connector.presetIndex).information.prefix;
                related += PresetTweetRelationHolder::instance()
                               .getTweetIndexesForPreset (prefix, connector.programNumber)
                               .size();
                unread += NewPresetTweetHolder::instance().getNumNewTweets (prefix, connector.programNumber);
            }
            times.push_back (millisecondsSince (start));
        }
        // Printed from the last run.
        std::printf ("related tweets found: %d, unread: %d\n", related, unread);
        report ("Relating 1 000 tweets to 300 programs", times, "under 5 ms");
    }

    // 4. Loading a full log, and building its file text.
    {
        fillLog (fullLog);
        // The save goes through the file writer, so the size is read only after waiting for it.
        log.save();
        x38200_twitter::TwitterFileWriter::instance().waitUntilWritten();
        std::printf ("log file: %d KB\n", (int) (log.getTargetFile().getSize() / 1024));
        std::vector<double> loads, texts;
        for (int run = 0; run < 20; ++run)
        {
            // Each run empties the log and reads it back from the saved file; load is expected to
            // give 1 000 tweets.
            log.clear();
            auto start = Clock::now();
            log.load();
            loads.push_back (millisecondsSince (start));
            if (log.getNumTweets() != 1000)
                std::printf ("unexpected: %d loaded tweets\n", log.getNumTweets());
            start = Clock::now();
            // Only the text is built, not written, so the second timing leaves out the file.
            const auto text = log.createDocumentText();
            texts.push_back (millisecondsSince (start));
        }
        report ("Loading a full log", loads, "under 50 ms");
        report ("Building a full log's file text", texts, "under 50 ms");
    }

    // 5. The longest turn during a 7-page search into a full log, against the service.
    TurnProbe probe;
    {
        // The service is started to generate 1 000 tweets; at least 100 per page, a search through
        // them takes 7 requests.
        auto service = tarnombi::test::startTweetService ({ "--generate", "1000" });
        if (!service->isRunning())
        {
            std::fprintf (stderr, "the test service did not start\n");
            return 1;
        }
        auto& searcher = x38200_twitter::TweetSearcher::instance();
        SearchEnd end;
        searcher.addListener (&end);
        std::vector<double> turns;
        for (int run = 0; run < 5; ++run)
        {
            fillLog (fullLog);
            // A short loop run lets messages left from the refill pass before the probe starts.
            tarnombi::test::runMessageLoopFor (50);
            // The number of search requests in the service's log before the search; the difference
            // afterwards is the pages this search fetched.
            const auto before = service->countLogLines ("search/tweets.json");
            const auto calls = end.calls;
            probe.start();
            searcher.executeSearch();
            // Waits up to 60 s for this search's end callback.
            tarnombi::test::runMessageLoopUntilOrExit ([&] { return end.calls > calls; }, "the search to end", 60000);
            // Lets messages posted near the end run and be counted before the probe stops.
            tarnombi::test::runMessageLoopFor (20);
            turns.push_back (probe.stop());
            if (service->countLogLines ("search/tweets.json") - before != 7)
                std::printf ("unexpected: %d pages\n", service->countLogLines ("search/tweets.json") - before);
        }
        searcher.removeListener (&end);
        std::printf ("logged after the search: %d tweets\n", log.getNumTweets());
        report ("Longest turn during a 7-page search into a full log", turns, "at most 16 ms");
    }

    // ... and during a post through the tweet dialog.
    if (display)
    {
        auto service = tarnombi::test::startTweetService ({ "--store" });
        std::vector<double> turns;
        for (int run = 0; run < 5; ++run)
        {
            fillLog (fullLog);
            tarnombi::test::runMessageLoopFor (50);
            double longest = 0;
            // The post dialog is modal and blocks below, so this callback fills in the text and
            // clicks OK from inside it; the probe starts only at the click, leaving typing out of
            // the measurement.
            tarnombi::test::ModalDialogDriver driver (
                [&] (juce::DialogWindow& window)
                {
                    auto* dialog = dynamic_cast<x38200_ui::PostMovieTweetComponent*> (window.getContentComponent());
                    // A window whose content is not the post component is left alone.
                    if (dialog == nullptr)
                        return;
                    dialog->getMessageEditor().insertTextAtCaret ("bench " + juce::String (run));
                    tarnombi::test::runMessageLoopFor (50);
                    probe.start();
                    dialog->getOkButton().triggerClick();
                });
            // Blocks until the dialog closes; 1 is the result expected after OK.
            const auto result = x38200_application::showPostTweetDialog (0, 11);
            tarnombi::test::runMessageLoopFor (20);
            longest = probe.stop();
            if (result != 1)
                std::printf ("unexpected: the dialog gave %d\n", result);
            turns.push_back (longest);
        }
        report ("Longest turn during a post (full log)", turns, "at most 16 ms");
    }
    else
    {
        std::printf ("Longest turn during a post: skipped (needs an X display)\n");
    }

    // Tweet state is reset and pending messages run before JUCE shuts down.
    tarnombi::test::resetTweetState();
    tarnombi::test::runMessageLoopFor (50);
    return 0;
}
