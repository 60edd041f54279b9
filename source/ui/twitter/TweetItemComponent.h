#pragma once

#include "twitter/Tweet.h"
#include "twitter/TwitterProfileImageCacheManager.h"
#include "ui/twitter/TweetTextDisplayComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace x38200_ui
{
// One tweet in the Twitter page's list: the author's picture, name (a link to the author's
// page on the service) and screen name, the date, the text with its links, and a retweet
// button for others' tweets or a delete button for the account's own.
class TweetItemComponent : public juce::Component,
                           public TweetTextDisplayListener,
                           public twitter::TwitterProfileImageCacheManagerListener,
                           public juce::Button::Listener
{
public:
    static constexpr int InitialWidth = 550;
    static constexpr int MinimumHeight = 72;

    TweetItemComponent();
    explicit TweetItemComponent (const twitter::Tweet& tweet);
    ~TweetItemComponent() override;

    void setTweet (const twitter::Tweet& newTweet);
    const twitter::Tweet& getTweet() const noexcept { return tweet; }
    void updateContents();
    void setComponentLayout();

    // Ask, then run the task in the progress dialog. Both return the progress dialog's result,
    // or -1 when the user cancelled or another dialog was showing.
    int retweet();
    int deleteTweet();

    void urlClicked (int index, const juce::String& url) override;
    void profileImageLoaded (const juce::String& userId) override;
    void buttonClicked (juce::Button* button) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    // The height a row needs for the tweet at this width. Measured once per tweet and width
    // with one component kept for the purpose.
    static int measureHeight (const twitter::Tweet& tweet, int width = InitialWidth);
    static void clearMeasuredHeights();

    // The date as the row shows it: "9 Mar (Wed)" in the local time zone, or "----".
    static juce::String formatDate (const juce::String& serviceDate);
    // The author's page on the service: the configured base address and the screen name.
    static juce::String getUserPageUrl (const juce::String& screenName);
    // The base address of the service's user pages: TARNOMBI_TWITTER_USER_PAGE_URL or
    // "https://twitter.com/".
    static juce::String getTwitterUserLinkUrl();

    // For tests.
    juce::ImageComponent& getPicture() { return picture; }
    juce::HyperlinkButton& getUserNameLink() { return userNameLink; }
    juce::Label& getScreenNameLabel() { return screenNameLabel; }
    juce::Label& getDateLabel() { return dateLabel; }
    TweetTextDisplayComponent& getTextView() { return textView; }
    juce::ImageButton& getRetweetButton() { return retweetButton; }
    juce::ImageButton& getDeleteButton() { return deleteButton; }

private:
    // A link whose click goes to our own opener, never to the framework's launcher.
    class UserLink : public juce::HyperlinkButton
    {
    public:
        void clicked (const juce::ModifierKeys&) override { clicked(); }
        void clicked() override;
    };

    int computeHeight() const;

    twitter::Tweet tweet;
    juce::ImageComponent picture;
    UserLink userNameLink;
    juce::Label screenNameLabel, dateLabel;
    TweetTextDisplayComponent textView;
    juce::ImageButton retweetButton, deleteButton;
    bool measuring = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TweetItemComponent)
};
} // namespace x38200_ui
