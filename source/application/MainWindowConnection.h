#pragma once

#include "common/Singleton.h"
#include "ui/dialogs/ModalDialogState.h"

#include <juce_events/juce_events.h>

#include <functional>

namespace x38200_application
{
// Connects the main window to the commands, the menus and the file drops, before it opens.
// With TARNOMBI_REPORT_FIRST_PAINT set, the time from the process start to the end of the
// window's first paint is printed to standard output ("first paint: N ms").
void connectMainWindow();

// Ends the message loop (JUCEApplication::quit()); tests that run the commands in their own
// process put something else here.
std::function<void()>& quitAction();
void quitApplication();

// A quit asked for by the desktop, the window's close button or a signal: the window comes to
// the front, the save prompt runs, and the program quits when it allows. While a modal dialog
// shows (a transfer's progress, a file dialog), the request waits until it has closed.
class QuitRequest : public Singleton<QuitRequest>, public ui::ModalDialogStateObserver, public juce::DeletedAtShutdown
{
public:
    QuitRequest() = default;
    ~QuitRequest() override;

    void request();
    bool isPending() const noexcept { return pending; }

    void modalDialogStateChanged() override;

private:
    void run();

    bool pending = false;
    bool listening = false;
};
} // namespace x38200_application
