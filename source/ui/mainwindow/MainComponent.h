#pragma once

#include "ui/mainwindow/HeaderComponent.h"
#include "ui/mainwindow/PaneComponents.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace x38200_ui
{
// The window's content: the header, the left pane, the divider and the right pane. Commands
// go on to the application's commands; library and program files can be dropped on it.
class MainComponent : public juce::Component,
                      public juce::DragAndDropContainer,
                      public juce::ApplicationCommandTarget,
                      public juce::FileDragAndDropTarget
{
public:
    static const juce::Colour BackgroundColour; // 0xFF262626

    MainComponent();
    ~MainComponent() override;

    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics& g) override;
    void resized() override;

    juce::ApplicationCommandTarget* getNextCommandTarget() override;
    void getAllCommands (juce::Array<juce::CommandID>&) override {}
    void getCommandInfo (juce::CommandID, juce::ApplicationCommandInfo&) override {}
    bool perform (const InvocationInfo&) override { return false; }

    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    // Called once, when the window's content has painted for the first time.
    static std::function<void()>& firstPaintCallback();

    HeaderComponent& getHeader() noexcept { return header; }
    LeftPaneComponent& getLeftPane() noexcept { return leftPane; }
    RightPaneComponent& getRightPane() noexcept { return rightPane; }
    juce::StretchableLayoutResizerBar& getResizerBar() noexcept { return resizerBar; }

private:
    juce::StretchableLayoutManager layout;
    HeaderComponent header;
    LeftPaneComponent leftPane;
    RightPaneComponent rightPane;
    juce::StretchableLayoutResizerBar resizerBar { &layout, 1, true };
    bool painted = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainComponent)
};
} // namespace x38200_ui
