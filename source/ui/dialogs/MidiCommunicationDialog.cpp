/*
 * Runs a MIDI transfer behind a modal progress window. openModalWindow raises the shared modal
 * flag, builds the dialog and its window without title-bar buttons, and spins a modal loop. The
 * dialog starts its TransferSession the first time it becomes visible and refreshes the bar,
 * status and detail on each session update. When the session finishes, the dialog either closes
 * itself (after a short pause on success) or swaps Cancel for an OK button. The caller gets the
 * session's result code, not the window's modal result.
 */
#include "ui/dialogs/MidiCommunicationDialog.h"

#include "common/CPXRResource.h"
#include "midi/MidiCommunicationTask.h"
#include "midi/MidiDeviceManager.h"
#include "ui/dialogs/ModalDialogState.h"
#include "ui/widgets/FontLibrary.h"
#include "ui/widgets/ProgressBarComponent.h"

namespace midi
{
namespace
{
// The percentage over the bar: light where the bar is filled and dark where it is not, so that it
// reads at 3 % as it does at 99 %.
class PercentageBar : public ui::ProgressBarComponent
{
public:
    using ui::ProgressBarComponent::ProgressBarComponent;

    void paint (juce::Graphics& g) override
    {
        ui::ProgressBarComponent::paint (g);
        const auto area = getLocalBounds();
        const auto proportion = valueToProportionOfLength (getValue());
        // Example: at 50 on a 420-wide bar the first 210 pixels are the filled part; the text is
        // drawn twice over the whole bar, white clipped to that part and black clipped to the
        // rest.
        const auto filled = area.withWidth (juce::roundToInt (area.getWidth() * proportion));
        const auto text = getTextFromValue (getValue());
        g.setFont (juce::Font (15.0f));
        {
            const juce::Graphics::ScopedSaveState state (g);
            g.reduceClipRegion (filled);
            g.setColour (juce::Colours::white);
            g.drawText (text, area, juce::Justification::centred, false);
        }
        const juce::Graphics::ScopedSaveState state (g);
        g.excludeClipRegion (filled);
        g.setColour (juce::Colours::black);
        g.drawText (text, area, juce::Justification::centred, false);
    }
};
} // namespace

MidiCommunicationDialog::MidiCommunicationDialog (MidiCommunicationProcess& processToShow, bool keepOpen)
    : process (&processToShow), keepOpenOnSuccess (keepOpen)
{
    progressBar = std::make_unique<PercentageBar> ("ProgressBar");
    progressBar->setRange (0.0, ProgressBarMaxValue, 1.0);
    progressBar->setSliderStyle (juce::Slider::LinearBar);
    // The bar draws its percentage itself.
    progressBar->setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    progressBar->setTextValueSuffix ("%");
    addAndMakeVisible (*progressBar);

    closeButton = std::make_unique<juce::TextButton> ("Button");
    closeButton->setButtonText (getLocalizedString ("CommonCancel"));
    closeButton->addListener (this);
    // Disabled, and shown only for keepOpenOnSuccess, until the transfer ends; showCloseButton
    // then turns it into OK.
    closeButton->setEnabled (false);
    addChildComponent (*closeButton);
    closeButton->setVisible (keepOpenOnSuccess);

    cancelButton = std::make_unique<juce::TextButton> ("CancelButton");
    cancelButton->setButtonText (getLocalizedString ("CommonCancel"));
    cancelButton->addListener (this);
    addChildComponent (*cancelButton);
    // A process that cannot cancel shows no Cancel button at all; the button shares its place with
    // the close button, and showCloseButton hides it.
    cancelButton->setVisible (process->isSupportedCancel());

    statusLabel = std::make_unique<juce::Label> ("StatusMessage", juce::String());
    statusLabel->setFont (ui::FontLibrary::instance().getFont ("MidiCommunicationDialogStatus"));
    statusLabel->setJustificationType (juce::Justification::centredTop);
    statusLabel->setEditable (false, false, false);
    // The window is white: the texts are dark.
    statusLabel->setColour (juce::Label::textColourId, juce::Colours::black);
    addAndMakeVisible (*statusLabel);

    detailText = std::make_unique<juce::TextEditor> ("DetailMessage");
    detailText->setFont (ui::FontLibrary::instance().getFont ("MidiCommunicationDialogDetail"));
    detailText->setReadOnly (true);
    detailText->setCaretVisible (false);
    detailText->setMultiLine (true, true);
    detailText->setPopupMenuEnabled (false);
    detailText->setColour (juce::TextEditor::backgroundColourId, juce::Colours::transparentWhite);
    detailText->setColour (juce::TextEditor::highlightColourId, juce::Colours::transparentWhite);
    detailText->setColour (juce::TextEditor::shadowColourId, juce::Colours::transparentWhite);
    detailText->setColour (juce::TextEditor::outlineColourId, juce::Colours::transparentWhite);
    detailText->setColour (juce::TextEditor::focusedOutlineColourId, juce::Colours::transparentWhite);
    detailText->setColour (juce::TextEditor::textColourId, juce::Colours::darkgrey);
    // Hidden until the process supplies a detail text.
    addChildComponent (*detailText);

    setName ("MidiCommunicationDialog");
    setSize (WindowWidth, WindowHeight);

    // The session is made after every widget its callbacks touch, and it starts only when the
    // dialog first shows.
    session = std::make_unique<TransferSession> (MidiDeviceManager::instance(), *process);
    session->addListener (this);
}

MidiCommunicationDialog::~MidiCommunicationDialog()
{
    // The success timer is stopped and the listener removed first, so the cancel and join in
    // reset() cannot call back into this dialog.
    stopTimer();
    session->removeListener (this);
    // A transfer still running is cancelled and its thread joined before the dialog goes.
    session.reset();
}

int MidiCommunicationDialog::openModalWindow (const juce::String& title, MidiCommunicationProcess& process,
                                              bool keepOpenOnSuccess, juce::Component*)
{
    auto& modalState = ui::ModalDialogState::instance();
    // A caller that already holds the modal flag keeps it after the dialog.
    const bool wasShowing = modalState.isShowing();
    // The flag is set directly rather than through a scoped lock, so a caller that already holds
    // it is not refused.
    modalState.setShowing (true);

    auto* dialog = new MidiCommunicationDialog (process, keepOpenOnSuccess);
    auto window = std::make_unique<DialogWithNoCloseButton> (title, juce::Colours::white, 0, true);
    window->setUsingNativeTitleBar (false);
    // The window owns the dialog from here on; clearContentComponent below deletes it.
    window->setContentOwned (dialog, true);
    window->setResizable (false, false);
    window->centreWithSize (window->getWidth(), window->getHeight());
    window->setVisible (true);

    // The loop ends when the dialog closes, or when the application is asked to quit.
    window->runModalLoop();
    // After a quit request the window may still be modal; it is ended with 1 before it is torn
    // down.
    if (window->isCurrentlyModal (false))
        window->exitModalState (1);
    // The result is read before clearContentComponent deletes the dialog and its session.
    const int result = dialog->getResult();

    window->clearContentComponent();
    modalState.setShowing (wasShowing);
    window.reset();
    return result;
}

void MidiCommunicationDialog::visibilityChanged()
{
    // The session starts once, on the first time the dialog is visible; hiding the dialog and
    // showing it again does not restart it.
    if (started || !isVisible())
        return;
    started = true;
    session->start();
}

void MidiCommunicationDialog::resized()
{
    const bool withDetail = detailText->isVisible();
    statusLabel->setBounds (20, 24, 420, 40);
    if (withDetail)
        detailText->setBounds (20, 52, 420, 45);
    // A detail text pushes the bar from y 64 to 114 and the buttons from y 104 to 154.
    progressBar->setBounds (20, withDetail ? 114 : 64, 420, 24);
    const int buttonY = withDetail ? 154 : 104;
    closeButton->setBounds (352, buttonY, 88, 24);
    cancelButton->setBounds (352, buttonY, 88, 24);
}

void MidiCommunicationDialog::buttonClicked (juce::Button* button)
{
    if (button == closeButton.get())
    {
        closeDialog();
    }
    else if (button == cancelButton.get())
    {
        // Cancel is disabled so that it is asked only once; the window stays until the session
        // reports that it finished.
        cancelButton->setEnabled (false);
        session->cancel();
    }
}

void MidiCommunicationDialog::transferSessionUpdated()
{
    showProcessTexts();
}

void MidiCommunicationDialog::showProcessTexts()
{
    // Example: a progress of 0.42 shows as 42 % on the 0 to 100 bar.
    progressBar->setValue (process->getProgress() * ProgressBarMaxValue, juce::dontSendNotification);
    statusLabel->setText (process->getStatusMessage(), juce::dontSendNotification);
    const auto detail = process->getDetailMessage();
    detailText->setText (detail, false);
    detailText->setVisible (detail.isNotEmpty());
    setHeight (detail.isNotEmpty() ? WindowHeightWithDetail : WindowHeight);
    // Called explicitly because setHeight skips setSize when the height is unchanged, yet the
    // detail may have appeared or gone.
    resized();
}

void MidiCommunicationDialog::transferSessionFinished()
{
    // Ports that never opened, or a lost link, replace the process's texts with the session's
    // failure message and an OK button; no success pause applies.
    if (!session->portsOpened() || session->lostTheLink())
    {
        statusLabel->setText (getLocalizedString (session->getPortFailureKey()), juce::dontSendNotification);
        detailText->setText ({}, false);
        detailText->setVisible (false);
        showCloseButton();
        setHeight (WindowHeight);
        resized();
        return;
    }
    // The last texts of the process may still be on their way: show them now.
    showProcessTexts();
    succeeded = session->isSucceeded();
    if (succeeded && !keepOpenOnSuccess)
    {
        // The complete bar is seen before the window goes.
        cancelButton->setEnabled (false);
        // Example: with keepOpenOnSuccess false, a success disables Cancel and closes the window
        // 300 ms later through timerCallback.
        startTimer (SuccessShownMs);
        return;
    }
    // A write that read back other data is reported by an alert of its own, which names the programs.
    if (session->getResult() == x38200_midi::MidiCommunicationErrorVerifyMismatch)
    {
        closeDialog();
        return;
    }
    // Every other outcome, a success with keepOpenOnSuccess or a failure, waits for OK.
    showCloseButton();
}

void MidiCommunicationDialog::timerCallback()
{
    // Stopped first, so that the timer fires only once.
    stopTimer();
    closeDialog();
}

void MidiCommunicationDialog::showCloseButton()
{
    closeButton->setButtonText (getLocalizedString ("CommonOK"));
    closeButton->setVisible (true);
    closeButton->setEnabled (true);
    cancelButton->setVisible (false);
    closeButton->grabKeyboardFocus();
}

void MidiCommunicationDialog::setHeight (int height)
{
    // The width stays 460; only a changed height resizes the dialog.
    if (getHeight() != height)
        setSize (WindowWidth, height);
}

void MidiCommunicationDialog::closeDialog()
{
    // The modal state ends with 0 after a success and with 1 otherwise; openModalWindow returns
    // the session's result instead.
    if (auto* window = findParentComponentOfClass<DialogWithNoCloseButton>())
        window->exitModalState (succeeded ? 0 : 1);
    else if (isCurrentlyModal())
        exitModalState (succeeded ? 0 : 1);
}
} // namespace midi
