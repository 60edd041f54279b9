// The Twitter page in a test window against the test service: switching between the invitation
// and the tweets, the list of the current program, the tweet view, links, refresh, retweet
// and delete.

#include "application/ApplicationCommandTable.h"
#include "application/LanguageAndFontSetup.h"
#include "application/TwitterCommands.h"
#include "common/CPXRResource.h"
#include "common/CurrentLanguageModel.h"
#include "common/PreferencesData.h"
#include "data/DataCenter.h"
#include "support/DialogTestSupport.h"
#include "support/TestSupport.h"
#include "support/TwitterPageTestSupport.h"
#include "support/WindowTestSupport.h"
#include "twitter/MastodonClient.h"
#include "twitter/MastodonTask.h"
#include "twitter/PresetTweetHolders.h"
#include "twitter/TweetSearcher.h"
#include "twitter/TweetStocker.h"
#include "twitter/TwitterBrowserUrlModel.h"
#include "twitter/TwitterClient.h"
#include "twitter/TwitterFileWriter.h"
#include "twitter/TwitterTask.h"
#include "twitter/TwitterTaskProcessor.h"
#include "ui/dialogs/AlertDialog.h"
#include "ui/dialogs/ModalDialogState.h"
#include "ui/display/WebLinkLauncher.h"
#include "ui/mainwindow/RightPanePageModel.h"
#include "ui/twitter/MastodonConnectComponent.h"
#include "ui/twitter/PostMovieTweetComponent.h"
#include "ui/twitter/TweetItemComponent.h"
#include "ui/twitter/TwitterAuthorizeComponent.h"
#include "ui/twitter/TwitterBeforeAuthorizeComponent.h"
#include "ui/twitter/TwitterContentsComponent.h"
#include "ui/twitter/TwitterPageComponent.h"
#include "ui/twitter/TwitterProcessComponent.h"
#include "ui/widgets/FontLibrary.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace
{
using namespace tarnombi::test;
using x38200_twitter::TweetStocker;
using x38200_ui::RightPanePageModel;
using x38200_ui::TweetItemComponent;
using x38200_ui::TwitterContentsComponent;
using x38200_ui::TwitterPageComponent;

// Dates are shown in the local time zone; the tests read them in UTC.
const bool inUtc = (::setenv ("TZ", "UTC", 1), ::tzset(), true);

// SetUp stores this user id in the preferences as the account's own. A status written by this id
// is the account's own: id1's row shows Delete rather than Retweet.
const juce::String ownId = "12345";
// The ids are 19-digit strings and are compared as text. The list shows them newest first, as id3,
// id2, id1.
const juce::String id1 = "1000000000000000101", id2 = "1000000000000000102", id3 = "1000000000000000103";

// Each test starts with the factory preset installed, the current program set to preset index
// 0/11, a web root holding a song page and three author pictures, and a link launcher that records
// addresses. startService runs the test service; openWindow or openContents then shows the page in
// a desktop window of its own.
class TwitterPage : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Without a display no window can be made, so every test of the fixture is skipped.
        if (!hasDisplay() || !inUtc)
            GTEST_SKIP() << "window tests need an X display (DISPLAY is not set)";
        startInterface ("en_US.UTF-8");
        installFactoryPreset();
        // The id is stored before any service starts, so the rows compare each author against it
        // from the first search.
        x38200_preferences::PreferencesData::instance().setValue (x38200_preferences::PreferencesTwitterUserID, ownId);
        // Page 0 is shown first. The Twitter page, page 1, is then shown only when a test asks for
        // it.
        showPage (0);
        // An empty address, so a link loaded by an earlier test is not still in the browser.
        x38200_twitter::TwitterBrowserUrlModel::instance().setUrl ({});
        // Index 11 is the program the tweets call 12. The new-tweet count for TOFP 11 clears once
        // these tweets show, and a post made with index 11 is tagged TOFP:012.
        x38200_data::CurrentProgramData::instance().setProgramFromPresetData (0, 11);
        opened.clear();
        // The launcher records each address and reports success instead of opening a browser.
        // Tests read opened to see what a click asked for.
        x38200_display::setWebLinkLauncher (
            [this] (const juce::String& address)
            {
                opened.add (address);
                return true;
            });
        // The service is started with --web-root pointing here. The statuses refer to these files
        // as {service}/web/….
        webRoot = makeTemporaryFolder ("page-web");
        webRoot.getChildFile ("song.html")
            .replaceWithText (
                "<html><body style=\"margin:0;background:#3050a0\"><h2 style=\"color:#fff\">A song</h2></body></html>");
        // The authors' pictures: a coloured face of our own each.
        const juce::Colour colours[] = { juce::Colour (0xff3a8a4a), juce::Colour (0xffc06030),
                                         juce::Colour (0xff6050b0) };
        // The three pictures are written as face0.png, face1.png and face2.png, one per author.
        for (int i = 0; i < 3; ++i)
        {
            // 96x96 ARGB, cleared to transparent by the true argument. A decoded picture is a
            // valid image, so tests can wait for the rows' pictures to load.
            juce::Image image (juce::Image::ARGB, 96, 96, true);
            juce::Graphics g (image);
            g.fillAll (colours[i]);
            g.setColour (juce::Colours::white);
            g.fillEllipse (28.0f, 14.0f, 40.0f, 40.0f);
            // This is the shoulders. It runs from y 58 to 118, past the 96-pixel bottom edge, so
            // it is cut off there.
            g.fillEllipse (14.0f, 58.0f, 68.0f, 60.0f);
            juce::MemoryOutputStream out;
            // The image is encoded to PNG in memory, and those bytes are written to the file.
            juce::PNGImageFormat().writeImageToStream (image, out);
            webRoot.getChildFile ("face" + juce::String (i) + ".png")
                .replaceWithData (out.getData(), out.getDataSize());
        }
    }

    // Deleting the token sends the page back to the invitation. Waiting until
    // getNumPagesBeingDeleted is 0 lets the page finish deleting its contents before
    // window.reset() deletes the page itself.
    void TearDown() override
    {
        // The page is left as the librarian leaves it on a disconnect: the tweets (and the
        // browser's embedded view) go first, after the messages queued for them.
        if (window != nullptr && window->getKind() == TwitterPageComponent::Contents)
        {
            twitter::TwitterClient::instance().deleteAccessToken();
            EXPECT_TRUE (runMessageLoopUntil (
                [this]
                {
                    return window->getKind() == TwitterPageComponent::BeforeAuthorize &&
                           TwitterPageComponent::getNumPagesBeingDeleted() == 0;
                }));
        }
        // The page is deleted in every test, whether or not it ever reached its contents.
        window.reset();
        // Nothing may remain queued for deleted components, and no modal dialog may still be up
        // for the next test.
        EXPECT_TRUE (deliverQueuedMessages()) << "the messages queued for the page are delivered";
        EXPECT_FALSE (ui::ModalDialogState::instance().isShowing());
        // From here SetUp is undone: no launcher, no address, no tweet state, no installed
        // presets, and page 0.
        x38200_display::setWebLinkLauncher ({});
        x38200_twitter::TwitterBrowserUrlModel::instance().setUrl ({});
        resetTweetState();
        removeInstalledPresets();
        showPage (0);
    }

    // Page 1 is the Twitter page here; page 0 stands for any other page.
    static void showPage (int page)
    {
        RightPanePageModel::instance().changePage (page);
        // Waits until the model has no update pending, meaning its listeners have heard of the
        // change.
        EXPECT_TRUE (runMessageLoopUntil ([] { return !RightPanePageModel::instance().isUpdatePending(); }))
            << "the change of page reaches the pages";
    }

    // The three tweets of factory program 12 (the account's own, another's with a link, one
    // with markup in its text) and one of program 13.
    static juce::Array<juce::var> programTwelveTweets()
    {
        // Its author is ownId, which makes it the account's own tweet.
        StatusFields own { id1, factoryTweetText (12, "my own take"), ownId, "tarn_user", "Tarn User" };
        own.imageUrl = "{service}/web/face0.png";
        // The text contains the short address. shortUrl marks which stretch of the text is the
        // link, and expandedUrl says where a click leads: the link test expects song.html to be
        // loaded from the service.
        StatusFields link { id2, "Listen https://t.co/song " + factoryTweetText (12, "with a link"), "777",
                            "other_user", "Other User" };
        link.shortUrl = "https://t.co/song";
        link.imageUrl = "{service}/web/face1.png";
        link.expandedUrl = "{service}/web/song.html";
        // The markup must be shown exactly as written, and "not a date" makes the row's date show
        // "----".
        StatusFields markup { id3,
                              "<script>alert(1)</script> &amp; <b> " + factoryTweetText (12, "odd"),
                              "778",
                              "third_user",
                              "Third User",
                              "not a date",
                              "{service}/web/face2.png" };
        // This is program 13's tweet. It is listed only while program index 12 is current.
        StatusFields other { "1000000000000000050", factoryTweetText (13, "another program"), "777", "other_user" };
        return { makeStatus (own), makeStatus (link), makeStatus (markup), makeStatus (other) };
    }

    void startService (const juce::Array<juce::var>& statuses, juce::StringArray switches = {}, bool authorize = true)
    {
        // The statuses are written to a file, and the service is told where that file and the web
        // root are.
        switches.addArray (
            { "--tweets", writeStatuses (statuses).getFullPathName(), "--web-root", webRoot.getFullPathName() });
        // Unless authorize is false, the service starts authorized. Each call replaces the
        // previous service.
        service = startTweetService (switches, authorize);
        ASSERT_TRUE (service->isRunning());
        // Waits until the client's change of state has reached its listeners, so the page sees the
        // account state before it opens.
        EXPECT_TRUE (runMessageLoopUntil ([] { return !twitter::TwitterClient::instance().isUpdatePending(); }))
            << "the account's state reaches its listeners";
    }

    void openWindow()
    {
        // The page gets a desktop window of its own, 775x580. The refresh button's bounds check
        // relies on this size.
        window = std::make_unique<TwitterPageComponent>();
        window->setSize (775, 580);
        window->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
        window->setTopLeftPosition (40, 40);
        window->setVisible (true);
    }

    TwitterContentsComponent* contents() const
    {
        // Null while the page shows the invitation, and when no window exists.
        return window != nullptr ? dynamic_cast<TwitterContentsComponent*> (window->getContent()) : nullptr;
    }

    static bool searchIdle()
    {
        // Idle means neither the first search nor a further page is being fetched; any other state
        // counts as idle.
        return x38200_twitter::TweetSearcher::instance().getState() != x38200_twitter::TweetSearcher::Searching &&
               x38200_twitter::TweetSearcher::instance().getState() !=
                   x38200_twitter::TweetSearcher::FetchingFurtherPage;
    }

    // Opens the page on the Twitter page and waits for the search its contents start.
    TwitterContentsComponent& openContents()
    {
        showPage (1);
        openWindow();
        EXPECT_TRUE (runMessageLoopUntil ([this] { return contents() != nullptr; }));
        // The search goes to the service over the network, so up to 10 seconds are allowed.
        EXPECT_TRUE (runMessageLoopUntil ([] { return searchIdle(); }, 10000));
        // The page hears of the search's end on a later turn, and gives back its refresh button then.
        EXPECT_TRUE (runMessageLoopUntil (
            [this] { return contents() != nullptr && contents()->getRefreshButton().isEnabled(); }))
            << "the end of the search reaches the page";
        return *contents();
    }

    // The row's view, or null while the list has not made it.
    TweetItemComponent* findRow (const juce::String& tweetId) const
    {
        // Looks for the id with a linear scan over the rows. A row can exist before its component
        // does, which also gives null.
        auto& page = *contents();
        for (int i = 0; i < page.getNumRows(); ++i)
            if (page.getRowTweet (i).id == tweetId)
                return page.getRowComponent (i);
        return nullptr;
    }

    // The row's view, once the list has made it.
    TweetItemComponent* rowOf (const juce::String& tweetId)
    {
        TweetItemComponent* found = nullptr;
        // The predicate stores the row it found, so the last row found is returned. On timeout the
        // expectation fails and null is returned, which is why callers still check.
        EXPECT_TRUE (runMessageLoopUntil ([&] { return (found = findRow (tweetId)) != nullptr; }, 3000))
            << "the list shows tweet " << tweetId;
        return found;
    }

    // The rows' tweet ids, comma-separated, top first.
    juce::String rowIds() const
    {
        // For program index 11 this gives id3, id2, id1 joined with commas.
        juce::StringArray ids;
        for (int i = 0; i < contents()->getNumRows(); ++i)
            ids.add (contents()->getRowTweet (i).id);
        return ids.joinIntoString (",");
    }

    // Owned by the fixture and replaced by each startService. The test's log checks read this
    // process's log.
    std::unique_ptr<TwitterServiceProcess> service;
    // Owned here and reset in TearDown only after the contents' deletion has finished.
    std::unique_ptr<TwitterPageComponent> window;
    juce::File webRoot;
    // The addresses handed to the web link launcher, in the order they came.
    juce::StringArray opened;
};

