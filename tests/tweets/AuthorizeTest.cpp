// The authorization dialog, disconnecting, and the start-up's search.

#include "application/LanguageAndFontSetup.h"
#include "application/TwitterCommands.h"
#include "common/CPXRResource.h"
#include "common/CurrentLanguageModel.h"
#include "common/PreferencesData.h"
#include "common/XmlText.h"
#include "support/DialogTestSupport.h"
#include "support/TestSupport.h"
#include "support/TweetsTestSupport.h"
#include "twitter/MastodonClient.h"
#include "twitter/PresetTweetHolders.h"
#include "twitter/TweetStocker.h"
#include "twitter/TwitterClient.h"
#include "twitter/TwitterFileWriter.h"
#include "twitter/TwitterTaskProcessor.h"
#include "ui/dialogs/AlertDialog.h"
#include "ui/dialogs/ModalDialogState.h"
#include "ui/twitter/MastodonConnectComponent.h"
#include "ui/twitter/TwitterAuthorizeComponent.h"
#include "ui/widgets/FontLibrary.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace
{
using namespace tarnombi::test;
using x38200_application::CurrentLanguageModel;
using x38200_ui::TwitterAuthorizeComponent;
using namespace x38200_preferences;

// Sets the language, then reloads the resource strings and redoes the font search, applies the
// default family and initializes the font library in that order, so that dialogs built afterwards
// take the new language's text and fonts.
void useLanguage (int language)
{
    CurrentLanguageModel::instance().setLanguage (language);
    CPXRResource::instance().reload();
    x38200_application::searchDefaultFont();
    x38200_application::applyDefaultFontFamily();
    x38200_application::initializeFontLibrary();
}

// Each test starts with no stored Twitter user name or ID and posting disabled. A test that needs
// a server keeps it in `service`, so the server lives until the fixture is destroyed.
class Authorize : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The dialogs are real components measured and drawn on screen, so without a display every
        // test here is skipped.
        if (!hasDisplay())
            GTEST_SKIP() << "window tests need an X display (DISPLAY is not set)";
        useLanguage (CurrentLanguageModel::English);
        auto& preferences = PreferencesData::instance();
        preferences.setValue (PreferencesTwitterUserName, juce::String());
        preferences.setValue (PreferencesTwitterUserID, juce::String());
        preferences.setValue (PreferencesTwitterEnable, false);
    }

    void TearDown() override
    {
        // The first test's opener captures a local list by reference, so it is cleared before that
        // list is gone and no later click can reach it.
        TwitterAuthorizeComponent::setLinkOpener (nullptr);
        // Lets pending closes and posted callbacks run before checking that no modal dialog is
        // left showing.
        runMessageLoopFor (20);
        EXPECT_FALSE (ui::ModalDialogState::instance().isShowing());
        // Tweet state is reset, then English is set again for the next test, because
        // JapaneseScreenshots switches the language.
        resetTweetState();
        useLanguage (CurrentLanguageModel::English);
    }

    // Returns once the PIN editor shows or the dialog has already finished. A failure before the
    // PIN step therefore ends the wait at once instead of after 10 s. The ASSERT here returns only
    // from this helper, not from the calling test.
    static void waitForPin (TwitterAuthorizeComponent& dialog)
    {
        ASSERT_TRUE (
            runMessageLoopUntil ([&] { return dialog.getPinEditor().isVisible() || dialog.isFinished(); }, 10000));
    }

    // Finishing covers both success and failure. The caller tells them apart from the status text
    // and the buttons.
    static void waitForFinish (TwitterAuthorizeComponent& dialog)
    {
        ASSERT_TRUE (runMessageLoopUntil ([&] { return dialog.isFinished(); }, 15000));
    }

    // Only Close is left.
    static void expectOnlyClose (TwitterAuthorizeComponent& dialog)
    {
        // In a finished dialog the OK button turns into an enabled Close, and Cancel and the link
        // are hidden.
        EXPECT_EQ (dialog.getOkButton().getButtonText(), "Close");
        EXPECT_TRUE (dialog.getOkButton().isEnabled());
        EXPECT_FALSE (dialog.getCancelButton().isVisible());
        EXPECT_FALSE (dialog.getLink().isVisible());
    }

    std::unique_ptr<TwitterServiceProcess> service;
};

