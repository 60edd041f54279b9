// The tweet dialog: the generated text, the counter, the limits, posting and its failures.

#include "application/LanguageAndFontSetup.h"
#include "application/TwitterCommands.h"
#include "common/CPXRResource.h"
#include "common/CurrentLanguageModel.h"
#include "support/DialogTestSupport.h"
#include "support/TestSupport.h"
#include "support/TweetsTestSupport.h"
#include "twitter/PresetTweetHolders.h"
#include "twitter/ProgramMovieTweetGenerator.h"
#include "twitter/TweetStocker.h"
#include "twitter/TwitterTaskProcessor.h"
#include "ui/dialogs/ModalDialogState.h"
#include "ui/twitter/PostMovieTweetComponent.h"
#include "ui/twitter/TweetListRefresher.h"
#include "ui/widgets/FontLibrary.h"

#include <gtest/gtest.h>

namespace
{
using namespace tarnombi::test;
using x38200_application::CurrentLanguageModel;
using x38200_twitter::ProgramMovieTweetGenerator;
using x38200_twitter::TweetStocker;
using x38200_ui::PostMovieTweetComponent;

// Also removes the TweetPrefixSuffix font before initializing the library, so that font is set up
// anew for the new language.
void useLanguage (int language)
{
    CurrentLanguageModel::instance().setLanguage (language);
    CPXRResource::instance().reload();
    x38200_application::searchDefaultFont();
    x38200_application::applyDefaultFontFamily();
    ui::FontLibrary::instance().removeFont ("TweetPrefixSuffix");
    x38200_application::initializeFontLibrary();
}

class PostTweet : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!hasDisplay())
            GTEST_SKIP() << "window tests need an X display (DISPLAY is not set)";
        useLanguage (CurrentLanguageModel::English);
        // Preset 0, "ABC", has the programs " Lead 1 " and "Pad". Preset 1, "A:B", has "Odd". The
        // tests build dialogs from these by preset and program index.
        removeInstalledPresets();
        installPreset ("ABC", { " Lead 1 ", "Pad" });
        installPreset ("A:B", { "Odd" });
    }

    void TearDown() override
    {
        runMessageLoopFor (20);
        EXPECT_FALSE (ui::ModalDialogState::instance().isShowing());
        removeInstalledPresets();
        resetTweetState();
        useLanguage (CurrentLanguageModel::English);
    }

    // The number of posting requests in the service's log.
    int countPosts() const { return service->countLogLines ("statuses/update.json"); }

    // Types into the editor as the keyboard would (through the input filter).
    static void type (PostMovieTweetComponent& dialog, const juce::String& text)
    {
        dialog.getMessageEditor().insertTextAtCaret (text);
    }

    // Presses OK and waits until the post has ended (both buttons usable again or closed).
    void postAndWait (PostMovieTweetComponent& dialog)
    {
        // Waits first for posting to begin, so the idle check below cannot pass before the post is
        // queued.
        dialog.getOkButton().triggerClick();
        ASSERT_TRUE (runMessageLoopUntil ([&] { return dialog.isPosting(); }));
        ASSERT_TRUE (runMessageLoopUntil ([&] { return !twitter::TwitterTaskProcessor::instance().isBusy(); }, 15000));
        runMessageLoopFor (20);
    }

    std::unique_ptr<TwitterServiceProcess> service;
};

TEST_F (PostTweet, GeneratesTheTaggedTextForEachProgram)
{
    struct Case
    {
        int index;
        const char* suffix;
    };
    // The program index is 0-based and shown as a 1-based three-digit number: 4 becomes 005 and
    // 299 becomes 300.
    for (const auto& c :
         { Case { 0, " [ABC:001] #TarnOmbiLibrarian" }, Case { 4, " [ABC:005] #TarnOmbiLibrarian" },
           Case { 122, " [ABC:123] #TarnOmbiLibrarian" }, Case { 299, " [ABC:300] #TarnOmbiLibrarian" } })
        EXPECT_EQ (ProgramMovieTweetGenerator (0, c.index).getSuffix(), c.suffix);

    // Both the program name and the message are trimmed in the generated text.
    const ProgramMovieTweetGenerator generator (0, 0, "  hi  ");
    EXPECT_EQ (generator.getPrefix(), "[TarnOMBI's \"Lead 1\" sound] ");
    EXPECT_EQ (generator.generate(), "[TarnOMBI's \"Lead 1\" sound] hi [ABC:001] #TarnOmbiLibrarian");
    // 57 is the 28-character prefix, including its trailing space, plus the 29-character suffix,
    // including its leading space.
    EXPECT_EQ (generator.getPrefixSuffixLength(), 57);

    // Empty prefixes and ones holding a colon or either square bracket are refused.
    for (const auto& [prefix, usable] :
         { std::pair { "ABC", true }, { "", false }, { "A:B", false }, { "[X", false }, { "X]", false } })
        EXPECT_EQ (ProgramMovieTweetGenerator::isUsablePresetPrefix (prefix), usable) << prefix;
}

