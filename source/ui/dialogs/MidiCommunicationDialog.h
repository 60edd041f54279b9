#pragma once

#include "midi/MidiCommunicationProcess.h"
#include "midi/TransferSession.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace ui
{
class ProgressBarComponent;
}

namespace midi
{
// The window that holds the progress dialog: no title-bar buttons, so only the dialog's own
// buttons close it.
class DialogWithNoCloseButton : public juce::DocumentWindow
{
public:
    using juce::DocumentWindow::DocumentWindow;
    ~DialogWithNoCloseButton() override = default;
};

// The modal progress window of a transfer: starts the transfer's session when it shows, shows
// its progress (a percentage) and texts, offers Cancel, and shows the outcome. A success shows
// 100 % for a moment before the window closes by itself.
class MidiCommunicationDialog : public juce::Component,
                                public juce::Button::Listener,
                                private TransferSessionListener,
                                private juce::Timer
{
public:
    static constexpr int WindowWidth = 460;
    static constexpr int WindowHeight = 150;
    static constexpr int WindowHeightWithDetail = 193;
    static constexpr double ProgressBarMaxValue = 100.0;
    // How long a success stays on view before the window closes.
    static constexpr int SuccessShownMs = 300;

    MidiCommunicationDialog (MidiCommunicationProcess& process, bool keepOpenOnSuccess);
    ~MidiCommunicationDialog() override;

    // Runs the process in the modal window; the transfer's result code (0 when it succeeded,
    // MidiCommunicationErrorFailedToOpenDialog when the ports would not open). parent is not used.
    static int openModalWindow (const juce::String& title, MidiCommunicationProcess& process, bool keepOpenOnSuccess,
                                juce::Component* parent);

    void visibilityChanged() override;
    void resized() override;
    void buttonClicked (juce::Button*) override;

    bool isSucceeded() const noexcept { return succeeded; }
    int getResult() const noexcept { return session->getResult(); }

private:
    void transferSessionUpdated() override;
    void transferSessionFinished() override;
    void timerCallback() override;
    void showProcessTexts();
    void closeDialog();
    void showCloseButton();
    void setHeight (int height);

    MidiCommunicationProcess* process;
    std::unique_ptr<TransferSession> session;
    bool keepOpenOnSuccess;
    bool succeeded = false;
    bool started = false;
    std::unique_ptr<ui::ProgressBarComponent> progressBar;
    std::unique_ptr<juce::TextButton> closeButton;
    std::unique_ptr<juce::TextButton> cancelButton;
    std::unique_ptr<juce::Label> statusLabel;
    std::unique_ptr<juce::TextEditor> detailText;

    JUCE_DECLARE_NON_COPYABLE (MidiCommunicationDialog)
};
} // namespace midi