TEST_F (Authorize, ShowsTheAuthorizationAddressAndHandsItToTheOpener)
{
    // The false argument is used in every test that authorizes through the dialog. In
    // StartUpSearchesThenAsksForTheConfiguration it is the case in which a search sends no request
    // at all.
    service = startTweetService ({}, false);
    juce::StringArray opened;
    // Records each address instead of opening a browser and reports success, so the test can check
    // that exactly the shown link was handed over.
    TwitterAuthorizeComponent::setLinkOpener (
        [&] (const juce::String& address)
        {
            opened.add (address);
            return true;
        });

    TwitterAuthorizeComponent dialog;
    // Before the server answers, the dialog has its fixed 520 x 215 size, shows the waiting status
    // and keeps OK disabled.
    EXPECT_EQ (dialog.getBounds(), juce::Rectangle<int> (0, 0, 520, 215));
    EXPECT_EQ (dialog.getStatus().getText(), "Accessing to twitter server...");
    EXPECT_FALSE (dialog.getOkButton().isEnabled());
    waitForPin (dialog);
    // Built from the local service's host and the request token it issues.
    const auto address = "http://" + service->getHost() + "/oauth/authorize?oauth_token=RequestToken1";
    EXPECT_EQ (dialog.getLink().getButtonText(), address);
    EXPECT_EQ (dialog.getStatus().getText(),
               "Click the below link, and authorize accessing to your twitter account by TarnOMBI Sound Librarian.");
    EXPECT_EQ (dialog.getPinDescription().getText(), "Then enter the displayed 7-digit PIN code.");
    EXPECT_TRUE (dialog.getOkButton().isEnabled());
    saveScreenshot (dialog, "authorize-waiting-for-pin-en");

    dialog.getLink().triggerClick();
    // The opener is called through the message loop, so the loop runs briefly before the list is
    // checked.
    runMessageLoopFor (30);
    EXPECT_EQ (opened, juce::StringArray { address });

    // An empty PIN asks for one and sends nothing.
    const auto requestsBefore = service->getLog().size();
    // A PIN made only of spaces counts as empty. The hint changes, and the unchanged request log
    // size shows that nothing was sent to the service.
    dialog.getPinEditor().setText ("   ");
    dialog.getOkButton().triggerClick();
    runMessageLoopFor (50);
    EXPECT_EQ (dialog.getPinDescription().getText(), "Please make sure the PIN code.");
    EXPECT_EQ (service->getLog().size(), requestsBefore);

    // A wrong PIN ends with only Close.
    dialog.getPinEditor().setText ("7654321");
    // The service rejects this PIN, so the access-token step fails with code 10.
    dialog.getOkButton().triggerClick();
    waitForFinish (dialog);
    EXPECT_EQ (dialog.getStatus().getText(),
               "Failed to authorize Twitter account.\n\n(10) Failed to get access token.");
    // The status label's bounds in the failed state, which must hold the two-paragraph error.
    EXPECT_EQ (dialog.getStatus().getBounds(), juce::Rectangle<int> (16, 16, 488, 96));
    expectOnlyClose (dialog);
    // A failed authorization leaves no access token behind.
    EXPECT_FALSE (twitter::TwitterClient::instance().hasAccessToken());
    saveScreenshot (dialog, "authorize-wrong-pin-en");
}

