/*
 * Builds the shared layout of the account-code dialogs and moves them through their steps:
 * showBusy hides the link, description and input and disables both buttons while a request runs;
 * showWaitingForCode brings them back with the authorization address; showFinished leaves one
 * enabled button reading Close. A task's change broadcast reaches changeListenerCallback, which
 * sends a nonzero result code to showError and success to the subclass's taskSucceeded. OK runs
 * the subclass's okPressed until the dialog is finished, then closes it as Cancel does. The input
 * keeps the keyboard focus through a delayed grab once the dialog is on the desktop and through a
 * desktop-wide focus listener.
 */
#include "ui/twitter/AccountCodeDialog.h"

#include "common/CPXRResource.h"
#include "twitter/TwitterResult.h"
#include "twitter/TwitterTask.h"
#include "ui/display/WebLinkLauncher.h"
#include "ui/twitter/TwitterDialogStyle.h"

#include <iostream>

namespace x38200_ui
{
namespace
{
// A function-local static, so the opener set by setLinkOpener is one for every dialog and exists
// from its first use.
std::function<bool (const juce::String&)>& linkOpener()
{
    static std::function<bool (const juce::String&)> opener;
    return opener;
}

void makeMessageView (juce::TextEditor& editor)
{
    editor.setMultiLine (true, true);
    editor.setReadOnly (true);
    editor.setScrollbarsShown (true);
    editor.setCaretVisible (false);
    editor.setPopupMenuEnabled (false);
    styleMessageView (editor);
}
} // namespace

void AccountCodeDialog::setLinkOpener (std::function<bool (const juce::String&)> opener)
{
    linkOpener() = std::move (opener);
}

bool AccountCodeDialog::openAuthorizationPage (const juce::String& address)
{
    // With no opener set, the address goes to openWebLink.
    if (linkOpener())
        return linkOpener() (address);
    return x38200_display::openWebLink (address);
}

void AccountCodeDialog::Link::clicked()
{
    openAuthorizationPage (getURL().toString (true));
}

AccountCodeDialog::AccountCodeDialog (int maxInputLength, juce::Rectangle<int> inputBounds)
    : codeInputBounds (inputBounds), inputFilter (maxInputLength)
{
    addChildComponent (link);
    // Fixed pixel positions within the 520-pixel-wide dialog.
    link.setBounds (16, 56, 488, 24);

    addAndMakeVisible (description);
    makeMessageView (description);
    description.setBounds (16, 96, 480, 24);

    addAndMakeVisible (input);
    input.setMultiLine (false);
    input.setScrollbarsShown (true);
    input.setCaretVisible (true);
    input.setPopupMenuEnabled (true);
    // false leaves the filter owned by this dialog, which is why the destructor detaches it.
    input.setInputFilter (&inputFilter, false);
    styleInputEditor (input);
    input.setBounds (codeInputBounds);
    // Return in the input acts as OK, through the same buttonClicked path.
    input.onReturnKey = [this] { buttonClicked (&okButton); };

    addDialogButton (*this, okButton, getLocalizedString ("CommonOK"), { 400, 176, 94, 24 }, this);
    addDialogButton (*this, cancelButton, getLocalizedString ("CommonCancel"), { 296, 176, 94, 24 }, this);

    addAndMakeVisible (status);
    makeMessageView (status);
    status.setBounds (16, 16, 488, 40);

    setSize (520, 215);
    // Registered with the desktop so globalFocusChanged hears focus moves in every window; the
    // destructor removes it.
    juce::Desktop::getInstance().addFocusChangeListener (this);
}

AccountCodeDialog::~AccountCodeDialog()
{
    juce::Desktop::getInstance().removeFocusChangeListener (this);
    // inputFilter is declared after input and is destroyed first, so the editor must stop pointing
    // at it here.
    input.setInputFilter (nullptr, false);
}

void AccountCodeDialog::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::white);
}

void AccountCodeDialog::parentHierarchyChanged()
{
    // The window is mapped a moment after it is put on the desktop; the focus can only go to a
    // mapped window. A window manager that activates the window later is followed below.
    juce::Timer::callAfterDelay (150,
                                 [dialog = juce::Component::SafePointer<AccountCodeDialog> (this)]
                                 {
                                     // The SafePointer turns to null if the dialog is deleted
                                     // within the 150 ms, and a hidden input is not focused.
                                     if (dialog != nullptr && dialog->input.isShowing())
                                         dialog->input.grabKeyboardFocus();
                                 });
}

