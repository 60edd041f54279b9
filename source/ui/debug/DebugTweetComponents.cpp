/*
 * Builds and paints the two tweet trees of the debug window. DebugTweetTreeComponent owns a hidden
 * root item and a tree view, and a derived class fills the root from the TweetStocker log in fill.
 * That happens once through startFollowingSearches in the derived constructor and again in
 * handleSearchTweetFinished whenever the searcher reports a finished search. AllTweetItem and
 * TweetItem paint their tweet with paintDebugTweetRow, and ProgramItem shows its program's number,
 * name and count of related tweets.
 */
#include "ui/debug/DebugTweetComponents.h"

#include "data/DataCenter.h"
#include "twitter/PresetTweetHolders.h"
#include "twitter/TweetStocker.h"

namespace
{
// Makes a tree as both tabs use it: root hidden, white, filling the tab.
std::unique_ptr<juce::TreeView> makeTreeView (juce::TreeViewItem& root, bool openByDefault)
{
    auto tree = std::make_unique<juce::TreeView> ("new treeview");
    tree->setRootItemVisible (false);
    tree->setDefaultOpenness (openByDefault);
    tree->setColour (juce::TreeView::backgroundColourId, juce::Colours::white);
    // Rows fill the width; there is nothing to scroll sideways.
    tree->getViewport()->setScrollBarsShown (true, false);
    tree->setRootItem (&root);
    return tree;
}

x38200_twitter::TweetSearcher* searcherIfAny()
{
    // Gives nullptr when no searcher exists, so the caller does not have to go through instance()
    // then.
    return x38200_twitter::TweetSearcher::exists() ? &x38200_twitter::TweetSearcher::instance() : nullptr;
}
} // namespace

juce::String getDebugTweetDateText (const twitter::Tweet& tweet)
{
    const auto time = twitter::Tweet::convertUTCtoTime (tweet.date);
    // Only the year is compared with InvalidTime's, so any converted time that falls in that year
    // shows as "----".
    if (time.getYear() == twitter::Tweet::InvalidTime.getYear())
        return "----";
    return time.formatted ("%Y-%m-%d %H:%M:%S");
}

void paintDebugTweetRow (juce::Graphics& g, const twitter::Tweet& tweet, int width, int height)
{
    const int left = 8;
    const int right = width - 8;

    g.setColour (juce::Colours::black);
    g.setFont (juce::Font (13.0f, juce::Font::bold));
    const auto name = tweet.fromUser.name;
    // The name takes its measured width plus 8, but never more than the row between the margins;
    // with width 300 that is at most 284.
    const auto nameWidth = juce::jmin (right - left, g.getCurrentFont().getStringWidth (name) + 8);
    g.drawText (name, left, 2, nameWidth, 16, juce::Justification::centredLeft, true);

    g.setColour (juce::Colour (0xff565656));
    g.setFont (juce::Font (12.0f, juce::Font::plain));
    const auto date = getDebugTweetDateText (tweet);
    // The date keeps a fixed 130 pixels at the right, and the screen name gets the space between
    // the name and the date, which jmax keeps from going below zero on narrow rows. With width 300
    // and a name 60 wide, it starts at 68 and is 292 - 130 - 8 - 60 = 94 wide.
    g.drawText (date, right - 130, 2, 130, 16, juce::Justification::centredRight, true);
    g.drawText ("@" + tweet.fromUser.screenName, left + nameWidth, 2, juce::jmax (0, right - 130 - left - nameWidth),
                16, juce::Justification::centredLeft, true);

    g.setColour (juce::Colours::black);
    g.setFont (juce::Font (13.0f, juce::Font::plain));
    // The text starts below the header line and is fitted into at most three lines, ending 4
    // pixels above the bottom separator.
    g.drawFittedText (tweet.text, left, 20, right - left, height - 24, juce::Justification::topLeft, 3, 1.0f);

    g.setColour (juce::Colour (0x82000000));
    g.fillRect (0, height - 1, width, 1);
}

//==============================================================================
AllTweetItem::AllTweetItem (const twitter::Tweet& t) : tweet (t), itemHeight (ItemHeight) {}

void AllTweetItem::paintItem (juce::Graphics& g, int width, int height)
{
    paintDebugTweetRow (g, tweet, width, height);
}