TEST_F (Authorize, TheRightPinConnectsSavesTheAccountAndSearches)
{
    // The service generates 30 tweets for the search that follows a successful connection.
    service = startTweetService ({ "--generate", "30" }, false);
    // executeAuthorizeTwitter blocks in a modal loop, so the driver runs this callback against the
    // open window and the test acts on the dialog from inside it.
    ModalDialogDriver driver (
        [] (juce::DialogWindow& window)
        {
            EXPECT_EQ (window.getName(), "Authorize Twitter account");
            auto* dialog = dynamic_cast<TwitterAuthorizeComponent*> (window.getContentComponent());
            ASSERT_NE (dialog, nullptr);
            waitForPin (*dialog);
            // The PIN is padded with spaces and a trailing newline, so it only matches if the
            // dialog trims it before sending.
            dialog->getPinEditor().setText (juce::String ("  ") + TwitterServiceProcess::Pin + " \n");
            dialog->getOkButton().triggerClick();
        });
    // The command returns 1 when the account was authorized.
    EXPECT_EQ (x38200_application::executeAuthorizeTwitter(), 1);
    EXPECT_TRUE (driver.ran());

    auto& client = twitter::TwitterClient::instance();
    EXPECT_TRUE (client.hasAccessToken());
    // Both token files must exist with only owner read and write permission, which is 0600 of the
    // low nine mode bits.
    for (const auto& file : { client.getTokenKeyFile(), client.getTokenSecretFile() })
    {
        struct stat info
        {
        };
        ASSERT_EQ (stat (file.getFullPathName().toRawUTF8(), &info), 0);
        EXPECT_EQ (info.st_mode & 0777, 0600u);
    }
    auto& preferences = PreferencesData::instance();
    // The user name, ID and the enabled flag are saved from the account data the service returns.
    EXPECT_EQ (preferences.getStringValue (PreferencesTwitterUserName, {}), "tarn_user");
    EXPECT_EQ (preferences.getStringValue (PreferencesTwitterUserID, {}), "12345");
    EXPECT_TRUE (preferences.getBoolValue (PreferencesTwitterEnable, false));
    // Connecting starts a search. The wait ends once all 30 generated tweets are stocked, and
    // exactly one search request must have been sent.
    EXPECT_TRUE (
        runMessageLoopUntil ([] { return x38200_twitter::TweetStocker::instance().getNumTweets() == 30; }, 10000));
    EXPECT_EQ (service->countLogLines ("search/tweets.json"), 1);
}

TEST_F (Authorize, NetworkAndSaveFailuresEndWithClose)
{
    // No service on the port.
    {
        service = startTweetService ({}, false);
        // Nothing listens on port 1 of the loopback address, so the first request fails and the
        // dialog finishes without reaching the PIN step.
        twitter::TwitterClient::instance().getTwitCurl().setTwitterApiHost ("127.0.0.1:1");
        TwitterAuthorizeComponent dialog;
        waitForFinish (dialog);
        EXPECT_TRUE (dialog.getStatus().getText().startsWith ("Network Problem occurred\n\n(3) "))
            << dialog.getStatus().getText();
        // The status must carry detail text after the fixed "(3)" prefix, not just the prefix
        // alone.
        EXPECT_GT (dialog.getStatus().getText().length(), juce::String ("Network Problem occurred\n\n(3) ").length());
        expectOnlyClose (dialog);
        saveScreenshot (dialog, "authorize-no-network-en");
    }

    // A folder where a token file goes: the token cannot be saved.
    service = startTweetService ({}, false);
    auto& client = twitter::TwitterClient::instance();
    // A directory at the token key file's path makes writing that file fail after the PIN is
    // accepted.
    ASSERT_TRUE (client.getTokenKeyFile().createDirectory());
    TwitterAuthorizeComponent dialog;
    waitForPin (dialog);
    dialog.getPinEditor().setText (TwitterServiceProcess::Pin);
    dialog.getOkButton().triggerClick();
    waitForFinish (dialog);
    // When saving fails, nothing of the account is kept: no token, no user name and posting stays
    // disabled.
    EXPECT_EQ (dialog.getStatus().getText(), "Failed to save information of Twitter authorization.");
    expectOnlyClose (dialog);
    EXPECT_FALSE (client.hasAccessToken());
    EXPECT_EQ (PreferencesData::instance().getStringValue (PreferencesTwitterUserName, {}), "");
    EXPECT_FALSE (PreferencesData::instance().getBoolValue (PreferencesTwitterEnable, false));
    // The directory is removed so later tests can save the token again.
    client.getTokenKeyFile().deleteRecursively();
}