// Switches the interface language. It reloads the resources and picks and applies the default
// font, then removes the invitation's three fonts from the library before initializing the library
// again. Each test that switches to Japanese calls this with English at its end.
void useLanguage (int language)
{
    x38200_application::CurrentLanguageModel::instance().setLanguage (language);
    CPXRResource::instance().reload();
    x38200_application::searchDefaultFont();
    x38200_application::applyDefaultFontFamily();
    // These are the fonts the invitation panel uses.
    for (const auto* name :
         { "TwitterBeforeAuthorizeMessage", "TwitterBeforeAuthorizeNotice", "TwitterBeforeAuthorizeButton" })
        ui::FontLibrary::instance().removeFont (name);
    x38200_application::initializeFontLibrary();
}
} // namespace

TEST_F (TwitterPage, ShowsTheInvitationOrTheTweetsAsTheAccountChanges)
{
    // Unauthorized, so the page opens on the invitation.
    startService (programTwelveTweets(), {}, false);
    showPage (1);
    openWindow();
    EXPECT_EQ (window->getKind(), TwitterPageComponent::BeforeAuthorize);

    // The invitation's layout: the notice 15 pixels under the message's text, the button 40
    // under the notice's text and centred under the message.
    auto* panel = dynamic_cast<x38200_ui::TwitterBeforeAuthorizeComponent*> (window->getContent());
    ASSERT_NE (panel, nullptr);
    EXPECT_EQ (panel->getBounds(), window->getLocalBounds());
    // The message's text starts at y 24 and the notice follows 15 pixels below it. For a text
    // height of 40, the notice is at 79.
    EXPECT_EQ (panel->getNotice().getY(), 24 + panel->getMessage().getTextHeight() + 15);
    EXPECT_EQ (panel->getAuthorizeButton().getY(), panel->getNotice().getY() + panel->getNotice().getTextHeight() + 40);
    // The button is 199 wide, centred under the message, which starts at x 16. For a text width of
    // 300 this gives x = 16 + 150 − 99 = 67.
    EXPECT_EQ (panel->getAuthorizeButton().getX(), 16 + panel->getMessage().getTextWidth() / 2 - 199 / 2);
    EXPECT_EQ (panel->getAuthorizeButton().getButtonText(), "Authorize Twitter account");
    saveScreenshot (*window, "twitterpage-invitation-en");

    // Connected while the page shows: the tweets.
    auto& client = twitter::TwitterClient::instance();
    // Storing a token is what connects the account. The shown page switches to the tweets without
    // being reopened.
    ASSERT_TRUE (
        client.setAndSaveAccessToken (TwitterServiceProcess::AccessTokenKey, TwitterServiceProcess::AccessTokenSecret));
    // The contents start a search on their own, and the wait below lets it end before the next
    // step.
    ASSERT_TRUE (runMessageLoopUntil ([this] { return window->getKind() == TwitterPageComponent::Contents; }));
    ASSERT_TRUE (runMessageLoopUntil ([] { return searchIdle(); }, 10000));

    // Disconnected: the invitation at once, whichever page shows.
    showPage (0);
    // The Twitter page is hidden first, which shows that the invitation returns even while another
    // page is shown.
    client.deleteAccessToken();
    ASSERT_TRUE (runMessageLoopUntil ([this] { return window->getKind() == TwitterPageComponent::BeforeAuthorize; }));

    // Connected while another page shows: the page is built when it shows again.
    ASSERT_TRUE (
        client.setAndSaveAccessToken (TwitterServiceProcess::AccessTokenKey, TwitterServiceProcess::AccessTokenSecret));
    // The client's state has reached the page, yet the page still shows the invitation because it
    // is not being shown.
    ASSERT_TRUE (runMessageLoopUntil ([&] { return !client.isUpdatePending(); }))
        << "the account's state reaches the page";
    EXPECT_EQ (window->getKind(), TwitterPageComponent::BeforeAuthorize);
    // Showing the page again is what builds the contents.
    showPage (1);
    EXPECT_TRUE (runMessageLoopUntil ([this] { return window->getKind() == TwitterPageComponent::Contents; }));
    EXPECT_TRUE (runMessageLoopUntil ([] { return searchIdle(); }, 10000));
}