//==============================================================================
const juce::String ProgramItem::FactoryPresetPrefix = "TOFP";

ProgramItem::ProgramItem (int index) : programIndex (index) {}

juce::String ProgramItem::getText (int index)
{
    // The name comes from the preset at index 0 of the library, and the count is the number of
    // tweet indexes related to this program under FactoryPresetPrefix; index 11 gives "12: ", then
    // the name without trailing spaces.
    const auto& preset = x38200_data::DataCenter::instance().presetLibrary.getPresetData (0);
    const auto count = x38200_twitter::PresetTweetRelationHolder::instance()
                           .getTweetIndexesForPreset (FactoryPresetPrefix, index)
                           .size();
    return juce::String (index + 1) + ": " + preset.getProgramData (index).getProgramName().trimEnd() + "(" +
           juce::String (count) + ")";
}

void ProgramItem::paintItem (juce::Graphics& g, int width, int height)
{
    g.fillAll (juce::Colours::lightgrey.withAlpha (0.8f));
    g.setColour (juce::Colours::black);
    g.setFont (juce::Font (13.0f, juce::Font::plain));
    g.drawText (getText (programIndex), 5, 0, width - 5, height, juce::Justification::centredLeft, true);
}

//==============================================================================
TweetItem::TweetItem (const twitter::Tweet& t) : tweet (t) {}

void TweetItem::paintItem (juce::Graphics& g, int width, int height)
{
    paintDebugTweetRow (g, tweet, width, height);
}

//==============================================================================
DebugTweetTreeComponent::DebugTweetTreeComponent (bool openByDefault)
    : rootItem (std::make_unique<RootItem>()), treeView (makeTreeView (*rootItem, openByDefault))
{
    addAndMakeVisible (*treeView);
    setSize (600, 400);
}

DebugTweetTreeComponent::~DebugTweetTreeComponent()
{
    // Removes itself only when a searcher exists, and takes the root out of the view before
    // deleting it, so the view never keeps a pointer to a deleted item.
    if (auto* searcher = searcherIfAny())
        searcher->removeListener (this);
    treeView->setRootItem (nullptr);
    rootItem.reset();
    treeView.reset();
}

void DebugTweetTreeComponent::startFollowingSearches()
{
    // Fills the tree before the listener is added. This is called from the derived constructor
    // because fill is pure virtual here, and a call from the base constructor would not reach the
    // override.
    handleSearchTweetFinished();
    x38200_twitter::TweetSearcher::instance().addListener (this);
}

void DebugTweetTreeComponent::handleSearchTweetFinished()
{
    // The root leaves the view while its sub-items are deleted and rebuilt, and is set again once
    // fill has run.
    treeView->setRootItem (nullptr);
    rootItem->clearSubItems();
    fill (*rootItem);
    treeView->setRootItem (rootItem.get());
}

void DebugTweetTreeComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::white);
}

void DebugTweetTreeComponent::resized()
{
    treeView->setBounds (getLocalBounds());
}

//==============================================================================
DebugTwitterSearchResultComponent::DebugTwitterSearchResultComponent() : DebugTweetTreeComponent (true)
{
    startFollowingSearches();
}

void DebugTwitterSearchResultComponent::fill (RootItem& root)
{
    const auto& log = x38200_twitter::TweetStocker::instance();
    for (int position = 0; position < log.getNumTweets(); ++position)
        root.addSubItem (new AllTweetItem (log.getTweet (position)));
}

//==============================================================================
DebugTwitterProgramTweetComponent::DebugTwitterProgramTweetComponent() : DebugTweetTreeComponent (false)
{
    startFollowingSearches();
}

void DebugTwitterProgramTweetComponent::fill (RootItem& root)
{
    const auto& log = x38200_twitter::TweetStocker::instance();
    const auto& relations = x38200_twitter::PresetTweetRelationHolder::instance();
    // Every program index from 0 to NumPrograms - 1 gets a row, even one with no related tweets;
    // the root and each ProgramItem take ownership of the items added with new.
    for (int index = 0; index < x38200_data::PresetData::NumPrograms; ++index)
    {
        auto* program = new ProgramItem (index);
        for (const auto position : relations.getTweetIndexesForPreset (ProgramItem::FactoryPresetPrefix, index))
            program->addSubItem (new TweetItem (log.getTweet (position)));
        root.addSubItem (program);
    }
}