TEST_F (Authorize, DisconnectForgetsTheAccountAndEveryTweet)
{
    // With the default arguments the search below is answered, filling the stock with the 40
    // generated tweets.
    service = startTweetService ({ "--generate", "40" });
    x38200_application::searchTweets();
    ASSERT_TRUE (
        runMessageLoopUntil ([] { return x38200_twitter::TweetStocker::instance().getNumTweets() == 40; }, 10000));
    auto& preferences = PreferencesData::instance();
    // Gives disconnecting a stored name and an enabled flag to clear.
    preferences.setValue (PreferencesTwitterUserName, "tarn_user");
    preferences.setValue (PreferencesTwitterEnable, true);

    // Cancel keeps everything.
    {
        // Answers every alert shown while in scope. The answer 2 must leave the account as it is,
        // and the dialog's title and message are checked on the way.
        AlertDialog::ScopedResponder cancel (
            [] (int, const juce::String& title, const juce::String& message)
            {
                EXPECT_EQ (title, "Confirm");
                EXPECT_EQ (message, "Disconnect from Twitter. Are you sure?");
                return 2;
            });
        // Returns false when the user declines, and the token is still there.
        EXPECT_FALSE (x38200_application::executeDisconnectTwitter());
        EXPECT_TRUE (twitter::TwitterClient::instance().hasAccessToken());
    }

    // Answer 1 agrees to disconnect.
    AlertDialog::ScopedResponder ok ([] (int, const juce::String&, const juce::String&) { return 1; });
    EXPECT_TRUE (x38200_application::executeDisconnectTwitter());
    auto& client = twitter::TwitterClient::instance();
    EXPECT_FALSE (client.hasAccessToken());
    EXPECT_FALSE (client.getTokenKeyFile().exists());
    EXPECT_FALSE (client.getTokenSecretFile().exists());
    // The defaults "x" and true differ from the expected values, so these checks prove the keys
    // were written as empty and false rather than left out.
    EXPECT_EQ (preferences.getStringValue (PreferencesTwitterUserName, "x"), "");
    EXPECT_EQ (preferences.getStringValue (PreferencesTwitterUserID, "x"), "");
    EXPECT_FALSE (preferences.getBoolValue (PreferencesTwitterEnable, true));
    // The cleared flag was written to the preferences file on disk as well.
    EXPECT_TRUE (preferences.getPreferencesFile().loadFileAsString().contains ("TwitterEnable"));
    // Disconnecting also empties both prefix holders and rewrites the tweet log file as an empty
    // TweetLog element.
    EXPECT_EQ (x38200_twitter::PresetTweetRelationHolder::instance().getNumPrefixes(), 0);
    EXPECT_EQ (x38200_twitter::NewPresetTweetHolder::instance().getNumPrefixes(), 0);
    const auto root = x38200_data::parseXmlFile (x38200_twitter::TweetStocker::instance().getTargetFile());
    ASSERT_NE (root, nullptr);
    EXPECT_TRUE (root->hasTagName ("TweetLog"));
    EXPECT_EQ (root->getNumChildElements(), 0);
}

TEST_F (Authorize, DisconnectDuringASearchKeepsTheLogEmpty)
{
    // The fault option makes the service hold back the search reply for a while.
    service = startTweetService ({ "--generate", "40", "--fault", "1.1/search/tweets.json=delay-1500" });
    x38200_application::searchTweets();
    // The wait ends once the service has logged that it is holding the reply, so the disconnect
    // happens while the search is in flight.
    ASSERT_TRUE (runMessageLoopUntil ([this] { return service->countLogLines ("delayed") > 0; }, 10000));
    x38200_application::disconnectTwitterAccount();
    // Waits for the held reply to be sent and for the task processor to have no abandoned tasks.
    // Only then is it certain that the late reply has been dealt with.
    ASSERT_TRUE (runMessageLoopUntil ([this] { return service->countLogLines ("delay-end") > 0; }, 10000));
    ASSERT_TRUE (runMessageLoopUntil (
        [] { return twitter::TwitterTaskProcessor::instance().getNumAbandonedTasks() == 0; }, 10000));
    runMessageLoopFor (50);
    // The results that arrived after the disconnect were not stored.
    EXPECT_EQ (x38200_twitter::TweetStocker::instance().getNumTweets(), 0);
    EXPECT_EQ (x38200_twitter::NewPresetTweetHolder::instance().getNumPrefixes(), 0);
}

