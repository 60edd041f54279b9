/*
 * Builds the window's two panes. The left pane hosts the program list made by the plugged-in
 * factory and passes preference changes to the row-height hook. The right pane shows whichever
 * page the page model names and rebuilds it on every change notice. The favorites and information
 * pages live inside a scrolling viewport that owns them. The Twitter page is a separate child,
 * made once and only hidden while another page shows.
 */
#include "ui/mainwindow/PaneComponents.h"

#include "ui/mainwindow/MainWindowPieces.h"

namespace x38200_ui
{
LeftPaneComponent::LeftPaneComponent()
{
    // When no factory was plugged in, the list stays null and the pane only paints white.
    if (const auto& create = MainWindowPieces::get().createProgramList)
        programList = create();
    if (programList != nullptr)
    {
        programList->setName ("Program List");
        addAndMakeVisible (*programList);
    }
    application::PreferencesDataChangeBroadcaster::instance().addListener (this);
}

LeftPaneComponent::~LeftPaneComponent()
{
    // The broadcaster may already be gone at shutdown, so removal is only tried while it exists.
    if (application::PreferencesDataChangeBroadcaster::exists())
        application::PreferencesDataChangeBroadcaster::instance().removeListener (this);
}

void LeftPaneComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::white);
}

void LeftPaneComponent::resized()
{
    if (programList != nullptr)
        programList->setBounds (getLocalBounds());
}

void LeftPaneComponent::preferencesDataChanged()
{
    if (programList != nullptr)
        if (const auto& changed = MainWindowPieces::get().rowHeightChanged)
            changed (*programList);
}

//==============================================================================
const juce::Colour RightPaneComponent::BackgroundColour (0xFFE7D6C0);

RightPaneComponent::RightPaneComponent()
{
    backgroundTile = getEmbeddedImage ("right_pane_tile.png");
    viewport.setScrollBarsShown (true, true);
    addAndMakeVisible (viewport);
    updatePage();
    RightPanePageModel::instance().addListener (this);
}

RightPaneComponent::~RightPaneComponent()
{
    if (RightPanePageModel::exists())
        RightPanePageModel::instance().removeListener (this);
    viewport.setViewedComponent (nullptr);
}

void RightPaneComponent::paint (juce::Graphics& g)
{
    g.fillAll (BackgroundColour);
    // The tile is drawn in 64-pixel steps and scaled into each 64 x 64 cell whatever its own size.
    // Without the picture, only the flat colour shows.
    if (backgroundTile.isValid())
        for (int y = 0; y < getHeight(); y += 64)
            for (int x = 0; x < getWidth(); x += 64)
                g.drawImage (backgroundTile, x, y, 64, 64, 0, 0, backgroundTile.getWidth(), backgroundTile.getHeight());
}

void RightPaneComponent::resized()
{
    viewport.setBounds (getLocalBounds());
    // The Twitter page sits beside the viewport, not inside it, so it needs its own bounds.
    if (twitterPage != nullptr)
        twitterPage->setBounds (getLocalBounds());
}

void RightPaneComponent::rightPanePageChanged()
{
    updatePage();
}

void RightPaneComponent::updatePage()
{
    const auto& pieces = MainWindowPieces::get();
    const auto page = RightPanePageModel::instance().getPage();

    auto showInViewport = [this] (const std::function<std::unique_ptr<juce::Component>()>& create)
    {
        viewport.setVisible (true);
        auto content = create ? create() : nullptr;
        // Passing true hands ownership to the viewport, which deletes the previous page, so each
        // showing builds a fresh page.
        viewport.setViewedComponent (content.release(), true);
        if (twitterPage != nullptr)
            twitterPage->setVisible (false);
    };

    switch (page)
    {
        case RightPageFavorites:
            showInViewport (pieces.createFavoritesPage);
            break;
        case RightPageWeb:
            viewport.setViewedComponent (nullptr);
            viewport.setVisible (false);
            if (twitterPage == nullptr && pieces.createTwitterPage)
            {
                twitterPage = pieces.createTwitterPage();
                if (twitterPage != nullptr)
                    addChildComponent (*twitterPage);
            }
            if (twitterPage != nullptr)
                twitterPage->setVisible (true);
            resized();
            break;
        case RightPageInformation:
            showInViewport (pieces.createInformationPage);
            break;
        default:
            viewport.setViewedComponent (nullptr);
            break;
    }
}
} // namespace x38200_ui