TEST_F (TwitterPage, TheInvitationInJapaneseMovesDownWithItsText)
{
    startService ({}, {}, false);
    useLanguage (x38200_application::CurrentLanguageModel::Japanese);
    // A standalone panel, not in a window. setSize is what triggers its layout.
    x38200_ui::TwitterBeforeAuthorizeComponent panel;
    panel.setSize (420, 400);
    // A text height above zero shows the Japanese text was laid out, so the checks below do not
    // reduce to 24 + 0 + 15.
    EXPECT_GT (panel.getMessage().getTextHeight(), 0);
    EXPECT_EQ (panel.getNotice().getY(), 24 + panel.getMessage().getTextHeight() + 15);
    EXPECT_EQ (panel.getAuthorizeButton().getY(), panel.getNotice().getY() + panel.getNotice().getTextHeight() + 40);
    saveScreenshot (panel, "twitterpage-invitation-ja");
    // The wider size is only for the second screenshot.
    panel.setSize (600, 400);
    saveScreenshot (panel, "twitterpage-invitation-ja-wide");
    // Switched back, so later tests see English text.
    useLanguage (x38200_application::CurrentLanguageModel::English);
}

// The Mastodon button has a mark and colours of its own, and both buttons keep their label clear
// of the mark at the left, in both languages; the connect dialog's first step has no empty room
// kept for the link, and a server that cannot be reached is said in a sentence.
TEST_F (TwitterPage, TheMastodonButtonAndConnectDialogReadWellInBothLanguages)
{
    // Unauthorized: only the invitation and the connect dialog are used.
    startService ({}, {}, false);
    for (const auto language :
         { x38200_application::CurrentLanguageModel::English, x38200_application::CurrentLanguageModel::Japanese })
    {
        useLanguage (language);
        const juce::String suffix = language == x38200_application::CurrentLanguageModel::Japanese ? "ja" : "en";
        // With these arguments the Mastodon button is shown, which the next assertion requires.
        x38200_ui::TwitterBeforeAuthorizeComponent panel (nullptr, 0, 1);
        panel.setSize (600, 400);
        auto& twitterButton = panel.getAuthorizeButton();
        auto& mastodonButton = panel.getMastodonButton();
        ASSERT_TRUE (mastodonButton.isVisible());

        // The bars: Twitter's blue, Mastodon's violet.
        const auto twitterBar = twitterButton.getNormalImage().getPixelAt (200, 46);
        // Pixel (200, 46) of each button's normal image lies in its coloured bar. Twitter's red
        // stays under 60, while Mastodon's red is over 80 and its blue over 180.
        const auto mastodonBar = mastodonButton.getNormalImage().getPixelAt (200, 46);
        EXPECT_LT (twitterBar.getRed(), 60) << suffix;
        EXPECT_GT (mastodonBar.getRed(), 80) << suffix;
        EXPECT_GT (mastodonBar.getBlue(), 180) << suffix;

        for (auto* button : { &twitterButton, &mastodonButton })
        {
            // The label is centred in the room to the right of textIndent. For a width of 300, an
            // indent of 40 and text 180 wide, free is 260, so the text starts at 40 + 40 = 80.
            // That is at least 34: the 30-pixel mark plus 4.
            const auto textWidth = button->font.getStringWidthFloat (button->getButtonText());
            const auto free = (float) (button->getWidth() - button->textIndent);
            EXPECT_LE (textWidth, free - 8.0f) << suffix << ": " << button->getButtonText() << " fits";
            const auto textLeft = (float) button->textIndent + (free - textWidth) / 2.0f;
            EXPECT_GE (textLeft, 30.0f + 4.0f) << suffix << ": " << button->getButtonText() << " clear of the mark";
        }
        // The two buttons are stacked on one centre, with a 12-pixel gap between them.
        EXPECT_EQ (mastodonButton.getBounds().getCentreX(), twitterButton.getBounds().getCentreX()) << suffix;
        EXPECT_EQ (mastodonButton.getY(), twitterButton.getBottom() + 12) << suffix;
        saveScreenshot (panel, "twitterpage-invitation-buttons-" + suffix);

        // The server step: the input right under the status, nothing empty above it.
        x38200_ui::MastodonConnectComponent dialog;
        // The server step stays compact: the input at most 40 below the status, the dialog at most
        // 170 high, and OK at most 20 below the input.
        EXPECT_LE (dialog.getInputEditor().getY() - dialog.getStatus().getBottom(), 40) << suffix;
        EXPECT_LE (dialog.getHeight(), 170) << suffix;
        EXPECT_LE (dialog.getOkButton().getY() - dialog.getInputEditor().getBottom(), 20) << suffix;

        // A server where nothing listens.
        int port = 0;
        {
            // Binding port 0 on loopback gets a free port. The listener closes when the block
            // ends, so the port is known and nothing listens on it.
            juce::StreamingSocket listener;
            ASSERT_TRUE (listener.createListener (0, "127.0.0.1"));
            port = listener.getBoundPort();
        }
        dialog.getInputEditor().setText ("http://127.0.0.1:" + juce::String (port));
        // The connection attempt is asynchronous, so its end is waited for with a generous limit.
        dialog.getOkButton().triggerClick();
        ASSERT_TRUE (runMessageLoopUntil ([&] { return dialog.isFinished(); }, 20000)) << suffix;
        // The expected text is built from the localized template with %s replaced by the host, so
        // the check holds in both languages.
        EXPECT_EQ (dialog.getStatus().getText(),
                   getLocalizedString ("MastodonServerUnreachable").replace ("%s", "127.0.0.1"))
            << suffix;
        EXPECT_FALSE (dialog.getStatus().getText().containsChar ('(')) << "no code for the user";
        saveScreenshot (dialog, "mastodon-connect-unreachable-" + suffix);
    }
    // Back to English whichever language the loop ended on.
    useLanguage (x38200_application::CurrentLanguageModel::English);
}

