#pragma once

#include "ui/widgets/ImageTextButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace x38200_ui
{
// The invitation the Twitter page shows while no account is connected: what the page is for,
// the promise never to tweet unasked, and a button that runs the Twitter account command.
class TwitterBeforeAuthorizeComponent : public juce::Component, public juce::Button::Listener
{
public:
    // The command runs through this command manager (none: the button does nothing).
    TwitterBeforeAuthorizeComponent (juce::ApplicationCommandManager* commandManager = nullptr, int commandId = 0);
    ~TwitterBeforeAuthorizeComponent() override;

    void resized() override;
    void buttonClicked (juce::Button* button) override;

    juce::TextEditor& getMessage() { return message; }
    juce::TextEditor& getNotice() { return notice; }
    ui::ImageTextButton& getAuthorizeButton() { return authorizeButton; }

private:
    juce::ApplicationCommandManager* commands;
    int authorizeCommandId;
    juce::TextEditor message, notice;
    ui::ImageTextButton authorizeButton;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TwitterBeforeAuthorizeComponent)
};
} // namespace x38200_ui
