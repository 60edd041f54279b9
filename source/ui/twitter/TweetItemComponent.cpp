/*
 * Builds and lays out one row of the tweet list, and measures row heights without building a row.
 * A row copies its tweet into the text view, fills the name link, screen name and date, and shows
 * the retweet button or the delete button depending on whether the tweet is the connected
 * account's own. Layout takes the text view's laid-out text height, which depends on the width set
 * before the tweet is given to it. Retweet and delete first ask for confirmation, then run a
 * Mastodon or Twitter task in a modal progress dialog, depending on whether a Mastodon account is
 * connected. A deletion the service confirms also removes the tweet from the stored log and asks
 * the list to refresh.
 */
#include "ui/twitter/TweetItemComponent.h"

#include "common/CPXRResource.h"
#include "common/PreferencesData.h"
#include "common/Singleton.h"
#include "twitter/MastodonClient.h"
#include "twitter/MastodonTask.h"
#include "twitter/SharingAccount.h"
#include "twitter/TweetStocker.h"
#include "twitter/TwitterBrowserUrlModel.h"
#include "twitter/TwitterTask.h"
#include "ui/dialogs/AlertDialog.h"
#include "ui/display/WebLinkLauncher.h"
#include "ui/twitter/TweetListRefresher.h"
#include "ui/twitter/TwitterPagePictures.h"
#include "ui/twitter/TwitterProcessComponent.h"
#include "ui/widgets/FontLibrary.h"

#include <map>

namespace x38200_ui
{
namespace
{
// The row heights measured so far, by tweet id and width, with the one text view that
// measures them. At most a few times the largest log, so it is simply emptied when full.
class TweetHeightMeasurer : public Singleton<TweetHeightMeasurer>, public juce::DeletedAtShutdown
{
public:
    // Reaching this cap empties the whole map instead of evicting single entries.
    static constexpr size_t MaxEntries = 4 * 10000;

    // Example: width 550 gives a text width of 474; a text height of 60 gives 20 + 60 + 28 = 108,
    // while a text height of 10 gives 58, which is raised to the minimum of 72.
    int measure (const twitter::Tweet& tweet, int width)
    {
        const auto key = std::make_pair (tweet.id, width);
        // A tweet with an empty id is measured on every call and never stored, since all such
        // tweets would share one key for a width.
        if (tweet.id.isNotEmpty())
            if (const auto found = heights.find (key); found != heights.end())
                return found->second;

        // 76 is the row's space outside the text, matching setComponentLayout (64 on the left, 12
        // on the right), and jmax keeps the width at least 1 for very narrow rows; the text height
        // is read after the text wraps at this width.
        textView.setSize (juce::jmax (1, width - 76), 20);
        textView.setTweet (tweet);
        // Same formula as computeHeight, so a measured height matches the one a row would take on
        // its own.
        const auto height = juce::jmax (TweetItemComponent::MinimumHeight, 20 + textView.getTextHeight() + 28);
        // Emptying the view afterwards means the shared view does not keep the last measured
        // tweet's text.
        textView.setTweet (twitter::Tweet());
        if (tweet.id.isNotEmpty())
        {
            // Checked before inserting, so the map never grows past MaxEntries.
            if (heights.size() >= MaxEntries)
                heights.clear();
            heights[key] = height;
        }
        return height;
    }

