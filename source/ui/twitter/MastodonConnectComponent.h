#pragma once

#include "ui/twitter/TextEditorInputFilter.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace twitter
{
class TwitterTaskBase;
class MastodonPrepareAuthorizationTask;
class MastodonGetAccessTokenTask;
} // namespace twitter

namespace x38200_ui
{
// The dialog that connects the librarian to a Mastodon account: the user types the server's
// address, the librarian registers itself there when it has to and opens the server's
// authorization page in the web browser (the link stays in the dialog), then exchanges the
// code the page shows for an access token, keeps the account and starts a search. It looks
// like the PIN dialog of the Twitter account.
class MastodonConnectComponent : public juce::Component, public juce::ChangeListener, public juce::Button::Listener
{
public:
    // The longest address or code the editor takes.
    static constexpr int MaxAddressLength = 200;

    MastodonConnectComponent();
    ~MastodonConnectComponent() override;

    void paint (juce::Graphics& g) override;
    void buttonClicked (juce::Button* button) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void closeDialog (int result);

    // For tests and the screenshots.
    juce::TextEditor& getStatus() { return status; }
    juce::TextEditor& getDescription() { return description; }
    juce::TextEditor& getInputEditor() { return input; }
    juce::HyperlinkButton& getLink() { return link; }
    juce::TextButton& getOkButton() { return okButton; }
    juce::TextButton& getCancelButton() { return cancelButton; }
    bool isWaitingForCode() const { return waitingForCode; }
    bool isFinished() const { return finished; }

private:
    class Link : public juce::HyperlinkButton
    {
    public:
        void clicked (const juce::ModifierKeys&) override { clicked(); }
        void clicked() override;
    };

    void doPrepare();
    void doShowUrlAndWaitCode (const juce::String& address);
    void doGetAccessToken();
    void saveAccountAndFinish();
    void showError (const twitter::TwitterTaskBase& task);
    void showFinished (const juce::String& text);
    void showBusy (const juce::String& text);

    std::unique_ptr<twitter::MastodonPrepareAuthorizationTask> prepareTask;
    std::unique_ptr<twitter::MastodonGetAccessTokenTask> accessTokenTask;
    juce::String server;
    bool waitingForCode = false, finished = false;
    Link link;
    juce::TextEditor description, input, status;
    juce::TextButton okButton, cancelButton;
    TextEditorInputFilter addressFilter { MaxAddressLength };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MastodonConnectComponent)
};
} // namespace x38200_ui