TEST_F (TwitterPage, ListsTheCurrentProgramsTweetsNewestFirstAndClearsItsCount)
{
    startService (programTwelveTweets());
    auto& page = openContents();
    // Newest first, and program 13's tweet is not among them.
    EXPECT_EQ (rowIds(), id3 + "," + id2 + "," + id1);
    // Waits until all three authors' pictures have loaded from the service, so the screenshot
    // shows them.
    ASSERT_TRUE (runMessageLoopUntil (
        [this]
        {
            for (const auto& id : { id1, id2, id3 })
                if (auto* row = findRow (id); row == nullptr || !row->getPicture().getImage().isValid())
                    return false;
            return true;
        },
        10000));
    saveScreenshot (*window, "twitterpage-contents");
    // Read on the Twitter page: the count is gone.
    EXPECT_TRUE (runMessageLoopUntil (
        [] { return x38200_twitter::NewPresetTweetHolder::instance().getNumNewTweets ("TOFP", 11) == 0; }));
    // Showing index 11's tweets clears that program's count. Index 12's count of 1, from program
    // 13's tweet, stays.
    EXPECT_EQ (x38200_twitter::NewPresetTweetHolder::instance().getNumNewTweets ("TOFP", 12), 1);

    // On another page the count of the program chosen there stays.
    showPage (0);
    // While page 0 shows, choosing index 12 updates the list to program 13's single tweet but
    // leaves its count at 1. The count clears only once page 1 shows again.
    x38200_data::CurrentProgramData::instance().setProgramFromPresetData (0, 12);
    EXPECT_TRUE (runMessageLoopUntil ([] { return !x38200_data::CurrentProgramData::instance().isUpdatePending(); }))
        << "the program change reaches the page";
    EXPECT_EQ (rowIds(), juce::String ("1000000000000000050"));
    EXPECT_EQ (x38200_twitter::NewPresetTweetHolder::instance().getNumNewTweets ("TOFP", 12), 1);
    showPage (1);
    EXPECT_TRUE (runMessageLoopUntil (
        [] { return x38200_twitter::NewPresetTweetHolder::instance().getNumNewTweets ("TOFP", 12) == 0; }));

    // A program that comes from no preset: an empty list.
    x38200_data::CurrentProgramData::instance().setProgramFromProgramList (0);
    // A program taken from the program list rather than from a preset has no tweets, so the list
    // empties.
    EXPECT_TRUE (runMessageLoopUntil ([] { return !x38200_data::CurrentProgramData::instance().isUpdatePending(); }))
        << "the program change reaches the page";
    EXPECT_EQ (page.getNumRows(), 0);
}

TEST_F (TwitterPage, ATweetShowsItsAuthorDateTextAndOneButton)
{
    startService (programTwelveTweets());
    openContents();
    auto* own = rowOf (id1);
    auto* other = rowOf (id2);
    auto* markup = rowOf (id3);
    ASSERT_TRUE (own != nullptr && other != nullptr && markup != nullptr);

    // The own tweet shows only Delete, and another's tweet shows only Retweet.
    EXPECT_TRUE (own->getDeleteButton().isVisible());
    EXPECT_FALSE (own->getRetweetButton().isVisible());
    EXPECT_TRUE (other->getRetweetButton().isVisible());
    EXPECT_FALSE (other->getDeleteButton().isVisible());
    // The retweet button is anchored 38 pixels from the right edge and 20 from the bottom, 24x14
    // in size.
    EXPECT_EQ (other->getRetweetButton().getBounds(),
               juce::Rectangle<int> (other->getWidth() - 38, other->getHeight() - 20, 24, 14));

    // The date shows day, short month and weekday, with no year.
    EXPECT_EQ (other->getDateLabel().getText(), "9 Mar (Wed)");
    // The markup tweet's date, "not a date", cannot be read.
    EXPECT_EQ (markup->getDateLabel().getText(), "----");
    EXPECT_EQ (other->getScreenNameLabel().getText(), "@other_user");
    EXPECT_EQ (other->getUserNameLink().getButtonText(), "Other User");
    // The screen name starts exactly where the user name link ends.
    EXPECT_EQ (other->getScreenNameLabel().getX(), other->getUserNameLink().getRight());
    // The text is shown as written: the tags stay and &amp; is not turned into &.
    EXPECT_TRUE (markup->getTextView().getText().startsWith ("<script>alert(1)</script> &amp; <b> "));

    // The author's page goes to the browser-opening function, the name percent-encoded.
    other->getUserNameLink().triggerClick();
    // The click goes to the launcher set in SetUp, which records the address rather than opening
    // it.
    EXPECT_TRUE (runMessageLoopUntil ([this] { return !opened.isEmpty(); }))
        << "the click reaches the browser-opening function";
    EXPECT_EQ (opened, juce::StringArray ({ "https://twitter.com/other_user" }));
    // The space, slash and quote become %20, %2F and %22.
    EXPECT_EQ (TweetItemComponent::getUserPageUrl ("a b/\"c"), "https://twitter.com/a%20b%2F%22c");

    // Dates as a table.
    const struct
    {
        const char* date;
        const char* shown;
    } dates[] = { { "Wed Mar 09 10:00:00 +0000 2011", "9 Mar (Wed)" },
                  { "Sat Dec 31 23:59:59 +0000 2022", "31 Dec (Sat)" },
                  { "yesterday", "----" },
                  { "", "----" } };
    // Text that cannot be read as a date, and an empty string, both give "----".
    for (const auto& d : dates)
        EXPECT_EQ (TweetItemComponent::formatDate (d.date), d.shown) << d.date;
}

