#pragma once

#include "ui/twitter/TextEditorInputFilter.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace twitter
{
class TwitterTaskBase;
class TwitterGetRequestTokenTask;
class TwitterGetAccessTokenTask;
class TwitterAccountVerifyTask;
} // namespace twitter

namespace x38200_ui
{
// The dialog that connects the librarian to a Twitter account by the PIN flow: it fetches
// a request token, shows the service's authorization page as a link, exchanges the PIN the
// page shows for an access token, saves it, reads the account's names and starts a search.
class TwitterAuthorizeComponent : public juce::Component, public juce::ChangeListener, public juce::Button::Listener
{
public:
    static constexpr int MaxPinLength = 30;

    TwitterAuthorizeComponent();
    ~TwitterAuthorizeComponent() override;

    void paint (juce::Graphics& g) override;
    void buttonClicked (juce::Button* button) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void closeDialog (int result);

    // The link's click goes here; by default to the user's web browser.
    static void setLinkOpener (std::function<bool (const juce::String&)> opener);
    // Opens an authorization page through that opener (the Mastodon dialog's too).
    static bool openAuthorizationPage (const juce::String& address);

    // For tests and the screenshots.
    juce::TextEditor& getStatus() { return status; }
    juce::TextEditor& getPinDescription() { return pinDescription; }
    juce::TextEditor& getPinEditor() { return pinEditor; }
    juce::HyperlinkButton& getLink() { return link; }
    juce::TextButton& getOkButton() { return okButton; }
    juce::TextButton& getCancelButton() { return cancelButton; }
    bool isFinished() const { return finished; }

private:
    // A link whose click goes to our own opener, never to JUCE's launcher.
    class Link : public juce::HyperlinkButton
    {
    public:
        void clicked (const juce::ModifierKeys&) override { clicked(); }
        void clicked() override;
    };

    void doGetRequestToken();
    void doShowUrlAndWaitPIN (const juce::String& address);
    void doGetAccessToken();
    void saveAccessTokenAndFinish();
    void doGetAccountInformation();
    void saveAccountInformation();
    void showError (const twitter::TwitterTaskBase& task);
    void showFinished (const juce::String& text);
    void showBusy (const juce::String& text);

    std::unique_ptr<twitter::TwitterGetRequestTokenTask> requestTokenTask;
    std::unique_ptr<twitter::TwitterGetAccessTokenTask> accessTokenTask;
    std::unique_ptr<twitter::TwitterAccountVerifyTask> accountTask;
    bool finished = false;
    Link link;
    juce::TextEditor pinDescription;
    juce::TextEditor pinEditor;
    juce::TextButton okButton, cancelButton;
    juce::TextEditor status;
    TextEditorInputFilter pinFilter { MaxPinLength };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TwitterAuthorizeComponent)
};
} // namespace x38200_ui
