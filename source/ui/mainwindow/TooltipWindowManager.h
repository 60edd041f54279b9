#pragma once

#include "common/Singleton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace x38200_ui
{
// The one tooltip window of the program: tooltips show after 700 ms.
//
// JUCE's tooltip window follows the mouse by asking for its position ten times a second, for
// as long as it exists. So that an idle librarian costs nothing, the window exists only while
// the mouse is over one of our windows: the window it was opened for tells when the mouse
// comes in and goes out.
class TooltipWindowManager : public Singleton<TooltipWindowManager>,
                             public juce::DeletedAtShutdown,
                             private juce::MouseListener,
                             private juce::AsyncUpdater
{
public:
    static constexpr int DelayMs = 700;

    TooltipWindowManager() = default;
    ~TooltipWindowManager() override;

    // Shows tooltips for the given window (and any other of ours the mouse moves on to).
    void open (juce::Component& window);
    void close();

    // The tooltip window, while the mouse is over one of our windows.
    juce::TooltipWindow* getWindow() const noexcept { return window.get(); }

private:
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void handleAsyncUpdate() override;
    void update();

    juce::Component::SafePointer<juce::Component> watched;
    std::unique_ptr<juce::TooltipWindow> window;
};
} // namespace x38200_ui