TEST_F (Authorize, StartUpSearchesThenAsksForTheConfiguration)
{
    auto& preferences = PreferencesData::instance();
    // Stored lengths of 22 and 23 let the test see the configuration reply replace them.
    preferences.setValue (PreferencesTwitterUrlLength, 22);
    preferences.setValue (PreferencesTwitterUrlLengthHttps, 23);

    // With false, searchTweets sends no request within 200 ms.
    service = startTweetService ({ "--generate", "10" }, false);
    x38200_application::searchTweets();
    runMessageLoopFor (200);
    EXPECT_EQ (service->getLog().size(), 0);

    // Assigning the pointer destroys the previous service before this one is used.
    service = startTweetService ({ "--generate", "10" });
    x38200_application::searchTweets();
    ASSERT_TRUE (runMessageLoopUntil ([&] { return service->countLogLines ("help/configuration.json") > 0; }, 10000));
    // The configuration request is the last one. Waiting until the processor is idle, plus a short
    // loop, lets its reply be applied before the log is read.
    ASSERT_TRUE (runMessageLoopUntil ([] { return !twitter::TwitterTaskProcessor::instance().isBusy(); }, 10000));
    runMessageLoopFor (20);
    const auto log = service->getLog();
    // Exactly three requests, in this order: verify the credentials, search, then fetch the
    // configuration.
    ASSERT_EQ (log.size(), 3);
    EXPECT_TRUE (log[0].contains ("account/verify_credentials.json"));
    EXPECT_TRUE (log[1].contains ("search/tweets.json"));
    EXPECT_TRUE (log[2].contains ("help/configuration.json"));
    // The lengths now come from the service's configuration reply: 23 and 24.
    EXPECT_EQ (preferences.getIntValue (PreferencesTwitterUrlLength, 0), 23);
    EXPECT_EQ (preferences.getIntValue (PreferencesTwitterUrlLengthHttps, 0), 24);
}

TEST_F (Authorize, JapaneseScreenshots)
{
    // The same three dialog states as the English screenshots, with Japanese resources and fonts.
    useLanguage (CurrentLanguageModel::Japanese);
    service = startTweetService ({}, false);
    {
        TwitterAuthorizeComponent dialog;
        waitForPin (dialog);
        saveScreenshot (dialog, "authorize-waiting-for-pin-ja");
        // A wrong PIN, so the failed state is captured.
        dialog.getPinEditor().setText ("0000000");
        dialog.getOkButton().triggerClick();
        waitForFinish (dialog);
        saveScreenshot (dialog, "authorize-wrong-pin-ja");
    }
    // Port 1 again, so the dialog ends in the network failure.
    twitter::TwitterClient::instance().getTwitCurl().setTwitterApiHost ("127.0.0.1:1");
    TwitterAuthorizeComponent dialog;
    waitForFinish (dialog);
    saveScreenshot (dialog, "authorize-no-network-ja");
}
} // namespace

