#pragma once

#include "ui/twitter/TextEditorInputFilter.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace twitter
{
class TwitterTaskBase;
}

namespace x38200_ui
{
// What the dialogs that connect an account by a code (Twitter's PIN, a Mastodon server's
// authorization code) share: a status text, the service's authorization page as a link, a
// description over one line of input, OK and Cancel, and the steps between them: busy while a
// request runs, waiting for the code, finished with only Close left. The account's own steps
// are the subclass's: OK runs okPressed(), and a task that succeeds reaches taskSucceeded().
class AccountCodeDialog : public juce::Component,
                          public juce::ChangeListener,
                          public juce::Button::Listener,
                          private juce::FocusChangeListener
{
public:
    ~AccountCodeDialog() override;

    void paint (juce::Graphics& g) override;
    // Once the dialog's window is on the screen, typing goes into its input line.
    void parentHierarchyChanged() override;
    void buttonClicked (juce::Button* button) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void closeDialog (int result);

    // The link's click goes here; by default to the user's web browser.
    static void setLinkOpener (std::function<bool (const juce::String&)> opener);
    // Opens an authorization page through that opener.
    static bool openAuthorizationPage (const juce::String& address);

    // For tests and the screenshots.
    juce::TextEditor& getStatus() { return status; }
    juce::HyperlinkButton& getLink() { return link; }
    juce::TextButton& getOkButton() { return okButton; }
    juce::TextButton& getCancelButton() { return cancelButton; }
    bool isFinished() const { return finished; }

protected:
    // The input takes at most maxInputLength characters and lies at inputBounds.
    AccountCodeDialog (int maxInputLength, juce::Rectangle<int> inputBounds);

    virtual void okPressed() = 0;
    virtual void taskSucceeded (twitter::TwitterTaskBase& task) = 0;

    // The layout of a first step without a link (a server's address): shorter, with the input
    // under the status. Waiting for the code brings the full layout back.
    void useShortLayout (bool shortLayout);
    void showBusy (const juce::String& text);
    // The authorization page's address as the link, the texts, and the input empty and focused.
    void showWaitingForCode (const juce::String& address, const juce::String& statusText,
                             const juce::String& descriptionText);
    void showFinished (const juce::String& text);
    void showError (const twitter::TwitterTaskBase& task);
    // What a request that never reached the service says (its own code goes to the log).
    virtual juce::String getUnreachableText() const;

    juce::TextEditor description, input, status;

private:
    // When the dialog's window gains the focus, typing goes into its input line.
    void globalFocusChanged (juce::Component* focused) override;

    // A link whose click goes to our own opener, never to JUCE's launcher.
    class Link : public juce::HyperlinkButton
    {
    public:
        void clicked (const juce::ModifierKeys&) override { clicked(); }
        void clicked() override;
    };

    juce::Rectangle<int> codeInputBounds;
    bool finished = false;
    Link link;
    juce::TextButton okButton, cancelButton;
    TextEditorInputFilter inputFilter;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AccountCodeDialog)
};
} // namespace x38200_ui