TEST_F (TwitterPage, ALinkOpensInTheBrowserAndTheNextProgramClearsIt)
{
    startService (programTwelveTweets());
    auto& page = openContents();
    auto* row = rowOf (id2);
    ASSERT_NE (row, nullptr);
    auto& text = row->getTextView();
    const auto start = text.getText().indexOf ("https://t.co/song");
    ASSERT_GE (start, 0);
    EXPECT_EQ (text.getLinkIndexOfCharacter (start), 0);
    EXPECT_EQ (text.getLinkIndexOfCharacter (start + 16), 0);
    EXPECT_EQ (text.getLinkIndexOfCharacter (start + 17), -1);
    EXPECT_EQ (text.getLinkIndexOfCharacter (0), -1);

    // The link is drawn blue.
    const auto linkArea = text.getCharacterBounds (start + 3).getUnion (text.getCharacterBounds (start + 8));
    // The snapshot covers two characters inside the link. Any pixel with blue over 150 and red and
    // green under 100 counts as blue.
    const auto snapshot = text.createComponentSnapshot (linkArea);
    bool blue = false;
    for (int y = 0; y < snapshot.getHeight() && !blue; ++y)
        for (int x = 0; x < snapshot.getWidth() && !blue; ++x)
        {
            const auto c = snapshot.getPixelAt (x, y);
            blue = c.getBlue() > 150 && c.getRed() < 100 && c.getGreen() < 100;
        }
    EXPECT_TRUE (blue);

    // onLink is inside the link, and offLink is in the text three characters past its end.
    const auto onLink = text.getCharacterBounds (start + 5).getCentre();
    const auto offLink = text.getCharacterBounds (start + 20).getCentre();

    // A press on the link released elsewhere does nothing.
    pressAndRelease (text, onLink, offLink);
    // With the press and release on different points, nothing is loaded and the split stays at
    // halves.
    EXPECT_TRUE (deliverQueuedMessages()) << "what the press and release posted is delivered";
    EXPECT_TRUE (x38200_twitter::TwitterBrowserUrlModel::instance().getUrl().isEmpty());
    EXPECT_EQ (page.getBrowserProportion(), 0.5);

    // A click loads the expanded address, and the browser takes most of the page.
    auto pageLoaded = std::make_shared<bool> (false);
    // The flag is held through a shared_ptr, so it stays valid for as long as the callback holds
    // it. It only ever goes from false to true.
    page.getBrowser().getWebBrowser().onViewEvent =
        [pageLoaded] (const juce::String& event, const juce::String& address)
    { *pageLoaded = *pageLoaded || (event == "finished" && address.contains ("/web/song.html")); };
    // A full click on the link.
    pressAndRelease (text, onLink, onLink);
    // The expanded address's {service} becomes the service's host.
    const auto expected = "http://" + service->getHost() + "/web/song.html";
    ASSERT_TRUE (runMessageLoopUntil ([&] { return page.getBrowser().getCurrentUrl() == expected; }));
    // The split changes from 0.5 to 0.85 once a page is loaded.
    EXPECT_EQ (page.getBrowserProportion(), 0.85);
    EXPECT_NEAR ((double) page.getBrowser().getHeight() / (page.getHeight() - 37 - 5), 0.85, 0.02);
    // The service's log shows that the browser fetched the page from it.
    EXPECT_TRUE (runMessageLoopUntil ([&] { return service->countLogLines ("GET web/song.html web") > 0; }, 10000))
        << "the browser asks the service for the page";
    EXPECT_TRUE (runMessageLoopUntil ([&] { return *pageLoaded; }, 10000)) << "the browser has loaded the page";
    saveScreenshot (*window, "twitterpage-contents-link");

    // Another program: the browser empties and the split returns to halves.
    x38200_data::CurrentProgramData::instance().setProgramFromPresetData (0, 12);
    // A new program empties the browser and sets the split back to 0.5.
    ASSERT_TRUE (runMessageLoopUntil ([&] { return page.getBrowser().getCurrentUrl().isEmpty(); }));
    EXPECT_EQ (page.getBrowserProportion(), 0.5);
}

TEST_F (TwitterPage, RefreshShowsARefusedSearchAndClearsItAfterTheNextOne)
{
    // The fault lets the opening search through, refuses the first refresh with 453, and accepts
    // the next one: three searches in all.
    startService (programTwelveTweets(), { "--fault", "1.1/search/tweets.json=errors-453@2" });
    auto& page = openContents();
    EXPECT_TRUE (page.getRefreshButton().isEnabled());
    EXPECT_FALSE (page.getErrorLabel().isVisible());
    // The button sits 42 from the right and 31 from the bottom of the 775x580 window, and is
    // 32x24.
    EXPECT_EQ (page.getRefreshButton().getBounds(), juce::Rectangle<int> (775 - 42, 580 - 31, 32, 24));

    // The press as the button hands it to the page, at once: the service's answer can come
    // within the same turn of the loop as a posted click, and end the search before it is seen.
    page.buttonClicked (&page.getRefreshButton());
    // The search has started before the loop turns, and the button stays disabled until it ends.
    ASSERT_FALSE (searchIdle()) << "the press starts a search";
    EXPECT_FALSE (page.getRefreshButton().isEnabled());
    EXPECT_FALSE (page.getErrorLabel().isVisible());
    // A second press while searching is ignored.
    page.getRefreshButton().triggerClick();
    // The click on the disabled button makes no request, which is why only three searches are
    // counted at the end.
    ASSERT_TRUE (runMessageLoopUntil ([&] { return page.getRefreshButton().isEnabled(); }, 10000));
    EXPECT_TRUE (page.getErrorLabel().isVisible());
    // The error text joins the code with the service's message.
    EXPECT_EQ (page.getErrorLabel().getText(), "Failed to update tweets (453: Refused with code 453.)");
    // The rows kept from the stored tweets stay after a failed search.
    EXPECT_EQ (page.getNumRows(), 3); // the log's tweets stay
    saveScreenshot (*window, "twitterpage-error-label");

    page.getRefreshButton().triggerClick();
    ASSERT_TRUE (runMessageLoopUntil ([&] { return service->countLogLines ("search/tweets.json") >= 3; }, 10000))
        << "the press starts a search";
    ASSERT_TRUE (runMessageLoopUntil ([&] { return page.getRefreshButton().isEnabled(); }, 10000));
    // A successful search hides the error label again.
    EXPECT_FALSE (page.getErrorLabel().isVisible());
    EXPECT_EQ (service->countLogLines ("search/tweets.json"), 3);
}

