/*
 * Builds the connected Twitter page: a browser on top, a drag bar, a tree of tweet rows, and a
 * bottom strip holding an error line and a refresh button. The row list is rebuilt from scratch in
 * refreshTweets: the current program's preset prefix and program number select tweet positions,
 * and those positions are looked up in the tweet store. Rebuilds happen when a search finishes,
 * when the program changes or when a refresh is requested. The constructor registers with five
 * singletons, and the destructor unregisters from each one that still exists. Whenever the web
 * page is the one showing, the program's new-tweet marks are cleared.
 */
#include "ui/twitter/TwitterContentsComponent.h"

#include "common/CPXRResource.h"
#include "twitter/PresetTweetHolders.h"
#include "twitter/SharingAccount.h"
#include "twitter/TweetStocker.h"
#include "ui/twitter/TweetItemComponent.h"
#include "ui/twitter/TwitterPagePictures.h"

namespace x38200_ui
{
namespace
{
// The invisible root of the list.
class RootItem : public juce::TreeViewItem
{
public:
    // Always reports possible children, so the tree treats this hidden root as the parent of the
    // rows.
    bool mightContainSubItems() override { return true; }
};

// These indexes are used both for the layout manager and for the component array in resized(), so
// that array must list the browser, the bar and the tree in this order.
constexpr int browserItem = 0, barItem = 1, treeItem = 2;
} // namespace

//==============================================================================
TweetContentItem::TweetContentItem (const twitter::Tweet& newTweet)
    : tweet (newTweet), height (TweetItemComponent::measureHeight (newTweet, TweetItemComponent::InitialWidth))
{
}

// Builds a new view from the stored copy of the tweet each time the tree asks for one; the tree
// takes ownership of the returned component.
std::unique_ptr<juce::Component> TweetContentItem::createItemComponent()
{
    return std::make_unique<TweetItemComponent> (tweet);
}

//==============================================================================
TwitterContentsComponent::TwitterContentsComponent()
{
    browser = std::make_unique<TwitterBrowserComponent>();
    addAndMakeVisible (*browser);

    // The last argument false makes a horizontal bar that is dragged up and down, trading height
    // between the browser and the tree.
    resizerBar = std::make_unique<juce::StretchableLayoutResizerBar> (&layout, barItem, false);
    addAndMakeVisible (*resizerBar);

    addAndMakeVisible (tree);
    tree.setRootItemVisible (false);
    tree.setOpenCloseButtonsVisible (false);
    tree.setIndentSize (0);
    tree.setColour (juce::TreeView::backgroundColourId, juce::Colour (0xfff2e7d2));
    tree.setColour (juce::TreeView::linesColourId, juce::Colours::transparentBlack);
    // The root is only attached to the tree inside refreshTweets, after its rows have been filled.
    rootItem = std::make_unique<RootItem>();

    // Added hidden; showUpdateError decides whether it is shown.
    addChildComponent (errorLabel);
    errorLabel.setFont (juce::Font (12.0f, juce::Font::plain));
    errorLabel.setJustificationType (juce::Justification::centredLeft);
    errorLabel.setColour (juce::Label::textColourId, juce::Colour (0xc9000000));
    errorLabel.setEditable (false, false, false);

    addAndMakeVisible (refreshButton);
    const auto picture = getRefreshTweetsPicture();
    // The same picture serves the normal, hover and pressed states: hover draws it at reduced
    // opacity and pressed adds a tint overlay.
    refreshButton.setImages (false, true, true, picture, 1.0f, {}, picture, 0.7925f, {}, picture, 1.0f,
                             juce::Colour (0x86999999));
    refreshButton.setTooltip (twitter::getSharingString ("TooltipTwitterRefreshTweets"));
    refreshButton.addListener (this);

    setLayout();
    // setLayout has already called resized() once; setSize lays out again at the real size.
    setSize (600, 400);

    auto& searcher = x38200_twitter::TweetSearcher::instance();
    if (searcher.getState() == x38200_twitter::TweetSearcher::Searching)
        refreshButton.setEnabled (false);
    showUpdateError();
    // The listener is registered before the search starts, so handleSearchTweetFinished hears its
    // end and re-enables the button.
    searcher.addListener (this);
    searcher.executeSearch();
    // executeSearch may have started a search, so the button state is checked again.
    if (searcher.getState() == x38200_twitter::TweetSearcher::Searching)
        refreshButton.setEnabled (false);

    x38200_data::CurrentProgramData::instance().addListener (this);
    x38200_twitter::TwitterBrowserUrlModel::instance().addListener (this);
    TweetListRefresher::instance().addListener (this);
    RightPanePageModel::instance().addListener (this);
    // First fill of the list, done once every listener is registered.
    refreshTweets();
}

TwitterContentsComponent::~TwitterContentsComponent()
{
    refreshButton.removeListener (this);
    if (x38200_twitter::TweetSearcher::exists())
        x38200_twitter::TweetSearcher::instance().removeListener (this);
    if (x38200_data::CurrentProgramData::exists())
        x38200_data::CurrentProgramData::instance().removeListener (this);
    if (x38200_twitter::TwitterBrowserUrlModel::exists())
        x38200_twitter::TwitterBrowserUrlModel::instance().removeListener (this);
    if (TweetListRefresher::exists())
        TweetListRefresher::instance().removeListener (this);
    if (RightPanePageModel::exists())
        RightPanePageModel::instance().removeListener (this);
    // rootItem is declared after tree, so it is destroyed first; the root is detached here so the
    // tree never holds a deleted root.
    tree.setRootItem (nullptr);
}

// Returns false without touching the outputs in three cases: no valid current program, no preset
// matched to it, or a preset index outside the library.
bool TwitterContentsComponent::findCurrentPresetProgram (juce::String& prefix, int& programIndex) const
{
    auto& current = x38200_data::CurrentProgramData::instance();
    if (!current.isValid())
        return false;
    const x38200_data::ProgramPresetConnector connector (current.getProgramData());
    if (!connector.found)
        return false;
    const auto& presets = x38200_data::DataCenter::instance().presetLibrary;
    if (!juce::isPositiveAndBelow (connector.presetIndex, presets.getNumPresetData()))
        return false;
    prefix = presets.getPresetData (connector.presetIndex).information.prefix;
    programIndex = connector.programNumber;
    return true;
}

void TwitterContentsComponent::refreshTweets()
{
    // The root is detached before its rows are cleared, so the tree drops the components of the
    // old rows first.
    tree.setRootItem (nullptr);
    rootItem->clearSubItems();

    juce::String prefix;
    int programIndex = -1;
    if (findCurrentPresetProgram (prefix, programIndex))
    {
        const auto& positions =
            x38200_twitter::PresetTweetRelationHolder::instance().getTweetIndexesForPreset (prefix, programIndex);
        const auto& stocker = x38200_twitter::TweetStocker::instance();
        // The log is ordered oldest first: the highest position is the newest tweet.
        for (int i = positions.size(); --i >= 0;)
        {
            const auto& tweet = stocker.getTweet (positions[i]);
            if (tweet.isEnable())
                rootItem->addSubItem (new TweetContentItem (tweet));
        }
    }
    tree.setRootItem (rootItem.get());

    // New marks are only cleared while the web page is showing.
    if (RightPanePageModel::instance().getPage() == RightPageWeb)
        clearNewState();
}

void TwitterContentsComponent::clearNewState()
{
    juce::String prefix;
    int programIndex = -1;
    if (findCurrentPresetProgram (prefix, programIndex))
        x38200_twitter::NewPresetTweetHolder::instance().clear (prefix, programIndex);
}

void TwitterContentsComponent::showUpdateError()
{
    const auto& searcher = x38200_twitter::TweetSearcher::instance();
    if (searcher.hasLastSearchFailed())
    {
        // The text reads "<message> (<code>: <text>)"; for example, code 5 with the text "x" ends
        // in "(5: x)".
        errorLabel.setText (twitter::getSharingString ("TwitterFailedToUpdateTweetList") + " (" +
                                juce::String (searcher.getLastErrorCode()) + ": " + searcher.getLastErrorText() + ")",
                            juce::dontSendNotification);
        errorLabel.setVisible (true);
    }
    else
        errorLabel.setVisible (false);
}

void TwitterContentsComponent::setLayout()
{
    // An address in the model gives the browser the larger share.
    if (x38200_twitter::TwitterBrowserUrlModel::instance().getUrl().isNotEmpty())
        setBrowserLayout();
    else
        setNoBrowserLayout();
}

void TwitterContentsComponent::setBrowserLayout()
{
    browserProportion = 0.85;
    applyLayout();
}

void TwitterContentsComponent::setNoBrowserLayout()
{
    browserProportion = 0.5;
    applyLayout();
}

void TwitterContentsComponent::applyLayout()
{
    layout.clearAllItems();
    // A negative value is a proportion: the browser is at least 28 px, at most the whole height,
    // and prefers the share given by browserProportion. The bar is fixed at 5 px and the tree is
    // at least 20 px.
    layout.setItemLayout (browserItem, 28.0, -1.0, -browserProportion);
    layout.setItemLayout (barItem, 5.0, 5.0, 5.0);
    layout.setItemLayout (treeItem, 20.0, -1.0, -(1.0 - browserProportion));
    // Lays the components out again at once so the new shares take effect.
    resized();
}

void TwitterContentsComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xffe7d6c0));
}