TEST_F (PostTweet, ShowsThePiecesAndCountsDown)
{
    PostMovieTweetComponent dialog (0, 0);
    EXPECT_EQ (dialog.getName(), "PostTweetComponent");
    EXPECT_EQ (dialog.getBounds(), juce::Rectangle<int> (0, 0, 500, 245));
    EXPECT_EQ (dialog.getPrefixView().getText(), "[TarnOMBI's \"Lead 1\" sound]");
    EXPECT_EQ (dialog.getSuffixView().getText(), "[ABC:001] #TarnOmbiLibrarian");
    EXPECT_EQ (dialog.getDescription().getText(), "Let's tweet about this program sounds!");
    // The counter goes down by one for each typed character and may go below zero: 83 − 3 = 80,
    // then 80 − 120 = −40.
    EXPECT_EQ (dialog.getCounter().getText(), "83");
    EXPECT_EQ (dialog.getMessageEditor().getBounds(), juce::Rectangle<int> (32, 96, 440, 56));
    EXPECT_EQ (dialog.getCounter().getBounds(), juce::Rectangle<int> (208, 208, 80, 16));
    EXPECT_EQ (dialog.getOkButton().getBounds(), juce::Rectangle<int> (400, 205, 86, 24));
    EXPECT_EQ (dialog.getCancelButton().getBounds(), juce::Rectangle<int> (304, 205, 86, 24));
    type (dialog, "abc");
    EXPECT_TRUE (runMessageLoopUntil ([&] { return dialog.getCounter().getText() == "80"; }));
    type (dialog, juce::String::repeatedString ("x", 120));
    EXPECT_TRUE (runMessageLoopUntil ([&] { return dialog.getCounter().getText() == "-40"; }));
    saveScreenshot (dialog, "post-tweet-editing-en");

    // The editor holds at most 1000 characters; a paste that would pass it is refused whole.
    PostMovieTweetComponent full (0, 0);
    // 960 + 50 = 1010 passes the 1000 limit, so the whole paste is refused and 960 stay. 960 + 40
    // = 1000 fits exactly.
    type (full, juce::String::repeatedString ("y", 960));
    type (full, juce::String::repeatedString ("z", 50));
    EXPECT_EQ (full.getMessageEditor().getTotalNumChars(), 960);
    type (full, juce::String::repeatedString ("z", 40));
    EXPECT_EQ (full.getMessageEditor().getTotalNumChars(), 1000);
}

TEST_F (PostTweet, PostsTheTrimmedMessageAndRefusesTooLongOnes)
{
    service = startTweetService ({ "--store" });
    ASSERT_TRUE (service->isRunning());

    // 800 - 57 characters are refused locally; one fewer is sent.
    {
        PostMovieTweetComponent dialog (0, 0);
        // 743 characters plus the 57 of prefix and suffix make 800, which is refused before
        // anything is sent.
        type (dialog, juce::String::repeatedString ("m", 743));
        dialog.getOkButton().triggerClick();
        runMessageLoopFor (50);
        EXPECT_EQ (dialog.getDescription().getText(), "Tweet message is too long. Please shorten the message.");
        EXPECT_EQ (countPosts(), 0);
        saveScreenshot (dialog, "post-tweet-too-long-en");

        // setText replaces the text: 742 + 57 = 799 characters are posted.
        dialog.getMessageEditor().setText (juce::String::repeatedString ("m", 742));
        postAndWait (dialog);
        EXPECT_EQ (countPosts(), 1);
    }

    PostMovieTweetComponent dialog (0, 0);
    type (dialog, "  hi  ");
    postAndWait (dialog);
    // The second stored tweet is the trimmed "hi" post. Both posts are linked to program 0 of
    // preset "ABC".
    const auto& log = TweetStocker::instance();
    ASSERT_EQ (log.getNumTweets(), 2);
    EXPECT_EQ (log.getTweet (1).text, "[TarnOMBI's \"Lead 1\" sound] hi [ABC:001] #TarnOmbiLibrarian");
    EXPECT_EQ (x38200_twitter::PresetTweetRelationHolder::instance().getTweetIndexesForPreset ("ABC", 0).size(), 2);
}

TEST_F (PostTweet, ShowsARefusalAndAllowsARetry)
{
    // The fault makes the service answer the first posting request with an error.
    service = startTweetService ({ "--store", "--fault", "1.1/statuses/update.json=errors@1" });
    ASSERT_TRUE (service->isRunning());
    PostMovieTweetComponent dialog (0, 1);
    type (dialog, "retry me");
    postAndWait (dialog);
    // After a refusal the error is shown, both buttons are usable again and no tweet is stored.
    EXPECT_EQ (dialog.getDescription().getText(), "Failed to tweet.\n(14) Invalid or expired token.");
    EXPECT_TRUE (dialog.getOkButton().isEnabled());
    EXPECT_TRUE (dialog.getCancelButton().isEnabled());
    EXPECT_EQ (TweetStocker::instance().getNumTweets(), 0);
    saveScreenshot (dialog, "post-tweet-service-error-en");

    // A second OK posts again. Two requests are logged and only the successful one is stored.
    postAndWait (dialog);
    EXPECT_EQ (countPosts(), 2);
    EXPECT_EQ (TweetStocker::instance().getNumTweets(), 1);
}

