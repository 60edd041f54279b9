#pragma once

#include "common/Singleton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace x38200_ui
{
// The separate window that lists the loaded presets. It remembers where it was.
class PresetWindow : public juce::DocumentWindow
{
public:
    PresetWindow();
    ~PresetWindow() override;

    void resized() override;
    void moved() override;
    void closeButtonPressed() override;

    void setupWindowBounds();
    void saveWindowBounds();

private:
    void rememberBounds();

    juce::int32 lastX = 0, lastY = 0, lastWidth = 0, lastHeight = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetWindow)
};

// Holds the one preset window. Opening it records that it is open, so that the next
// start opens it again; closing it by its close button records the opposite.
class PresetWindowManager : public Singleton<PresetWindowManager>,
                            public juce::AsyncUpdater,
                            public juce::DeletedAtShutdown
{
public:
    PresetWindowManager() = default;
    // At shut-down: an open window goes without touching "ShowPresetWindow".
    ~PresetWindowManager() override;

    void openPresetWindow();
    bool isShowingPresetWindow() const noexcept { return window != nullptr; }
    // Deferred to the next turn of the message loop: the request comes from the window's
    // own close button.
    void closePresetWindow();

    PresetWindow* getWindow() const noexcept { return window; }

    void handleAsyncUpdate() override;

private:
    PresetWindow* window = nullptr;

    JUCE_DECLARE_NON_COPYABLE (PresetWindowManager)
};

// The application icon, or an invalid image when the build has none.
juce::Image getApplicationIcon();
} // namespace x38200_ui
