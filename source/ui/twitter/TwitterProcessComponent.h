#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace twitter
{
class TwitterTaskBase;
}

namespace x38200_ui
{
// The small modal dialog that runs one Twitter task (a retweet or a deletion): it says that
// the service is being asked, closes by itself with 0 when the task succeeds, and otherwise
// shows what went wrong with a Close button that closes it with 1.
class TwitterProcessComponent : public juce::Component, public juce::ChangeListener, public juce::Button::Listener
{
public:
    // Takes the task and starts it at once.
    explicit TwitterProcessComponent (std::unique_ptr<twitter::TwitterTaskBase> task);
    ~TwitterProcessComponent() override;

    void paint (juce::Graphics& g) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void buttonClicked (juce::Button* button) override;
    void closeDialog (int result);

    // The task's outcome once it has ended (result code, the service's error code).
    bool hasFinished() const noexcept { return finished; }
    int getTaskResultCode() const noexcept { return taskResultCode; }
    int getTaskErrorCode() const noexcept { return taskErrorCode; }

    juce::TextEditor& getStatus() { return status; }
    juce::TextEditor& getErrorTitle() { return errorTitle; }
    juce::TextButton& getCloseButton() { return closeButton; }

    // Shows the dialog for the task, modal, over the main window; returns the dialog's result
    // (0 success, 1 error closed, -1 when another dialog was showing or it was closed some
    // other way) and, when given, the task's result and error codes.
    static int showModal (const juce::String& title, std::unique_ptr<twitter::TwitterTaskBase> task,
                          int* resultCode = nullptr, int* errorCode = nullptr);

private:
    std::unique_ptr<twitter::TwitterTaskBase> task;
    juce::TextEditor status;
    juce::TextButton closeButton;
    juce::TextEditor errorTitle;
    bool finished = false;
    int taskResultCode = -1;
    int taskErrorCode = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TwitterProcessComponent)
};
} // namespace x38200_ui
