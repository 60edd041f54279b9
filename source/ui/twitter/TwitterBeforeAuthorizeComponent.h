#pragma once

#include "ui/widgets/ImageTextButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace x38200_ui
{
// The invitation the Twitter page shows while no account is connected: what the page is for,
// the promise never to tweet unasked, a button that runs the Twitter account command and,
// under it, one that runs the Mastodon account command.
class TwitterBeforeAuthorizeComponent : public juce::Component, public juce::Button::Listener
{
public:
    // The commands run through this command manager (none: the buttons do nothing); the
    // Mastodon button shows only with its command.
    TwitterBeforeAuthorizeComponent (juce::ApplicationCommandManager* commandManager = nullptr, int commandId = 0,
                                     int mastodonCommandId = 0);
    ~TwitterBeforeAuthorizeComponent() override;

    void resized() override;
    void buttonClicked (juce::Button* button) override;

    juce::TextEditor& getMessage() { return message; }
    juce::TextEditor& getNotice() { return notice; }
    ui::ImageTextButton& getAuthorizeButton() { return authorizeButton; }
    ui::ImageTextButton& getMastodonButton() { return mastodonButton; }

private:
    juce::ApplicationCommandManager* commands;
    int authorizeCommandId, mastodonCommandId;
    juce::TextEditor message, notice;
    ui::ImageTextButton authorizeButton, mastodonButton;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TwitterBeforeAuthorizeComponent)
};
} // namespace x38200_ui