// id2's retweet is slowed by 500 so the progress dialog stays up long enough to be checked. id3's
// retweet is refused.
TEST_F (TwitterPage, RetweetAsksThenShowsTheOutcome)
{
    // The service takes its time over one tweet, so that the dialog shows, and refuses another.
    startService (programTwelveTweets(), { "--fault", "1.1/statuses/retweet/" + id2 + ".json=delay-500", "--fault",
                                           "1.1/statuses/retweet/" + id3 + ".json=errors" });
    openContents();
    auto* row = rowOf (id2);
    ASSERT_NE (row, nullptr);
    // Counts the retweet requests the service logged with a correct signature.
    auto retweets = [this]
    {
        int n = 0;
        for (const auto& line : service->getLog())
            n += line.contains ("statuses/retweet/") && line.contains ("signature=ok") ? 1 : 0;
        return n;
    };

    {
        // The responder answers the confirmation with 0. The retweet then returns -1 and sends
        // nothing.
        AlertDialog::ScopedResponder cancel (
            [] (int, const juce::String& title, const juce::String& message)
            {
                EXPECT_EQ (title, "Retweet");
                EXPECT_EQ (message, "Are you sure?");
                return 0;
            });
        EXPECT_EQ (row->retweet(), -1);
    }
    // A request sent by mistake would be in the log once the processor is idle.
    EXPECT_TRUE (runMessageLoopUntil ([] { return !twitter::TwitterTaskProcessor::instance().isBusy(); }))
        << "the requests handed in so far have ended";
    EXPECT_EQ (retweets(), 0);

    // Every confirmation from here to the end of the test is answered 1.
    AlertDialog::ScopedResponder ok ([] (int, const juce::String&, const juce::String&) { return 1; });
    {
        // This is checked while the slowed request is still running: Close is disabled and no
        // error shows.
        ModalDialogDriver driver (
            [] (juce::DialogWindow& dialogWindow)
            {
                EXPECT_EQ (dialogWindow.getName(), "Retweet");
                auto* dialog = dynamic_cast<x38200_ui::TwitterProcessComponent*> (dialogWindow.getContentComponent());
                ASSERT_NE (dialog, nullptr);
                EXPECT_EQ (dialog->getStatus().getText(), "Accessing to twitter server...");
                EXPECT_FALSE (dialog->getCloseButton().isEnabled());
                EXPECT_FALSE (dialog->getErrorTitle().isVisible());
            });
        // 0 means the retweet succeeded. The dialog closed by itself, since the driver does not
        // close it.
        EXPECT_EQ (row->retweet(), 0);
        EXPECT_TRUE (driver.ran());
    }
    EXPECT_EQ (retweets(), 1);

    // Refused: the error, and Close gives 1.
    ModalDialogDriver driver (
        [] (juce::DialogWindow& dialogWindow)
        {
            // This driver waits for Close to be enabled, checks the error, and then clicks Close.
            // The row's retweet returns 1 as a result.
            auto* dialog = dynamic_cast<x38200_ui::TwitterProcessComponent*> (dialogWindow.getContentComponent());
            ASSERT_NE (dialog, nullptr);
            ASSERT_TRUE (runMessageLoopUntil ([dialog] { return dialog->getCloseButton().isEnabled(); }, 10000));
            EXPECT_TRUE (dialog->getErrorTitle().isVisible());
            EXPECT_EQ (dialog->getErrorTitle().getText(), "Failed to retweet.");
            EXPECT_EQ (dialog->getStatus().getText(), "Invalid or expired token.");
            saveScreenshot (dialogWindow, "twitterpage-progress-error");
            dialog->getCloseButton().triggerClick();
        });
    auto* refused = rowOf (id3);
    ASSERT_NE (refused, nullptr);
    EXPECT_EQ (refused->retweet(), 1);
    EXPECT_TRUE (driver.ran());
    // The refused request is still counted, because it was sent with a correct signature.
    EXPECT_EQ (retweets(), 2);
}

TEST_F (TwitterPage, DeleteRemovesTheTweetOnlyWhenTheServiceNoLongerHasIt)
{
    // The first deletion is refused; the second succeeds; the third asks for an unknown id.
    startService (programTwelveTweets(), { "--fault", "1.1/statuses/destroy/" + id1 + ".json=errors@1" });
    openContents();
    AlertDialog::ScopedResponder ok ([] (int, const juce::String&, const juce::String&) { return 1; });
    auto& stocker = TweetStocker::instance();
    // The file the stored tweets are written to, read after each accepted deletion.
    const auto logFile = stocker.getTargetFile();
    auto& relations = x38200_twitter::PresetTweetRelationHolder::instance();

    // Finds the row and makes a driver for the "Delete Tweet" dialog, which, when closeError is
    // set, waits for the error and closes the dialog. It returns deleteTweet's result, or -2 when
    // the row is missing.
    auto deleteWith = [this] (const juce::String& tweetId, bool closeError)
    {
        auto* row = rowOf (tweetId);
        EXPECT_NE (row, nullptr);
        if (row == nullptr)
            return -2;
        ModalDialogDriver driver (
            [closeError] (juce::DialogWindow& dialogWindow)
            {
                EXPECT_EQ (dialogWindow.getName(), "Delete Tweet");
                // Without closeError the dialog is expected to close by itself after a success.
                if (!closeError)
                    return;
                auto* dialog = dynamic_cast<x38200_ui::TwitterProcessComponent*> (dialogWindow.getContentComponent());
                ASSERT_TRUE (runMessageLoopUntil ([dialog] { return dialog->getCloseButton().isEnabled(); }, 10000));
                EXPECT_EQ (dialog->getErrorTitle().getText(), "Failed to delete the tweet.");
                dialog->getCloseButton().triggerClick();
            });
        return row->deleteTweet();
    };

    // Refused: the tweet stays everywhere.
    EXPECT_EQ (deleteWith (id1, true), 1);
    // Anything the refused deletion posted is delivered before the list is read.
    EXPECT_TRUE (deliverQueuedMessages()) << "what the refused deletion posted is delivered";
    EXPECT_EQ (rowIds(), id3 + "," + id2 + "," + id1);
    EXPECT_TRUE (stocker.getTweet (id1).isEnable());

    // Accepted: gone from the list, the log, its file and the relations.
    EXPECT_EQ (deleteWith (id1, false), 0);
    ASSERT_TRUE (runMessageLoopUntil ([this] { return rowIds() == id3 + "," + id2; }));
    EXPECT_FALSE (stocker.getTweet (id1).isEnable());
    // After id1 goes, index 11 has two related tweets left out of three.
    EXPECT_EQ (relations.getTweetIndexesForPreset ("TOFP", 11).size(), 2);
    // The file is written in the background, so its writes are waited for before it is read.
    x38200_twitter::TwitterFileWriter::instance().waitUntilWritten();
    EXPECT_FALSE (logFile.loadFileAsString().contains (id1));
    EXPECT_TRUE (logFile.loadFileAsString().contains (id2));

    // Unknown to the service (144): removed all the same. The service no longer has id3 once
    // it is deleted behind the librarian's back; the own tweet's button is not needed for that.
    {
        auto* row = rowOf (id3);
        ASSERT_NE (row, nullptr);
        // Deleted once at the service, so the second request answers 144.
        auto first = std::make_unique<twitter::TwitterDeleteTweetTask> (id3);
        // The first deletion succeeds, so showModal returns 0.
        EXPECT_EQ (x38200_ui::TwitterProcessComponent::showModal ("Delete Tweet", std::move (first)), 0);
        EXPECT_TRUE (deliverQueuedMessages()) << "the closed dialog's messages are delivered";
        // Made only now, so that it acts on the second dialog and not on the first.
        ModalDialogDriver driver (
            [] (juce::DialogWindow& dialogWindow)
            {
                auto* dialog = dynamic_cast<x38200_ui::TwitterProcessComponent*> (dialogWindow.getContentComponent());
                ASSERT_TRUE (runMessageLoopUntil ([dialog] { return dialog->getCloseButton().isEnabled(); }, 10000));
                EXPECT_EQ (dialog->getStatus().getText(), "No status found with that ID.");
                dialog->getCloseButton().triggerClick();
            });
        // The error is shown and the result is 1, but the row is removed all the same.
        EXPECT_EQ (row->deleteTweet(), 1);
    }
    ASSERT_TRUE (runMessageLoopUntil ([this] { return rowIds() == id2; }));
    EXPECT_FALSE (stocker.getTweet (id3).isEnable());
}

