/*
 * Builds the debug window. DebugMainComponent holds three tabs (All Tweets, Program Tweet,
 * Status), whose components the tabs own and delete, and DebugWindow owns that component as its
 * content. DebugWindowManager makes the window only when none exists and deletes it on request.
 */
#include "ui/debug/DebugWindow.h"

#include "ui/debug/DebugParameterListComponent.h"
#include "ui/debug/DebugTweetComponents.h"

DebugMainComponent::DebugMainComponent()
{
    tabs.setTabBarDepth (30);
    tabs.addTab ("All Tweets", juce::Colours::lightgrey, new DebugTwitterSearchResultComponent(), true);
    tabs.addTab ("Program Tweet", juce::Colours::lightgrey, new DebugTwitterProgramTweetComponent(), true);
    tabs.addTab ("Status", juce::Colours::lightgrey, new DebugParameterListComponent(), true);
    tabs.setCurrentTabIndex (0);
    addAndMakeVisible (tabs);
    setSize (600, 400);
}

DebugMainComponent::~DebugMainComponent() = default;

void DebugMainComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::white);
}

void DebugMainComponent::resized()
{
    tabs.setBounds (getLocalBounds());
}

namespace x38200_debug
{
DebugWindow::DebugWindow()
    : juce::DocumentWindow ("Debug Window", juce::Colours::white, juce::DocumentWindow::closeButton, true)
{
    setUsingNativeTitleBar (false);
    setContentOwned (new DebugMainComponent(), true);
    setResizable (true, false);
    setVisible (true);
}

DebugWindow::~DebugWindow()
{
    clearContentComponent();
}

void DebugWindow::closeButtonPressed()
{
    // The manager deletes the window on the next turn of the message loop, so the window is not
    // destroyed while its own method is still running.
    DebugWindowManager::instance().closeWindow();
}

//==============================================================================
DebugWindowManager::~DebugWindowManager()
{
    cancelPendingUpdate();
    window.reset();
}

void DebugWindowManager::openWindow()
{
    if (window == nullptr)
        window = std::make_unique<DebugWindow>();
}

void DebugWindowManager::closeWindow()
{
    triggerAsyncUpdate();
}

void DebugWindowManager::deleteWindow()
{
    // Deletes the window now and drops any deletion still pending from the close button.
    cancelPendingUpdate();
    window.reset();
}

void DebugWindowManager::handleAsyncUpdate()
{
    window.reset();
}
} // namespace x38200_debug
