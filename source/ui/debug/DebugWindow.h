#pragma once

#include "common/Singleton.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The developers' window: the whole tweet log, the tweets related to each program of the
// factory preset, and the name of the component that holds the keyboard focus. It only
// reads; nothing here changes the log, the relations or the presets.

// The window's content: three tabs over the views.
class DebugMainComponent : public juce::Component
{
public:
    DebugMainComponent();
    ~DebugMainComponent() override;

    juce::TabbedComponent& getTabs() noexcept { return tabs; }

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    juce::TabbedComponent tabs { juce::TabbedButtonBar::TabsAtTop };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DebugMainComponent)
};

namespace x38200_debug
{
// "Debug Window": the framework's own title bar with only a close button, resizable
// without a corner, wherever the desktop puts a new window.
class DebugWindow : public juce::DocumentWindow
{
public:
    DebugWindow();
    ~DebugWindow() override;

    void closeButtonPressed() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DebugWindow)
};

// Holds the one debug window. Opening it again while it shows changes nothing.
class DebugWindowManager : public Singleton<DebugWindowManager>,
                           public juce::DeletedAtShutdown,
                           public juce::AsyncUpdater
{
public:
    DebugWindowManager() = default;
    // An open window goes with the manager at shut-down.
    ~DebugWindowManager() override;

    void openWindow();
    // Deferred to the next turn of the message loop: the request comes from the window's
    // own close button.
    void closeWindow();
    // Deletes an open window now (shut-down).
    void deleteWindow();

    DebugWindow* getWindow() const noexcept { return window.get(); }

    void handleAsyncUpdate() override;

private:
    std::unique_ptr<DebugWindow> window;

    JUCE_DECLARE_NON_COPYABLE (DebugWindowManager)
};
} // namespace x38200_debug
