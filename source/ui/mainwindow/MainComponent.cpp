/*
 * Lays out the main window's content: the header across the top, then the left pane, a 5 px
 * divider and the right pane side by side below it. Commands go on to the target that
 * MainWindowPieces supplies, and file drops go to its callbacks unless a modal dialog is showing.
 * A static callback runs after the first paint of whichever MainComponent paints first.
 */
#include "ui/mainwindow/MainComponent.h"

#include "ui/dialogs/ModalDialogState.h"
#include "ui/mainwindow/MainWindowPieces.h"
#include "ui/mainwindow/MainWindowRules.h"

namespace x38200_ui
{
const juce::Colour MainComponent::BackgroundColour (0xFF262626);

MainComponent::MainComponent()
{
    // Sizes are in pixels and negative values are proportions: the left pane is 50 to 330 px,
    // preferring 80%; the divider is fixed at 5 px; the right pane is 100 to 775 px, preferring
    // 90%.
    layout.setItemLayout (0, 50.0, -0.8, 330.0);
    layout.setItemLayout (1, 5.0, 5.0, 5.0);
    layout.setItemLayout (2, 100.0, -0.9, 775.0);

    resizerBar.setName ("resizer bar");
    addAndMakeVisible (header);
    addAndMakeVisible (leftPane);
    addAndMakeVisible (resizerBar);
    addAndMakeVisible (rightPane);
    setSize (WindowRules::ContentWidth, WindowRules::ContentHeight);
}

MainComponent::~MainComponent() = default;

juce::ApplicationCommandTarget* MainComponent::getNextCommandTarget()
{
    return MainWindowPieces::get().commandTarget;
}

void MainComponent::paint (juce::Graphics& g)
{
    g.fillAll (BackgroundColour);
}

void MainComponent::paintOverChildren (juce::Graphics&)
{
    // The flag is per component but the callback is static, so it runs once for each MainComponent
    // that paints, not once per application.
    if (painted)
        return;
    painted = true;
    if (auto& callback = firstPaintCallback())
        callback();
}

std::function<void()>& MainComponent::firstPaintCallback()
{
    static std::function<void()> callback;
    return callback;
}

void MainComponent::resized()
{
    header.setBounds (0, 0, getWidth(), HeaderHeight);
    juce::Component* items[] = { &leftPane, &resizerBar, &rightPane };
    // false lays the three items out left to right; the height below the header is clamped at 0
    // for a window shorter than the header.
    layout.layOutComponents (items, 3, 0, HeaderHeight, getWidth(), juce::jmax (0, getHeight() - HeaderHeight), false,
                             true);
}

bool MainComponent::isInterestedInFileDrag (const juce::StringArray& files)
{
    if (ui::modalDialogShowing())
        return false;
    const auto& interested = MainWindowPieces::get().isInterestedInFiles;
    // An empty function counts as not interested, so drops are refused.
    return interested && interested (files);
}

void MainComponent::filesDropped (const juce::StringArray& files, int, int)
{
    if (ui::modalDialogShowing())
        return;
    if (const auto& dropped = MainWindowPieces::get().filesDropped)
        dropped (files);
}
} // namespace x38200_ui