void TwitterContentsComponent::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();
    // The bottom 37 px are reserved for this strip. At 600×400 the label is (10, 369, 538, 24),
    // the button is (558, 369, 32, 24), and the stack fills the top 363 px.
    errorLabel.setBounds (10, h - 31, w - 62, 24);
    refreshButton.setBounds (w - 42, h - 31, 32, 24);
    juce::Component* items[] = { browser.get(), resizerBar.get(), &tree };
    // Lays the items out vertically. jmax keeps the height from going negative when the component
    // is under 37 px tall.
    layout.layOutComponents (items, 3, 0, 0, w, juce::jmax (0, h - 37), true, true);
}

void TwitterContentsComponent::handleSearchTweetFinished()
{
    refreshTweets();
    refreshButton.setEnabled (true);
    showUpdateError();
}

void TwitterContentsComponent::currentProgramDataChanged()
{
    refreshTweets();
}

void TwitterContentsComponent::handleRequestRefreshTweetList()
{
    refreshTweets();
}

void TwitterContentsComponent::rightPanePageChanged()
{
    if (RightPanePageModel::instance().getPage() == RightPageWeb)
        clearNewState();
}

void TwitterContentsComponent::twitterBrowserUrlChanged (const juce::String& url)
{
    // The layout is switched before navigating, so the browser already has its new size; an empty
    // address clears the browser.
    setLayout();
    if (url.isNotEmpty())
        browser->goToURL (url);
    else
        browser->clear();
}

