#pragma once

#include "data/DataCenter.h"
#include "ui/mainwindow/RightPanePageModel.h"
#include "ui/widgets/ImageTextButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

namespace x38200_ui
{
// The strip at the top of the window: the logo, the current program's display, the "Write"
// button and the three page buttons of the right pane.
class HeaderComponent : public juce::Component,
                        public x38200_data::CurrentProgramDataObserver,
                        public data::DataChangeObserver,
                        public RightPanePageModelObserver,
                        public juce::Button::Listener
{
public:
    HeaderComponent();
    ~HeaderComponent() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    void currentProgramDataChanged() override;
    void dataChanged() override;
    void rightPanePageChanged() override;
    void buttonClicked (juce::Button* button) override;

    void updateDisplayContent();
    const juce::String& getDisplayLine (int index) const noexcept
    {
        return displayLines[(size_t) juce::jlimit (0, 1, index)];
    }

    ui::ImageTextButton& getWriteButton() noexcept { return writeButton; }
    // Null until the window's pieces supply one.
    juce::Component* getConnectionLamp() noexcept { return connectionLamp.get(); }
    // 0 Favorites, 1 Web, 2 Info.
    ui::ImageTextButton& getPageButton (int index) noexcept
    {
        return *pageButtons[(size_t) juce::jlimit (0, 2, index)];
    }

private:
    void updatePageButtonImages (int currentPage);

    juce::Image buttonOff, buttonOn, backgroundTile, logo, displayFrame;
    std::unique_ptr<juce::Component> programNameDisplay;
    std::unique_ptr<juce::Component> connectionLamp;
    ui::ImageTextButton writeButton, favoritesButton, webButton, infoButton;
    std::array<ui::ImageTextButton*, 3> pageButtons { &favoritesButton, &webButton, &infoButton };
    std::array<juce::String, 2> displayLines;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HeaderComponent)
};
} // namespace x38200_ui