TEST_F (PostTweet, AnUnusablePresetPrefixSendsNothing)
{
    service = startTweetService ({ "--store" });
    // Preset 1's prefix holds a colon, so the warning shows from the start and OK starts no post.
    PostMovieTweetComponent dialog (1, 0);
    EXPECT_EQ (dialog.getDescription().getText(),
               "This program's preset has no usable Twitter prefix, so other users could not find this tweet.");
    type (dialog, "hello");
    dialog.getOkButton().triggerClick();
    runMessageLoopFor (100);
    EXPECT_FALSE (dialog.isPosting());
    EXPECT_EQ (countPosts(), 0);
    saveScreenshot (dialog, "post-tweet-unusable-prefix-en");
}

TEST_F (PostTweet, SuccessClosesWithOneAfterTheLogAndRelationsAreUpdated)
{
    // Records whether the log and the preset relation are already updated when a refresh is
    // requested.
    struct Refresh : x38200_ui::TweetListRefresherObserver
    {
        int calls = 0;
        bool related = false;
        void handleRequestRefreshTweetList() override
        {
            ++calls;
            related =
                TweetStocker::instance().getNumTweets() == 1 &&
                x38200_twitter::PresetTweetRelationHolder::instance().getTweetIndexesForPreset ("ABC", 1).size() == 1;
        }
    } refresh;
    // Registered before posting, so the refresh that follows a successful post is seen.
    x38200_ui::TweetListRefresher::instance().addListener (&refresh);

    service = startTweetService ({ "--store" });
    ModalDialogDriver driver (
        [] (juce::DialogWindow& window)
        {
            EXPECT_EQ (window.getName(), "Tweet");
            auto* dialog = dynamic_cast<PostMovieTweetComponent*> (window.getContentComponent());
            ASSERT_NE (dialog, nullptr);
            dialog->getMessageEditor().insertTextAtCaret ("from the window");
            dialog->getOkButton().triggerClick();
        });
    // The dialog returns 1 after a successful post.
    EXPECT_EQ (x38200_application::showPostTweetDialog (0, 1), 1);
    EXPECT_TRUE (driver.ran());
    EXPECT_TRUE (runMessageLoopUntil ([&] { return refresh.calls > 0; }));
    EXPECT_TRUE (refresh.related);
    x38200_ui::TweetListRefresher::instance().removeListener (&refresh);
}

TEST_F (PostTweet, EscapeWhileTheServiceStallsClosesAtOnce)
{
    // The fault makes the service hold the posting request without answering.
    service = startTweetService ({ "--store", "--fault", "1.1/statuses/update.json=stall" });
    ModalDialogDriver driver (
        [this] (juce::DialogWindow& window)
        {
            auto* dialog = dynamic_cast<PostMovieTweetComponent*> (window.getContentComponent());
            ASSERT_NE (dialog, nullptr);
            dialog->getMessageEditor().insertTextAtCaret ("stalled");
            dialog->getOkButton().triggerClick();
            // Waits until the service has logged the request, so Escape is pressed while the post
            // is in flight.
            ASSERT_TRUE (runMessageLoopUntil ([this] { return service->countLogLines ("stalled") > 0; }));
            pressEscape (window);
        });
    // Escape closes the dialog at once with 0, although the post has not ended.
    EXPECT_EQ (x38200_application::showPostTweetDialog (0, 0), 0);
    EXPECT_TRUE (driver.ran());
    // The dialog is gone while the service still holds the request.
    EXPECT_EQ (service->countLogLines ("stall-end"), 0);
    // Once the service lets go and the abandoned task is cleared, the late reply still stores no
    // tweet.
    EXPECT_TRUE (runMessageLoopUntil ([this] { return service->countLogLines ("stall-end") > 0; }, 15000));
    EXPECT_TRUE (runMessageLoopUntil (
        [] { return twitter::TwitterTaskProcessor::instance().getNumAbandonedTasks() == 0; }, 10000));
    EXPECT_EQ (TweetStocker::instance().getNumTweets(), 0);
}

TEST_F (PostTweet, JapaneseScreenshots)
{
    useLanguage (CurrentLanguageModel::Japanese);
    PostMovieTweetComponent editing (0, 0);
    editing.getMessageEditor().insertTextAtCaret (juce::CharPointer_UTF8 ("\xe3\x81\x84\xe3\x81\x84\xe9\x9f\xb3"));
    saveScreenshot (editing, "post-tweet-editing-ja");
    PostMovieTweetComponent unusable (1, 0);
    saveScreenshot (unusable, "post-tweet-unusable-prefix-ja");
    PostMovieTweetComponent tooLong (0, 0);
    // 790 + 57 is over the 800 limit, so OK shows the too-long message for the screenshot.
    tooLong.getMessageEditor().setText (juce::String::repeatedString ("m", 790));
    tooLong.getOkButton().triggerClick();
    runMessageLoopFor (30);
    saveScreenshot (tooLong, "post-tweet-too-long-ja");
}
} // namespace