// One account at a time: a Mastodon account replaces the Twitter one only once it is connected,
// after the user agreed; the Twitter one replaces it the same way, and the Mastodon token is
// withdrawn on the server.
TEST_F (Authorize, OneAccountAtATimeAfterAsking)
{
    service = startTweetService ({ "--generate", "5" });
    auto& twitterClient = twitter::TwitterClient::instance();
    auto& mastodon = twitter::MastodonClient::instance();
    // The Mastodon client is given a temporary folder, where its token file is kept.
    mastodon.initialize (makeTemporaryFolder ("switch-mastodon"));
    // The opener does nothing, so no browser opens during the Mastodon or Twitter steps.
    TwitterAuthorizeComponent::setLinkOpener ([] (const juce::String&) { return true; });
    const auto server = "http://" + service->getHost();
    // Enters the server address and confirms, then waits until the dialog asks for a code or has
    // finished. It then enters a code and confirms again.
    const auto connectWithCode = [&] (juce::DialogWindow& window)
    {
        auto* dialog = dynamic_cast<x38200_ui::MastodonConnectComponent*> (window.getContentComponent());
        ASSERT_NE (dialog, nullptr);
        dialog->getInputEditor().setText (server);
        dialog->getOkButton().triggerClick();
        // Accepting isFinished as well means a failed server step ends the wait instead of timing
        // out.
        ASSERT_TRUE (runMessageLoopUntil ([&] { return dialog->isWaitingForCode() || dialog->isFinished(); }, 10000));
        dialog->getInputEditor().setText ("7654321");
        dialog->getOkButton().triggerClick();
    };

    // Refused: nothing changes and no dialog opens.
    {
        juce::String asked;
        // Records the question and answers 2, which must leave both accounts as they were.
        AlertDialog::ScopedResponder cancel (
            [&] (int, const juce::String&, const juce::String& message)
            {
                asked = message;
                return 2;
            });
        x38200_application::executeMastodonAccountCommand();
        EXPECT_EQ (asked, "Connecting a Mastodon account disconnects from Twitter. Are you sure?");
        EXPECT_TRUE (twitterClient.hasAccessToken());
        EXPECT_FALSE (mastodon.hasAccount());
    }

    // Agreed, then the dialog cancelled: the Twitter account stays.
    AlertDialog::ScopedResponder ok ([] (int, const juce::String&, const juce::String&) { return 1; });
    {
        // Closes the Mastodon dialog at once with 0, as a cancel would.
        ModalDialogDriver cancelDialog ([] (juce::DialogWindow& window) { window.exitModalState (0); });
        x38200_application::executeMastodonAccountCommand();
        EXPECT_TRUE (cancelDialog.ran());
        EXPECT_TRUE (twitterClient.hasAccessToken());
        EXPECT_FALSE (mastodon.hasAccount());
    }

    // Agreed and connected: Twitter is disconnected and the posts come from the Mastodon timeline.
    {
        // The connection takes several requests, so the driver waits up to 20 s.
        ModalDialogDriver driver (connectWithCode, 20000);
        x38200_application::executeMastodonAccountCommand();
        EXPECT_TRUE (driver.ran());
    }
    // Only after the connection succeeded is the Twitter token gone. Posts are then fetched from a
    // tag timeline on the same service.
    EXPECT_TRUE (mastodon.hasAccount());
    EXPECT_FALSE (twitterClient.hasAccessToken());
    EXPECT_TRUE (runMessageLoopUntil ([this] { return service->countLogLines ("api/v1/timelines/tag/") > 0; }, 10000));

    // Back to Twitter: the Mastodon token is withdrawn once Twitter is authorized.
    {
        // The agreeing responder is still in scope, so switching back is confirmed before this
        // dialog opens.
        ModalDialogDriver driver (
            [] (juce::DialogWindow& window)
            {
                auto* dialog = dynamic_cast<TwitterAuthorizeComponent*> (window.getContentComponent());
                ASSERT_NE (dialog, nullptr);
                waitForPin (*dialog);
                dialog->getPinEditor().setText (TwitterServiceProcess::Pin);
                dialog->getOkButton().triggerClick();
            });
        x38200_application::executeTwitterAccountCommand();
        EXPECT_TRUE (driver.ran());
    }
    // Authorizing Twitter removes the Mastodon account and its token file. It also sends exactly
    // one revoke request.
    EXPECT_TRUE (twitterClient.hasAccessToken());
    EXPECT_FALSE (mastodon.hasAccount());
    EXPECT_FALSE (mastodon.getTokenFile().exists());
    EXPECT_EQ (service->countLogLines ("POST oauth/revoke"), 1);
    // Searching continues on Twitter afterwards.
    EXPECT_TRUE (runMessageLoopUntil ([this] { return service->countLogLines ("search/tweets.json") > 0; }, 10000));
}