void AccountCodeDialog::globalFocusChanged (juce::Component* focused)
{
    auto* window = getTopLevelComponent();
    // Nothing to do without a focused component, while the dialog is its own top-level component,
    // or while the input is hidden in the busy and finished steps.
    if (focused == nullptr || window == this || !input.isShowing())
        return;
    // The window itself, its frame or this dialog's background: not one of the dialog's controls.
    if (focused == window || focused == this || (window->isParentOf (focused) && !isParentOf (focused)))
        input.grabKeyboardFocus();
}

void AccountCodeDialog::useShortLayout (bool shortLayout)
{
    // Short: the description (an error line) right under the status, a full-width input under it
    // and the buttons under that, with no room kept for the link.
    description.setBounds (16, shortLayout ? 56 : 96, 480, 24);
    input.setBounds (shortLayout ? juce::Rectangle<int> (16, 88, 488, 24) : codeInputBounds);
    const auto buttonY = shortLayout ? 128 : 176;
    // Only the buttons' vertical positions change; their x stays where addDialogButton put it.
    okButton.setTopLeftPosition (okButton.getX(), buttonY);
    cancelButton.setTopLeftPosition (cancelButton.getX(), buttonY);
    // 48 pixels shorter, matching the buttons' move from 176 to 128.
    setSize (520, shortLayout ? 167 : 215);
}

void AccountCodeDialog::showBusy (const juce::String& text)
{
    status.setText (text, false);
    link.setVisible (false);
    description.setVisible (false);
    input.setVisible (false);
    okButton.setEnabled (false);
    // With both buttons disabled, neither can close the dialog while a request runs.
    cancelButton.setEnabled (false);
}

void AccountCodeDialog::showWaitingForCode (const juce::String& address, const juce::String& statusText,
                                            const juce::String& descriptionText)
{
    useShortLayout (false);
    link.setVisible (true);
    description.setVisible (true);
    input.setVisible (true);
    okButton.setEnabled (true);
    cancelButton.setEnabled (true);
    status.setText (statusText, false);
    description.setText (descriptionText, false);
    link.setURL (juce::URL (address));
    link.setButtonText (address);
    // Emptied so the text typed in an earlier step does not remain as the code.
    input.setText ({}, false);
    input.grabKeyboardFocus();
}

void AccountCodeDialog::showFinished (const juce::String& text)
{
    status.setText (text, false);
    link.setVisible (false);
    description.setVisible (false);
    input.setVisible (false);
    okButton.setButtonText (getLocalizedString ("CommonClose"));
    okButton.setEnabled (true);
    // From here OK closes the dialog with result 0 instead of running okPressed.
    cancelButton.setVisible (false);
    finished = true;
}

juce::String AccountCodeDialog::getUnreachableText() const
{
    // Twitter's authorization shows "Network Problem occurred" with the network library's code
    // and words, as it always has.
    return {};
}

void AccountCodeDialog::showError (const twitter::TwitterTaskBase& task)
{
    const auto code = task.getResultCode();
    // The status grows to 96 pixels high for the longer error text, over the room of the hidden
    // link and description.
    status.setBounds (16, 16, 488, 96);
    // The network library's own words ("Could not resolve host") go to the log; the user reads a
    // sentence in the window's language.
    std::cout << getName() << ": request failed (" << code << ") " << task.getResultText() << std::endl;
    // Network errors and timeouts show the subclass's unreachable text when it is not empty; any
    // other failure, or an empty text, shows the error's sentence, a blank line, then the code in
    // brackets and the library's text.
    if ((code == twitter::TwitterResultNetworkError || code == twitter::TwitterResultTimeout) &&
        getUnreachableText().isNotEmpty())
        showFinished (getUnreachableText());
    else
        showFinished (twitter::getTwitterErrorString (code) + "\n\n(" + juce::String (code) + ") " +
                      task.getResultText());
}

void AccountCodeDialog::buttonClicked (juce::Button* button)
{
    if (button == &okButton)
    {
        // Once finished, OK only closes; before that it is the subclass's step.
        if (finished)
            closeDialog (0);
        else
            okPressed();
    }
    else if (button == &cancelButton)
        closeDialog (0);
}

void AccountCodeDialog::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    auto* task = dynamic_cast<twitter::TwitterTaskBase*> (source);
    if (task == nullptr)
        return;
    // A result code of 0 is success; a broadcaster that is not a task was ignored above.
    if (task->getResultCode() != 0)
        showError (*task);
    else
        taskSucceeded (*task);
}

void AccountCodeDialog::closeDialog (int result)
{
    // Outside a DialogWindow this does nothing.
    if (auto* window = findParentComponentOfClass<juce::DialogWindow>())
        window->exitModalState (result);
}
} // namespace x38200_ui