TEST_F (TwitterPage, AMastodonAccountConnectedByCodeShowsPostsAndPosts)
{
    startService (programTwelveTweets(), {}, false);
    auto& mastodon = twitter::MastodonClient::instance();
    // A fresh temporary folder gives the Mastodon client no stored account, as the next assertion
    // shows.
    mastodon.initialize (makeTemporaryFolder ("page-mastodon"));
    ASSERT_FALSE (mastodon.hasAccount());
    juce::StringArray authorizationPages;
    // The authorization page's address is captured instead of being opened in a browser.
    x38200_ui::TwitterAuthorizeComponent::setLinkOpener (
        [&] (const juce::String& address)
        {
            authorizationPages.add (address);
            return true;
        });
    showPage (1);
    openWindow();
    ASSERT_EQ (window->getKind(), TwitterPageComponent::BeforeAuthorize);

    // The dialog: the server's address, then the code its page shows, typed with spaces.
    const auto server = "http://" + service->getHost();
    juce::String shownCode;
    ModalDialogDriver connect (
        [&] (juce::DialogWindow& dialogWindow)
        {
            EXPECT_EQ (dialogWindow.getName(), "Connect Mastodon account");
            auto* dialog = dynamic_cast<x38200_ui::MastodonConnectComponent*> (dialogWindow.getContentComponent());
            ASSERT_NE (dialog, nullptr);
            // Plain http only to this computer.
            dialog->getInputEditor().setText ("http://example.social");
            // A plain http address for a host other than this computer is refused. The dialog
            // stays on the server step and shows its description again.
            dialog->getOkButton().triggerClick();
            runMessageLoopFor (50);
            EXPECT_EQ (dialog->getDescription().getText(),
                       "Type the address of a Mastodon server, such as mastodon.social.");
            EXPECT_FALSE (dialog->isWaitingForCode());
            dialog->getInputEditor().setText (server);
            saveScreenshot (*dialog, "mastodon-connect-server-en");
            dialog->getOkButton().triggerClick();
            // The dialog ends its server step either waiting for a code or finished. Finished here
            // would mean failure, with the reason in the status.
            ASSERT_TRUE (
                runMessageLoopUntil ([&] { return dialog->isWaitingForCode() || dialog->isFinished(); }, 10000));
            ASSERT_FALSE (dialog->isFinished()) << dialog->getStatus().getText();
            saveScreenshot (*dialog, "mastodon-connect-code-en");

            // The browser was handed the authorization page; its code is read as a person would.
            ASSERT_EQ (authorizationPages.size(), 1);
            EXPECT_TRUE (authorizationPages[0].startsWith (server + "/oauth/authorize?response_type=code&client_id="))
                << authorizationPages[0];
            EXPECT_EQ (dialog->getLink().getButtonText(), authorizationPages[0]);
            // The page is fetched over HTTP, and the digits that follow "The code is " are taken
            // as the code.
            const auto page = juce::URL (authorizationPages[0]).readEntireTextStream();
            shownCode =
                page.fromFirstOccurrenceOf ("The code is ", false, false).initialSectionContainingOnly ("0123456789");
            // The spaces around the code check that the input is trimmed.
            dialog->getInputEditor().setText ("  " + shownCode + " ");
            dialog->getOkButton().triggerClick();
        },
        20000);
    // Runs the command that opens the connect dialog. The driver above answers it, with up to 20
    // seconds allowed.
    x38200_application::executeMastodonAccountCommand();
    EXPECT_TRUE (connect.ran());
    EXPECT_EQ (shownCode, "7654321");
    ASSERT_TRUE (mastodon.hasAccount());
    EXPECT_EQ (mastodon.getServer(), server);
    // The account handle combines the user name with the service's host.
    EXPECT_EQ (x38200_menu::getMastodonAccountCommandText (true, mastodon.getAccountHandle()),
               "Disconnect from Mastodon ( @tarn_user@" + service->getHost() + " )");
    EXPECT_EQ (x38200_menu::getTwitterAccountCommandText (false, {}), "Authorize Twitter account...");

    // The page shows the program's posts with their authors and pictures, in Mastodon's words.
    ASSERT_TRUE (runMessageLoopUntil ([this] { return window->getKind() == TwitterPageComponent::Contents; }));
    ASSERT_TRUE (runMessageLoopUntil ([] { return searchIdle(); }, 10000));
    ASSERT_TRUE (runMessageLoopUntil (
        [this]
        {
            for (const auto& id : { id1, id2, id3 })
                if (auto* row = findRow (id); row == nullptr || !row->getPicture().getImage().isValid())
                    return false;
            return true;
        },
        10000));
    EXPECT_EQ (rowIds(), id3 + "," + id2 + "," + id1);
    auto* other = rowOf (id2);
    ASSERT_NE (other, nullptr);
    EXPECT_EQ (other->getScreenNameLabel().getText(), "@other_user");
    // Mastodon's own words are used for the buttons' tooltips.
    EXPECT_EQ (other->getRetweetButton().getTooltip(), "Boost");
    EXPECT_TRUE (other->getRetweetButton().isVisible());
    auto* own = rowOf (id1);
    ASSERT_NE (own, nullptr);
    EXPECT_EQ (own->getScreenNameLabel().getText(), "@tarn_user");
    EXPECT_TRUE (own->getDeleteButton().isVisible()) << "the account's own post can be deleted";
    EXPECT_EQ (own->getDeleteButton().getTooltip(), "Delete Post");
    EXPECT_EQ (contents()->getRefreshButton().getTooltip(), "Update Posts");
    saveScreenshot (*window, "mastodonpage-contents-en");

    // The Post button of the program posts its text once, and the post appears on the page.
    ModalDialogDriver post (
        [] (juce::DialogWindow& dialogWindow)
        {
            EXPECT_EQ (dialogWindow.getName(), "Post");
            auto* dialog = dynamic_cast<x38200_ui::PostMovieTweetComponent*> (dialogWindow.getContentComponent());
            ASSERT_NE (dialog, nullptr);
            EXPECT_EQ (dialog->getDescription().getText(), "Let's post about this program sounds!");
            dialog->getMessageEditor().setText ("bright and wide");
            runMessageLoopFor (50);
            // The server's limit (500), less the whole post.
            EXPECT_EQ (dialog->getCounter().getText(), juce::String (500 - dialog->getPrefixSuffixLength() -
                                                                     juce::String ("bright and wide").length()));
            // The counter shows what is left of 500 after the fixed prefix and suffix and the 15
            // characters of "bright and wide".
            saveScreenshot (*dialog, "mastodon-post-en");
            dialog->getOkButton().triggerClick();
        });
    // 1 means the dialog was confirmed.
    EXPECT_EQ (x38200_application::showPostTweetDialog (0, 11), 1);
    EXPECT_TRUE (post.ran());
    const auto posts = service->getLog().joinIntoString ("\n");
    EXPECT_EQ (service->countLogLines ("POST api/v1/statuses?"), 1) << posts;
    // Exactly one post is sent, and it carries an idempotency key.
    EXPECT_EQ (service->countLogLines ("bearer=ok idempotency="), 1) << posts;
    // The new post appears at the top, making four rows.
    ASSERT_TRUE (runMessageLoopUntil (
        [this]
        { return contents()->getNumRows() == 4 && contents()->getRowTweet (0).text.contains ("bright and wide"); },
        5000))
        << rowIds();
    const auto postedText = contents()->getRowTweet (0).text;
    EXPECT_TRUE (postedText.startsWith ("[TarnOMBI's \"")) << postedText;
    // The program is tagged TOFP:012 because showPostTweetDialog was given index 11.
    EXPECT_TRUE (postedText.endsWith ("\" sound] bright and wide [TOFP:012] #TarnOmbiLibrarian")) << postedText;
    saveScreenshot (*window, "mastodonpage-posted-en");

    // Boost goes to the server; a post the server no longer has (404) leaves the log too.
    AlertDialog::ScopedResponder ok ([] (int, const juce::String&, const juce::String&) { return 1; });
    // The boost's dialog closes by itself once the server has boosted.
    EXPECT_EQ (rowOf (id2)->retweet(), 0);
    // The boost is sent as a reblog of id2.
    EXPECT_EQ (service->countLogLines ("POST api/v1/statuses/" + id2 + "/reblog"), 1);
    // The post is deleted at the server through a task, as if by another program, so the row's
    // request below gets a 404.
    EXPECT_EQ (x38200_ui::TwitterProcessComponent::showModal (
                   "delete elsewhere", std::make_unique<twitter::MastodonDeleteStatusTask> (id1)),
               0)
        << "deleted on the server, as from another program";
    {
        ModalDialogDriver gone (
            [] (juce::DialogWindow& dialogWindow)
            {
                EXPECT_EQ (dialogWindow.getName(), "Delete Post");
                auto* dialog = dynamic_cast<x38200_ui::TwitterProcessComponent*> (dialogWindow.getContentComponent());
                ASSERT_NE (dialog, nullptr);
                ASSERT_TRUE (runMessageLoopUntil ([dialog] { return dialog->getCloseButton().isEnabled(); }, 10000));
                EXPECT_EQ (dialog->getErrorTitle().getText(), "Failed to delete the post.");
                EXPECT_EQ (dialog->getStatus().getText(), "Record not found");
                dialog->getCloseButton().triggerClick();
            });
        // The 404 shows "Record not found" and gives 1, but the row and the stored post are
        // removed anyway.
        EXPECT_EQ (rowOf (id1)->deleteTweet(), 1);
        EXPECT_TRUE (gone.ran());
    }
    EXPECT_TRUE (runMessageLoopUntil ([this] { return findRow (id1) == nullptr && contents()->getNumRows() == 3; }))
        << rowIds();
    EXPECT_FALSE (TweetStocker::instance().getTweet (id1).isEnable());

    // The same page in Japanese.
    useLanguage (x38200_application::CurrentLanguageModel::Japanese);
    // The window is rebuilt, so its texts come out in Japanese.
    window.reset();
    openWindow();
    ASSERT_TRUE (runMessageLoopUntil ([this] { return contents() != nullptr && findRow (id2) != nullptr; }));
    EXPECT_EQ (rowOf (id2)->getRetweetButton().getTooltip(), juce::String::fromUTF8 ("ブースト"));
    ASSERT_TRUE (runMessageLoopUntil (
        [this]
        {
            auto* row = findRow (id2);
            return row != nullptr && row->getPicture().getImage().isValid();
        }));
    // Gives the pictures time to paint before the screenshot.
    runMessageLoopFor (300);
    saveScreenshot (*window, "mastodonpage-contents-ja");
    {
        x38200_ui::MastodonConnectComponent dialog;
        EXPECT_EQ (
            dialog.getStatus().getText(),
            juce::String::fromUTF8 ("お使いの Mastodon サーバーのアドレスを入力してください（例: mastodon.social）。"));
        saveScreenshot (dialog, "mastodon-connect-server-ja");
        x38200_ui::PostMovieTweetComponent postDialog (0, 11);
        EXPECT_EQ (postDialog.getDescription().getText(),
                   juce::String::fromUTF8 ("このプログラムの音について投稿しよう！"));
        saveScreenshot (postDialog, "mastodon-post-ja");
    }
    useLanguage (x38200_application::CurrentLanguageModel::English);

    // Disconnecting withdraws the token on the server and brings the invitation back.
    x38200_application::disconnectMastodonAccount();
    // Disconnecting revokes the token once on the server and removes the token file.
    EXPECT_EQ (service->countLogLines ("POST oauth/revoke"), 1);
    EXPECT_FALSE (mastodon.hasAccount());
    EXPECT_FALSE (mastodon.getTokenFile().exists());
    EXPECT_TRUE (runMessageLoopUntil ([this] { return window->getKind() == TwitterPageComponent::BeforeAuthorize; }));
    // The link opener is cleared, so no later test writes into this test's local list.
    x38200_ui::TwitterAuthorizeComponent::setLinkOpener (nullptr);
}
