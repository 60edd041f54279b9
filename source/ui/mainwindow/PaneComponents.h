/*
 * Declares the main window's two panes. The left pane owns the program list and listens for
 * preference changes. The right pane listens to the page model and switches between pages held in
 * a viewport and a Twitter page that is kept.
 */
#pragma once

#include "common/PreferencesData.h"
#include "ui/mainwindow/RightPanePageModel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace x38200_ui
{
// The left pane: the program list fills it, on white.
class LeftPaneComponent : public juce::Component, public application::PreferencesDataChangeBroadcasterObserver
{
public:
    LeftPaneComponent();
    ~LeftPaneComponent() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void preferencesDataChanged() override;

    juce::Component* getProgramList() const noexcept { return programList.get(); }

private:
    // Null when no program list factory was plugged in or when the factory returned nothing.
    std::unique_ptr<juce::Component> programList;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LeftPaneComponent)
};

// The right pane: the favorites page, the Twitter page or the program information page.
class RightPaneComponent : public juce::Component, public RightPanePageModelObserver
{
public:
    static const juce::Colour BackgroundColour; // 0xFFE7D6C0

    RightPaneComponent();
    ~RightPaneComponent() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void rightPanePageChanged() override;
    void updatePage();

    juce::Viewport& getViewport() noexcept { return viewport; }
    juce::Component* getTwitterPage() const noexcept { return twitterPage.get(); }

private:
    // Created on the first switch to the Web page and kept afterwards, only hidden.
    std::unique_ptr<juce::Component> twitterPage;
    juce::Image backgroundTile;
    juce::Viewport viewport { "Right Pane Content" };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RightPaneComponent)
};
} // namespace x38200_ui