    void clear() { heights.clear(); }

private:
    TweetTextDisplayComponent textView;
    std::map<std::pair<juce::String, int>, int> heights;
};

// Uses one image for the normal, over and down states, drawn at opacity 0.8 at rest and 0.55 when
// hovered or pressed; the tooltip text is looked up by its key.
void setupImageButton (juce::ImageButton& button, const juce::Image& image, const juce::String& tooltipKey)
{
    button.setImages (false, true, true, image, 0.8f, {}, image, 0.55f, {}, image, 0.55f, {});
    button.setTooltip (twitter::getSharingString (tooltipKey));
}

bool isOwnTweet (const twitter::Tweet& tweet)
{
    // A Mastodon post is the account's own when it bears the account's name on its server.
    if (twitter::isMastodonConnected())
    {
        const auto acct = twitter::MastodonClient::instance().getAccountAcct();
        return acct.isNotEmpty() && tweet.fromUser.screenName.equalsIgnoreCase (acct);
    }
    // Otherwise the Twitter user id stored in the preferences is compared; an empty stored id (or
    // an empty Mastodon account name above) means no tweet counts as the account's own.
    const auto ownId = x38200_preferences::PreferencesData::instance().getStringValue (
        x38200_preferences::PreferencesTwitterUserID, {});
    return ownId.isNotEmpty() && tweet.fromUser.userId == ownId;
}
} // namespace

//==============================================================================
void TweetItemComponent::UserLink::clicked()
{
    // The address is passed on with its parameters included.
    x38200_display::openWebLink (getURL().toString (true));
}

TweetItemComponent::TweetItemComponent()
{
    // The picture ignores clicks, so presses on it go to the row.
    addAndMakeVisible (picture);
    picture.setImagePlacement (juce::RectanglePlacement::centred);
    picture.setInterceptsMouseClicks (false, false);

    addAndMakeVisible (userNameLink);
    userNameLink.setFont (ui::FontLibrary::instance().getFont ("TweetUserName"), false,
                          juce::Justification::centredLeft);
    userNameLink.setColour (juce::HyperlinkButton::textColourId, juce::Colours::black);

    addAndMakeVisible (screenNameLabel);
    screenNameLabel.setFont (ui::FontLibrary::instance().getFont ("TweetScreenName"));
    screenNameLabel.setColour (juce::Label::textColourId, juce::Colour (0xff565656));
    screenNameLabel.setBorderSize ({});
    screenNameLabel.setInterceptsMouseClicks (false, false);

    addAndMakeVisible (dateLabel);
    dateLabel.setFont (ui::FontLibrary::instance().getFont ("TweetDateLabel"));
    dateLabel.setColour (juce::Label::textColourId, juce::Colour (0xff565656));
    dateLabel.setJustificationType (juce::Justification::centredRight);
    dateLabel.setBorderSize ({});
    dateLabel.setInterceptsMouseClicks (false, false);

    addAndMakeVisible (textView);
    textView.setListener (this);

    // Both buttons start hidden; updateContents decides which one applies.
    addChildComponent (retweetButton);
    setupImageButton (retweetButton, getRetweetPicture(), "TooltipTwitterRetweet");
    retweetButton.addListener (this);
    addChildComponent (deleteButton);
    setupImageButton (deleteButton, getDeleteTweetPicture(), "TooltipTwitterDeleteTweet");
    deleteButton.addListener (this);

    setSize (InitialWidth, MinimumHeight);
    // Registered here so profileImageLoaded can refresh the row when the author's picture arrives.
    twitter::TwitterProfileImageCacheManager::instance().addListener (this);
}

TweetItemComponent::TweetItemComponent (const twitter::Tweet& newTweet) : TweetItemComponent()
{
    setTweet (newTweet);
}

TweetItemComponent::~TweetItemComponent()
{
    // At shutdown the cache manager may already be gone, so it is only unregistered from if it
    // still exists.
    if (twitter::TwitterProfileImageCacheManager::exists())
        twitter::TwitterProfileImageCacheManager::instance().removeListener (this);
    retweetButton.removeListener (this);
    deleteButton.removeListener (this);
    // Clearing the listener keeps the text view from calling into a row that is being destroyed.
    textView.setListener (nullptr);
}

void TweetItemComponent::setTweet (const twitter::Tweet& newTweet)
{
    tweet = newTweet;
    updateContents();
}

juce::String TweetItemComponent::getTwitterUserLinkUrl()
{
    // A variable that is unset or holds only whitespace falls back to the default address.
    const auto configured = juce::SystemStats::getEnvironmentVariable ("TARNOMBI_TWITTER_USER_PAGE_URL", {}).trim();
    return configured.isNotEmpty() ? configured : juce::String ("https://twitter.com/");
}

juce::String TweetItemComponent::getUserPageUrl (const juce::String& screenName)
{
    // A Mastodon author's page sits on the account's server, "/@user" (or "/@user@host" for
    // an author of another server).
    if (twitter::isMastodonConnected())
        return twitter::MastodonClient::instance().getServer() + "/@" + juce::URL::addEscapeChars (screenName, false);
    // The screen name is escaped before being appended to the base address.
    return getTwitterUserLinkUrl() + juce::URL::addEscapeChars (screenName, false);
}

juce::String TweetItemComponent::formatDate (const juce::String& serviceDate)
{
    const auto time = twitter::Tweet::convertUTCtoTime (serviceDate);
    // Only the year is compared with InvalidTime to detect a date that could not be converted.
    if (time.getYear() == twitter::Tweet::InvalidTime.getYear())
        return "----";
    return juce::String (time.getDayOfMonth()) + " " + time.getMonthName (true) + " (" + time.getWeekdayName (true) +
           ")";
}

void TweetItemComponent::updateContents()
{
    // The width is set before the tweet so the text wraps at the row's width; computeHeight and
    // the layout read the resulting text height.
    textView.setSize (juce::jmax (1, getWidth() - 76), textView.getHeight());
    textView.setTweet (tweet);

    userNameLink.setButtonText (tweet.fromUser.name);
    userNameLink.setURL (juce::URL (getUserPageUrl (tweet.fromUser.screenName)));
    userNameLink.setTooltip ({});
    screenNameLabel.setText ("@" + tweet.fromUser.screenName, juce::dontSendNotification);
    dateLabel.setText (formatDate (tweet.date), juce::dontSendNotification);

    const bool own = isOwnTweet (tweet);
    // Both buttons stay hidden for a disabled tweet; otherwise exactly one of them shows.
    retweetButton.setVisible (tweet.isEnable() && !own);
    deleteButton.setVisible (tweet.isEnable() && own);

    // If the picture is not cached yet, profileImageLoaded runs this again once it arrives.
    picture.setImage (tweet.isEnable() ? twitter::TwitterProfileImageCacheManager::instance().getImage (tweet)
                                       : juce::Image());

    // Inside the list the row keeps the height it was given; on its own the view takes its own.
    if (findParentComponentOfClass<juce::TreeView>() == nullptr)
        setSize (getWidth(), computeHeight());
    setComponentLayout();
    repaint();
}

int TweetItemComponent::computeHeight() const
{
    // 20 pixels above the text for the name line and 28 below it for the buttons; for example, a
    // text height of 30 gives 78.
    return juce::jmax (MinimumHeight, 20 + textView.getTextHeight() + 28);
}

void TweetItemComponent::setComponentLayout()
{
    const auto w = getWidth();
    const auto h = getHeight();
    picture.setBounds (8, 11, 40, 40);
    // The name link is as wide as the name in its font plus 20, so the screen name starts right
    // after it.
    const auto nameWidth =
        juce::roundToInt (
            ui::FontLibrary::instance().getFont ("TweetUserName").getStringWidthFloat (tweet.fromUser.name)) +
        20;
    userNameLink.setBounds (64, 3, nameWidth, 16);
    screenNameLabel.setBounds (userNameLink.getRight(), 2, 160, 16);
    dateLabel.setBounds (w - 102, 0, 80, 16);
    // The text view's height follows its laid-out text rather than the row's height.
    textView.setBounds (64, 20, juce::jmax (1, w - 76), textView.getTextHeight() + 3);
    // Both buttons share the bottom-right spot; only one is ever visible.
    retweetButton.setBounds (w - 38, h - 20, 24, 14);
    deleteButton.setBounds (w - 38, h - 20, 24, 15);
}

void TweetItemComponent::resized()
{
    const auto textWidth = juce::jmax (1, getWidth() - 76);
    // The text view is resized only when its width changes, because the text height the layout
    // reads depends on that width.
    if (textView.getWidth() != textWidth)
        textView.setSize (textWidth, textView.getHeight());
    setComponentLayout();
}

void TweetItemComponent::paint (juce::Graphics& g)
{
    g.setColour (juce::Colour (0x82000000));
    // A one-pixel separator along the bottom edge of the row.
    g.fillRect (0, getHeight() - 1, getWidth(), 1);
}

void TweetItemComponent::urlClicked (int index, const juce::String&)
{
    // The index comes from the text view's short addresses; it is checked against the expanded
    // addresses before use.
    if (juce::isPositiveAndBelow (index, tweet.urls.size()))
        x38200_twitter::TwitterBrowserUrlModel::instance().setUrl (tweet.urls[index]);
}

void TweetItemComponent::profileImageLoaded (const juce::String& userId)
{
    // Only rows whose author's picture has just loaded rebuild.
    if (tweet.isEnable() && userId == tweet.fromUser.userId)
        updateContents();
}

void TweetItemComponent::buttonClicked (juce::Button* button)
{
    // The row may be rebuilt while a dialog runs; the calls below keep to their own copies.
    if (button == &retweetButton)
        retweet();
    else if (button == &deleteButton)
        deleteTweet();
}

int TweetItemComponent::retweet()
{
    const auto tweetId = tweet.id;
    const auto title = twitter::getSharingString ("RetweetDialogTitle");
    // Declining the confirmation returns -1 and runs no task.
    if (!AlertDialog::showOkCancelDialog (title, getLocalizedString ("RetweetConfirm")))
        return -1;
    if (twitter::isMastodonConnected())
        return TwitterProcessComponent::showModal (title, std::make_unique<twitter::MastodonBoostTask> (tweetId));
    return TwitterProcessComponent::showModal (title, std::make_unique<twitter::TwitterRetweetTask> (tweetId));
}

int TweetItemComponent::deleteTweet()
{
    const auto tweetId = tweet.id;
    const auto title = twitter::getSharingString ("DeleteTweetDialogTitle");
    if (!AlertDialog::showOkCancelDialog (title, getLocalizedString ("DeleteTweetConfirm")))
        return -1;

    const bool mastodon = twitter::isMastodonConnected();
    std::unique_ptr<twitter::TwitterTaskBase> task;
    if (mastodon)
        task = std::make_unique<twitter::MastodonDeleteStatusTask> (tweetId);
    else
        task = std::make_unique<twitter::TwitterDeleteTweetTask> (tweetId);
    // These hold their initial values unless the dialog fills them.
    int resultCode = -1, errorCode = 0;
    const auto result = TwitterProcessComponent::showModal (title, std::move (task), &resultCode, &errorCode);

    // The tweet leaves the log only when it is gone from the service. A refused deletion keeps
    // it, and the dialog has said why.
    const bool gone = mastodon ? twitter::MastodonDeleteStatusTask::isStatusGone (resultCode, errorCode)
                               : twitter::TwitterDeleteTweetTask::isTweetGone (resultCode, errorCode);
    if (gone)
    {
        auto& stocker = x38200_twitter::TweetStocker::instance();
        // The relations and the list are updated only when the log actually held the tweet; the
        // refresh itself happens on a later turn.
        if (stocker.deleteTweet (tweetId))
        {
            stocker.updatePresetTweetRelations();
            TweetListRefresher::instance().refresh();
        }
    }
    return result;
}

int TweetItemComponent::measureHeight (const twitter::Tweet& tweet, int width)
{
    // The shared measurer is created on first use.
    return TweetHeightMeasurer::instance().measure (tweet, width);
}

void TweetItemComponent::clearMeasuredHeights()
{
    // The existence check avoids creating the measurer just to empty it.
    if (TweetHeightMeasurer::exists())
        TweetHeightMeasurer::instance().clear();
}
} // namespace x38200_ui