void TwitterContentsComponent::buttonClicked (juce::Button* button)
{
    if (button != &refreshButton)
        return;
    auto& searcher = x38200_twitter::TweetSearcher::instance();
    if (searcher.getState() == x38200_twitter::TweetSearcher::Searching)
        return;
    // The button stays disabled and the old error stays hidden until handleSearchTweetFinished
    // runs.
    refreshButton.setEnabled (false);
    errorLabel.setVisible (false);
    searcher.executeSearch();
}

int TwitterContentsComponent::getNumRows() const
{
    return rootItem->getNumSubItems();
}

const twitter::Tweet& TwitterContentsComponent::getRowTweet (int row) const
{
    // A missing row, or one that is not a TweetContentItem, gives Tweet::null.
    if (auto* item = dynamic_cast<TweetContentItem*> (rootItem->getSubItem (row)))
        return item->getTweet();
    return twitter::Tweet::null;
}

TweetItemComponent* TwitterContentsComponent::getRowComponent (int row) const
{
    auto* item = rootItem->getSubItem (row);
    // The tree only has a component for an item while that item is on screen.
    auto* component = item != nullptr ? tree.getItemComponent (item) : nullptr;
    if (component == nullptr)
        return nullptr;
    if (auto* view = dynamic_cast<TweetItemComponent*> (component))
        return view;
    // The tree may hold the row's view inside a component of its own.
    for (auto* child : component->getChildren())
        if (auto* view = dynamic_cast<TweetItemComponent*> (child))
            return view;
    return nullptr;
}
} // namespace x38200_ui
