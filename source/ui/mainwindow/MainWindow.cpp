/*
 * A plain main window with empty content, centred at 1024 by 700, whose close button asks the
 * application to quit. It has a manager kept as a function-local static, whose open call makes the
 * window on first use and shows it each time.
 */
#include "ui/mainwindow/MainWindow.h"

#include "common/CPXRResource.h"

namespace x38200_ui
{
namespace
{
    const juce::String applicationName = "TarnOMBI Sound Librarian";
}

MainWindow::MainWindow()
    : juce::DocumentWindow (applicationName, juce::Colours::white, juce::DocumentWindow::allButtons)
{
    setUsingNativeTitleBar (true);
    setResizable (true, false);
    // false leaves the content's size alone; centreWithSize then sets the window's size.
    setContentOwned (new juce::Component(), false);
    centreWithSize (1024, 700);
}

void MainWindow::closeButtonPressed()
{
    if (auto* application = juce::JUCEApplication::getInstance())
        application->systemRequestedQuit();
}

MainWindowManager& MainWindowManager::getInstance()
{
    // Made on first call and destroyed at program exit.
    static MainWindowManager manager;
    return manager;
}

void MainWindowManager::open()
{
    if (window == nullptr)
        window = std::make_unique<MainWindow>();
    // Runs on every call, so calling open again also shows a window that was hidden.
    window->setVisible (true);
}

void MainWindowManager::close()
{
    window.reset();
}
} // namespace x38200_ui
