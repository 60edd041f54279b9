// Recognising preset tweets, the tweet log, the relations and the unread counts.

#include "common/PreferencesData.h"
#include "common/XmlText.h"
#include "support/TestSupport.h"
#include "support/TweetsTestSupport.h"
#include "twitter/PresetTweetHolders.h"
#include "twitter/TweetAnalyzer.h"
#include "twitter/TweetStocker.h"
#include "twitter/TwitterFileWriter.h"

#include <gtest/gtest.h>

namespace
{
using namespace x38200_twitter;
using tarnombi::test::makeTweet;

// Each test starts and ends with empty tweet state; presets installed by a test are removed again.
class TweetLog : public ::testing::Test
{
protected:
    void SetUp() override { tarnombi::test::resetTweetState(); }
    void TearDown() override
    {
        tarnombi::test::resetTweetState();
        tarnombi::test::removeInstalledPresets();
    }

    static juce::File logFile() { return TweetStocker::getTwitterFolder().getChildFile (TweetStocker::TweetFileName); }
    static juce::File countsFile()
    {
        return TweetStocker::getTwitterFolder().getChildFile (NewPresetTweetHolder::FileName);
    }
    // Files are written through TwitterFileWriter, so tests wait on it before looking at a file.
    static void flush() { TwitterFileWriter::instance().waitUntilWritten(); }
};

// One recognition case: tweet text, its single hashtag and the expected results.
struct Recognition
{
    const char* text;
    const char* hashtag;
    bool presetTweet;
    const char* prefix;
    int index;
    bool related; // taken by the relations and the counts
};

TEST_F (TweetLog, RecognisesPresetTweetsByHashtagAndLastBracket)
{
    // The hashtag matches in any case; the last bracket gives prefix and index, "010" becoming 9.
    // A bracket without a colon gives index -1; "[ABC:301]" gives 300, outside programs 0 to 299,
    // so neither is related.
    const Recognition cases[] = {
        { "[TarnOMBI's \"Pad\" sound] nice [XYZ:010] #tarnombilibrarian", "tarnombilibrarian", true, "XYZ", 9, true },
        { "[TarnOMBI's \"Pad\" sound] nice [XYZ:010]", "TARNOMBILIBRARIAN", true, "XYZ", 9, true },
        { "no bracket at all #TarnOmbiLibrarian", "TarnOmbiLibrarian", false, "", -1, false },
        { "only [Hello] here", "TarnOmbiLibrarian", true, "Hello", -1, false },
        { "[ABC:003] #TarnOmbiLibrarian", "TarnOmbiLibrarian", true, "ABC", 2, true },
        { "ends in [", "TarnOmbiLibrarian", false, "", -1, false },
        { "[ABC:003] without the tag", "music", false, "", -1, false },
        { "[ABC:4294967297]", "TarnOmbiLibrarian", true, "ABC", -1000000001, false },
        { "[ABC:300] [ABC:301]", "TarnOmbiLibrarian", true, "ABC", 300, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        const auto tweet = makeTweet ("1", juce::CharPointer_UTF8 (c.text), { c.hashtag });
        const TweetAnalyzer analyzer (tweet);
        EXPECT_EQ (analyzer.isLibrarianTweet(), c.presetTweet);
        if (c.presetTweet)
        {
            EXPECT_EQ (analyzer.getPresetPrefix(), c.prefix);
            EXPECT_EQ (analyzer.getProgramIndex(), c.index);
        }

        // The relations and the counts take only a real program.
        tarnombi::test::resetTweetState();
        auto& log = TweetStocker::instance();
        ASSERT_TRUE (log.addWithIdCheck (tweet));
        log.updatePresetTweetRelations();
        if (c.presetTweet)
            NewPresetTweetHolder::instance().add (analyzer.getPresetPrefix(), analyzer.getProgramIndex());
        EXPECT_EQ (PresetTweetRelationHolder::instance().getNumPrefixes(), c.related ? 1 : 0);
        EXPECT_EQ (NewPresetTweetHolder::instance().getNumPrefixes(), c.related ? 1 : 0);
        if (c.related)
        {
            EXPECT_EQ (PresetTweetRelationHolder::instance().getTweetIndexesForPreset (c.prefix, c.index),
                       juce::Array<int> { 0 });
            EXPECT_EQ (NewPresetTweetHolder::instance().getNumNewTweets (c.prefix, c.index), 1);
        }
    }
}

// The log keeps at most 1000 tweets and writes its file from cleanup only once that many are held.
TEST_F (TweetLog, CleanupKeepsTheNewestMaximumAndSavesOnlyAtTheLimit)
{
    struct Case
    {
        int added;
        bool saved;
        int kept;
    };
    // For 1001 added, the oldest id 9001 is dropped; the first kept id is 9000 + 1001 - 1000 + 1 =
    // 9002 and the last is 10001.
    for (const auto& c : { Case { 999, false, 999 }, Case { 1000, true, 1000 }, Case { 1001, true, 1000 } })
    {
        SCOPED_TRACE (c.added);
        tarnombi::test::resetTweetState();
        auto& log = TweetStocker::instance();
        ASSERT_EQ (log.getMaxLogSize(), 1000);
        // Added newest first, as the search walks a page; ids of two lengths.
        for (int i = c.added; i >= 1; --i)
            ASSERT_TRUE (log.addWithIdCheck (makeTweet (juce::String (9000 + i))));
        log.cleanup();
        flush();
        EXPECT_EQ (logFile().existsAsFile(), c.saved);
        EXPECT_EQ (log.getNumTweets(), c.kept);
        EXPECT_EQ (log.getTweet (0).id, juce::String (9000 + c.added - c.kept + 1));
        EXPECT_EQ (log.getTweet (log.getNumTweets() - 1).id, juce::String (9000 + c.added));
        EXPECT_EQ (log.getTweet (juce::String (9001)).isEnable(), c.added < 1001);
    }
}

TEST_F (TweetLog, OrdersIdsAsNumbers)
{
    auto& log = TweetStocker::instance();
    for (const auto* id : { "1000", "999", "10", "998" })
        log.addWithIdCheck (makeTweet (id));
    log.cleanup();
    juce::StringArray order;
    for (int i = 0; i < log.getNumTweets(); ++i)
        order.add (log.getTweet (i).id);
    // As text "1000" would come before "998"; numeric order puts it last.
    EXPECT_EQ (order.joinIntoString (","), "10,998,999,1000");
    EXPECT_EQ (log.getTweet (juce::String ("999")).id, "999");
}

// 0 and -5 fall back to 1000, 20000 is cut to 10000, and 1 and 500 stay; each new TweetStocker
// reads the preference when it is built.
TEST_F (TweetLog, ClampsTheMaximumFromThePreferences)
{
    auto& preferences = x38200_preferences::PreferencesData::instance();
    const auto key = x38200_preferences::PreferencesTwitterMaxNumLogs;
    for (const auto& [value, expected] :
         { std::pair { 0, 1000 }, { -5, 1000 }, { 1, 1 }, { 20000, 10000 }, { 500, 500 } })
    {
        preferences.setValue (key, value);
        const TweetStocker log;
        EXPECT_EQ (log.getMaxLogSize(), expected) << value;
    }
    // Preferences are shared, so the value is set back for later tests.
    preferences.setValue (key, 1000);
}

TEST_F (TweetLog, AddsOnlyTweetsWithANewIdAndDeletesByIdShiftingPositions)
{
    auto& log = TweetStocker::instance();
    EXPECT_TRUE (log.addWithIdCheck (makeTweet ("1", "a")));
    EXPECT_FALSE (log.addWithIdCheck (makeTweet ("1", "again")));
    // An empty tweet is refused by the id check, and the count of 3 below shows that adding it
    // without the check does not add it either.
    EXPECT_FALSE (log.addWithIdCheck (twitter::Tweet()));
    log.addWithoutIdCheck (twitter::Tweet());
    EXPECT_TRUE (log.addWithIdCheck (makeTweet ("2", "b")));
    EXPECT_TRUE (log.addWithIdCheck (makeTweet ("3", "c")));
    EXPECT_EQ (log.getNumTweets(), 3);
    EXPECT_EQ (log.getTweet (0).text, "a");
    // A position past the end yields a tweet that is not enabled, as does an unknown id.
    EXPECT_FALSE (log.getTweet (3).isEnable());
    EXPECT_FALSE (log.getTweet (juce::String ("4")).isEnable());

    EXPECT_FALSE (log.deleteTweet ("4"));
    // Deleting id "2" moves id "3" from position 2 to position 1, and the file is written
    // afterwards.
    EXPECT_TRUE (log.deleteTweet ("2"));
    EXPECT_EQ (log.getNumTweets(), 2);
    EXPECT_EQ (log.getTweet (1).id, "3");
    EXPECT_EQ (log.getTweet (juce::String ("3")).text, "c");
    flush();
    EXPECT_TRUE (logFile().existsAsFile());
}

TEST_F (TweetLog, LoadsMissingForeignAndBrokenFiles)
{
    struct Case
    {
        const char* content; // nullptr: no file
        bool result;
        int tweets;
    };
    // A missing file loads as success and keeps the tweet already held; a foreign root or a
    // cut-off file fails and leaves no tweets; a tweet without an id is skipped.
    const Case cases[] = {
        { nullptr, true, 0 },
        { "<?xml version=\"1.0\"?><Other><tweet><id>5</id></tweet></Other>", false, 0 },
        { "<?xml version=\"1.0\"?><TweetLog><tweet><id>5</id>", false, 0 },
        { "<?xml version=\"1.0\"?><TweetLog><tweet><id>5</id></tweet><tweet><text>no id</text></tweet></TweetLog>",
          true, 1 },
    };
    for (const auto& c : cases)
    {
        auto& log = TweetStocker::instance();
        log.clear();
        log.addWithIdCheck (makeTweet ("77"));
        logFile().deleteFile();
        if (c.content != nullptr)
            logFile().replaceWithText (c.content);
        EXPECT_EQ (log.load(), c.result) << (c.content ? c.content : "missing");
        EXPECT_EQ (log.getNumTweets(), c.content == nullptr ? 1 : c.tweets);
    }
}

TEST_F (TweetLog, SavesAndLoadsAwkwardTextsUnchanged)
{
    const juce::String awkward =
        juce::CharPointer_UTF8 ("a < b & \"c\" 'd' ]]> \xf0\x9f\x8e\xb9 \xe9\x9f\xb3\xe8\x89\xb2\tend");
    auto& log = TweetStocker::instance();
    auto tweet = makeTweet ("42", awkward, { awkward });
    tweet.fromUser.name = awkward;
    log.addWithIdCheck (tweet);
    // Character 7 is dropped on saving, so the text loads back as "bellhere".
    log.addWithIdCheck (makeTweet ("43", juce::String ("bell") + juce::String::charToString (7) + "here"));
    log.save();
    flush();

    log.clear();
    ASSERT_TRUE (log.load());
    ASSERT_EQ (log.getNumTweets(), 2);
    EXPECT_EQ (log.getTweet (0).text, awkward);
    EXPECT_EQ (log.getTweet (0).hashtags[0], awkward);
    EXPECT_EQ (log.getTweet (0).fromUser.name, awkward);
    EXPECT_EQ (log.getTweet (1).text, "bellhere");
}

TEST_F (TweetLog, CountsNewTweetsAndTellsObserversOncePerTurn)
{
    struct Observer : NewPresetTweetHolderObserver
    {
        int calls = 0;
        void newPresetTweetStateChanged() override { ++calls; }
    } observer;

    auto& counts = NewPresetTweetHolder::instance();
    // The loop runs first so no earlier pending notification reaches the observer.
    tarnombi::test::runMessageLoopFor (20);
    counts.addListener (&observer);
    counts.add ("NEW", 0);
    counts.add ("NEW", 0);
    counts.add ("NEW", 299);
    counts.add ("NEW", 300);
    // The five adds fall in one message-loop turn and bring a single observer call; index 300 and
    // the empty prefix leave no count.
    counts.add ("", 1);
    EXPECT_TRUE (tarnombi::test::runMessageLoopUntil ([&] { return observer.calls > 0; }));
    tarnombi::test::runMessageLoopFor (50);
    EXPECT_EQ (observer.calls, 1);
    counts.removeListener (&observer);

    EXPECT_EQ (counts.getNumNewTweets ("NEW", 0), 2);
    EXPECT_EQ (counts.getNumNewTweets ("NEW", 299), 1);
    EXPECT_EQ (counts.getNumNewTweets ("NEW", 300), 0);
    EXPECT_EQ (counts.getNumNewTweets ("ABSENT", 0), 0);

    // The file: 300 items per written prefix, zeros included; loading restores program 0.
    counts.save();
    flush();
    // One preset element per written prefix, with 300 program items each, so program 1 is written
    // with value 0.
    const auto root = x38200_data::parseXmlFile (countsFile());
    ASSERT_NE (root, nullptr);
    ASSERT_TRUE (root->hasTagName ("new_tweet_list"));
    ASSERT_EQ (root->getNumChildElements(), 1);
    const auto* preset = root->getChildElement (0);
    EXPECT_EQ (preset->getStringAttribute ("name"), "NEW");
    EXPECT_EQ (preset->getNumChildElements(), 300);
    EXPECT_EQ (preset->getChildElement (299)->getIntAttribute ("number"), 299);
    EXPECT_EQ (preset->getChildElement (1)->getIntAttribute ("value", -1), 0);

    // After clearing, loading the file brings back counts 2 and 1.
    counts.clear();
    EXPECT_EQ (counts.getNumNewTweets ("NEW", 0), 0);
    ASSERT_TRUE (counts.load());
    EXPECT_EQ (counts.getNumNewTweets ("NEW", 0), 2);
    EXPECT_EQ (counts.getNumNewTweets ("NEW", 299), 1);
}

TEST_F (TweetLog, KeepsCountsForInstalledPresetsAndAHundredOtherPrefixes)
{
    auto& counts = NewPresetTweetHolder::instance();
    // Prefixes of uninstalled presets are capped at 100, so P0 to P99 are kept and P100 is
    // refused.
    for (int i = 0; i < 101; ++i)
        counts.add ("P" + juce::String (i), 0);
    EXPECT_EQ (counts.getNumPrefixes(), 100);
    EXPECT_EQ (counts.getNumNewTweets ("P100", 0), 0);

    // An installed prefix still gets counts beyond that cap.
    tarnombi::test::installPreset ("MINE");
    counts.add ("MINE", 5);
    EXPECT_EQ (counts.getNumNewTweets ("MINE", 5), 1);

    // A foreign prefix without counts is not written; an installed one always is.
    counts.clear();
    // Both prefixes are set to zero; only the installed one is written.
    counts.set ("FOREIGN", 0, 0);
    counts.set ("MINE", 0, 0);
    counts.save();
    flush();
    const auto root = x38200_data::parseXmlFile (countsFile());
    ASSERT_NE (root, nullptr);
    ASSERT_EQ (root->getNumChildElements(), 1);
    EXPECT_EQ (root->getChildElement (0)->getStringAttribute ("name"), "MINE");
}
} // namespace
