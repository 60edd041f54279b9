#pragma once

#include "data/DataCenter.h"
#include "twitter/Tweet.h"
#include "twitter/TweetSearcher.h"
#include "twitter/TwitterBrowserUrlModel.h"
#include "ui/mainwindow/RightPanePageModel.h"
#include "ui/twitter/TweetListRefresher.h"
#include "ui/twitter/TwitterBrowserComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace x38200_ui
{
// One row of the tweet list: a copy of its tweet, with the height measured when the row was
// made. Rows never have rows under them.
class TweetContentItem : public juce::TreeViewItem
{
public:
    explicit TweetContentItem (const twitter::Tweet& tweet);

    bool mightContainSubItems() override { return false; }
    int getItemHeight() const override { return height; }
    std::unique_ptr<juce::Component> createItemComponent() override;
    bool canBeSelected() const override { return false; }

    const twitter::Tweet& getTweet() const noexcept { return tweet; }

private:
    twitter::Tweet tweet;
    int height;
};

// The connected Twitter page: the browser for the tweets' links above the list of tweets about
// the current program (newest first), a line for a failed update and the refresh button.
class TwitterContentsComponent : public juce::Component,
                                 public x38200_twitter::TweetSearcherListener,
                                 public x38200_data::CurrentProgramDataObserver,
                                 public x38200_twitter::TwitterBrowserUrlModelListener,
                                 public TweetListRefresherObserver,
                                 public RightPanePageModelObserver,
                                 public juce::Button::Listener
{
public:
    TwitterContentsComponent();
    ~TwitterContentsComponent() override;

    void refreshTweets();
    void showUpdateError();
    void clearNewState();
    void setLayout();
    void setBrowserLayout();
    void setNoBrowserLayout();

    void handleSearchTweetFinished() override;
    void currentProgramDataChanged() override;
    void twitterBrowserUrlChanged (const juce::String& url) override;
    void handleRequestRefreshTweetList() override;
    void rightPanePageChanged() override;
    void buttonClicked (juce::Button* button) override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    // For tests and the screenshots.
    TwitterBrowserComponent& getBrowser() { return *browser; }
    juce::TreeView& getTree() { return tree; }
    juce::Label& getErrorLabel() { return errorLabel; }
    juce::ImageButton& getRefreshButton() { return refreshButton; }
    int getNumRows() const;
    const twitter::Tweet& getRowTweet (int row) const;
    // The row's view while it is on screen, or null.
    class TweetItemComponent* getRowComponent (int row) const;
    // The browser's and the tree's preferred shares (0.85 / 0.15 or 0.5 / 0.5).
    double getBrowserProportion() const noexcept { return browserProportion; }

private:
    // What the current program is, in the terms of the tweets: its preset prefix and index.
    bool findCurrentPresetProgram (juce::String& prefix, int& programIndex) const;
    void applyLayout();

    std::unique_ptr<TwitterBrowserComponent> browser;
    juce::StretchableLayoutManager layout;
    std::unique_ptr<juce::StretchableLayoutResizerBar> resizerBar;
    juce::TreeView tree;
    std::unique_ptr<juce::TreeViewItem> rootItem;
    juce::Label errorLabel;
    juce::ImageButton refreshButton;
    double browserProportion = 0.5;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TwitterContentsComponent)
};
} // namespace x38200_ui
