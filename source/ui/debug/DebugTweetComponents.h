#pragma once

#include "twitter/Tweet.h"
#include "twitter/TweetSearcher.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The two tweet tabs of the debug window. Both trees are rebuilt from scratch whenever a
// search finishes (and once when made); open rows close again then.
//
// Rows of tweets are painted directly and all have the same height, so that a rebuild with a
// full log measures nothing and makes no component per tweet.

// Paints one tweet into a row: the author's name and screen name, the date and the text, as
// plain characters (nothing of a tweet is read as markup).
void paintDebugTweetRow (juce::Graphics& g, const twitter::Tweet& tweet, int width, int height);

// The date of a tweet as the row shows it, in the local time zone; "----" when the service's
// text cannot be read.
juce::String getDebugTweetDateText (const twitter::Tweet& tweet);

// A tweet of the whole log.
class AllTweetItem : public juce::TreeViewItem
{
public:
    static constexpr int ItemHeight = 72;

    explicit AllTweetItem (const twitter::Tweet& tweet);

    const twitter::Tweet& getTweet() const noexcept { return tweet; }

    bool mightContainSubItems() override { return false; }
    int getItemHeight() const override { return itemHeight; }
    void paintItem (juce::Graphics& g, int width, int height) override;

private:
    twitter::Tweet tweet;
    int itemHeight;
};

// A program of the factory preset with the tweets related to it as sub-items.
class ProgramItem : public juce::TreeViewItem
{
public:
    static constexpr int ItemHeight = 22;
    // The factory preset's prefix in tweets.
    static const juce::String FactoryPresetPrefix; // "TOFP"

    explicit ProgramItem (int programIndex);

    int getProgramIndex() const noexcept { return programIndex; }
    // Program number from 1, ": ", the name of that program of the first loaded preset (the
    // fallback preset's when none is loaded), and the number of related tweets in brackets:
    // "12: Brass(3)".
    static juce::String getText (int programIndex);

    bool mightContainSubItems() override { return true; }
    int getItemHeight() const override { return ItemHeight; }
    void paintItem (juce::Graphics& g, int width, int height) override;

private:
    int programIndex;
};

// A tweet related to a program.
class TweetItem : public juce::TreeViewItem
{
public:
    static constexpr int ItemHeight = 72;

    explicit TweetItem (const twitter::Tweet& tweet);

    const twitter::Tweet& getTweet() const noexcept { return tweet; }

    bool mightContainSubItems() override { return false; }
    int getItemHeight() const override { return ItemHeight; }
    void paintItem (juce::Graphics& g, int width, int height) override;

private:
    twitter::Tweet tweet;
};

// A tree of tweets that is built again from the log whenever a search finishes.
class DebugTweetTreeComponent : public juce::Component, public x38200_twitter::TweetSearcherListener
{
public:
    ~DebugTweetTreeComponent() override;

    void handleSearchTweetFinished() override;

    juce::TreeView& getTreeView() noexcept { return *treeView; }
    juce::TreeViewItem& getRootItem() noexcept { return *rootItem; }

    void paint (juce::Graphics&) override;
    void resized() override;

    class RootItem : public juce::TreeViewItem
    {
    public:
        bool mightContainSubItems() override { return true; }
    };

protected:
    explicit DebugTweetTreeComponent (bool openByDefault);
    // Builds the tree for the first time; the derived constructor calls it.
    void startFollowingSearches();
    // Adds the rows of the current log to the (empty) root.
    virtual void fill (RootItem& root) = 0;

private:
    std::unique_ptr<RootItem> rootItem;
    std::unique_ptr<juce::TreeView> treeView;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DebugTweetTreeComponent)
};

// "All Tweets": every logged tweet, in log order.
class DebugTwitterSearchResultComponent : public DebugTweetTreeComponent
{
public:
    DebugTwitterSearchResultComponent();

private:
    void fill (RootItem& root) override;
};

// "Program Tweet": the 300 programs of the factory preset, each with its related tweets.
class DebugTwitterProgramTweetComponent : public DebugTweetTreeComponent
{
public:
    DebugTwitterProgramTweetComponent();

private:
    void fill (RootItem& root) override;
};
