/*
 * Runs one Twitter task behind a small modal dialog and reports how it ended. The constructor
 * starts the task on the task processor and listens to it. changeListenerCallback takes the first
 * change the task broadcasts and records its result and error codes, then either closes the dialog
 * with 0 or shows the error and enables Close. showModal keeps the component on its own stack
 * frame, runs the dialog modally, and copies the recorded codes out once it returns.
 */
#include "ui/twitter/TwitterProcessComponent.h"

#include "common/CPXRResource.h"
#include "twitter/TwitterResult.h"
#include "twitter/TwitterTask.h"
#include "twitter/TwitterTaskProcessor.h"
#include "ui/dialogs/ModalDialogState.h"
#include "ui/mainwindow/MainAppWindow.h"
#include "ui/twitter/TwitterDialogStyle.h"
#include "ui/widgets/FontLibrary.h"

namespace x38200_ui
{
TwitterProcessComponent::TwitterProcessComponent (std::unique_ptr<twitter::TwitterTaskBase> taskToRun)
    : task (std::move (taskToRun))
{
    addAndMakeVisible (status);
    status.setMultiLine (false);
    status.setReadOnly (true);
    status.setCaretVisible (false);
    status.setPopupMenuEnabled (false);
    styleMessageView (status);
    status.setBounds (16, 32, 416, 40);

    addDialogButton (*this, closeButton, "close", { 376, 72, 62, 24 }, this);
    // Close stays disabled until the task reports a failure, so the user cannot leave before the
    // task has ended.
    closeButton.setEnabled (false);

    // addChildComponent leaves the title hidden; it only becomes visible when an error arrives.
    addChildComponent (errorTitle);
    errorTitle.setMultiLine (false);
    errorTitle.setReadOnly (true);
    errorTitle.setCaretVisible (false);
    errorTitle.setPopupMenuEnabled (false);
    styleMessageView (errorTitle);
    errorTitle.setFont (ui::FontLibrary::instance().getFont ("TwitterErrorTitle"));
    errorTitle.setBounds (16, 8, 416, 24);

    setSize (450, 110);

    status.setText (getLocalizedString ("TwitterAccessingToServer"), false);
    // The listener is attached before the task goes to the processor, so a change broadcast as
    // soon as the task runs still reaches this dialog.
    if (task != nullptr)
    {
        task->addChangeListener (this);
        twitter::TwitterTaskProcessor::instance().executeTask (task.get());
    }
}

TwitterProcessComponent::~TwitterProcessComponent()
{
    closeButton.removeListener (this);
    // A request still under way is handed over: closing never waits for the network.
    twitter::handOverTask (task, this);
}

void TwitterProcessComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::white);
}

void TwitterProcessComponent::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    // Only the first change from this task counts; once finished is set, later broadcasts are
    // ignored.
    if (task == nullptr || source != task.get() || finished)
        return;

    finished = true;
    taskResultCode = task->getResultCode();
    taskErrorCode = task->getErrorCode();
    if (taskResultCode == twitter::TwitterResultNoError)
    {
        // Success closes the dialog by itself with 0 and shows nothing more.
        closeDialog (0);
        return;
    }
    status.setText (task->getResultText(), false);
    errorTitle.setText (twitter::getTwitterErrorString (taskResultCode), false);
    errorTitle.setVisible (true);
    closeButton.setEnabled (true);
}

void TwitterProcessComponent::buttonClicked (juce::Button* button)
{
    if (button == &closeButton)
        closeDialog (1);
}

void TwitterProcessComponent::closeDialog (int result)
{
    // Does nothing while the component is not inside a DialogWindow, for example before showModal
    // has put it on screen.
    if (auto* window = findParentComponentOfClass<juce::DialogWindow>())
        window->exitModalState (result);
}

int TwitterProcessComponent::showModal (const juce::String& title, std::unique_ptr<twitter::TwitterTaskBase> task,
                                        int* resultCode, int* errorCode)
{
    // Only one modal dialog at a time: when the shared lock is already held, nothing is shown, -1
    // comes back and the out-parameters are left untouched.
    ui::ScopedModalDialogStateLock lock;
    if (lock.wasAlreadyLocked())
        return -1;

    // The content lives on this stack frame and outlives the modal loop, so its codes can still be
    // read after the dialog has closed.
    TwitterProcessComponent content (std::move (task));
    juce::Component* parent = nullptr;
    // The main window is preferred as the parent; without one, the active top-level window is
    // used.
    if (MainWindowManager::exists())
        parent = MainWindowManager::instance().getWindow();
    if (parent == nullptr)
        parent = juce::TopLevelWindow::getActiveTopLevelWindow();
    // Escape does not close it: the outcome of a request under way is worth waiting for.
    const auto result =
        juce::DialogWindow::showModalDialog (title, &content, parent, juce::Colours::white, false, false, false);
    // -1 stands for a task that never reported; the error code is passed on as it is, which stays
    // 0 unless a change arrived.
    if (resultCode != nullptr)
        *resultCode = content.finished ? content.taskResultCode : -1;
    if (errorCode != nullptr)
        *errorCode = content.taskErrorCode;
    return result;
}
} // namespace x38200_ui
