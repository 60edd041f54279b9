#pragma once

#include "common/Singleton.h"
#include "data/DataEditStatus.h"
#include "ui/mainwindow/DefaultLookAndFeel.h"
#include "ui/mainwindow/MainComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace x38200_ui
{
// The librarian's main window. Its title follows the current file and the edited flag; its
// position and size are stored when it goes away and used at the next start.
class MainAppWindow : public juce::DocumentWindow,
                      public application::DataEditStatusListener,
                      public application::LastSavedFileStatusListener
{
public:
    MainAppWindow();
    ~MainAppWindow() override;

    void resized() override;
    void moved() override;
    // Asks the application to quit (the save prompt first); does nothing while a modal dialog
    // shows, so that a transfer is never cut off.
    void closeButtonPressed() override;
    void dataEditStatusChanged (const bool& edited) override;
    void lastSavedFileChanged (const juce::File& file) override;

    void setupWindowBounds();
    void setupWindowAttributes();
    void saveWindowBounds();
    void updateWindowTitle();

    MainComponent& getMainComponent() noexcept { return *mainComponent; }

    // The sound editor's window: made on request, brought to the front when it shows already,
    // and closed with this window.
    void openProgramEditor();
    juce::DocumentWindow* getProgramEditorWindow() const noexcept { return programEditor.get(); }
    void closeProgramEditor();
    DefaultLookAndFeel& getDefaultLookAndFeel() noexcept { return lookAndFeel; }
    juce::Rectangle<int> getLastKnownBounds() const noexcept { return lastKnownBounds; }

private:
    void recordBounds();

    DefaultLookAndFeel lookAndFeel;
    MainComponent* mainComponent = nullptr;
    std::unique_ptr<juce::DocumentWindow> programEditor;
    juce::Rectangle<int> lastKnownBounds;
    bool constructed = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainAppWindow)
};

class MainWindowManager : public Singleton<MainWindowManager>, public juce::DeletedAtShutdown
{
public:
    MainWindowManager() = default;
    ~MainWindowManager() override;

    // Makes and shows the window; a second call does nothing.
    void open();
    // Deletes the window, which stores its bounds.
    void close();
    bool isShowing() const noexcept { return window != nullptr; }
    MainAppWindow* getWindow() const noexcept { return window.get(); }

    // The same object as instance(), by the name that older callers use.
    static MainWindowManager& getInstance() { return instance(); }

private:
    std::unique_ptr<MainAppWindow> window;
};
} // namespace x38200_ui
