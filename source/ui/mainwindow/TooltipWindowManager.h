#pragma once

#include "common/Singleton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace x38200_ui
{
// The tooltips of the main window: a tip shows when the pointer has rested for 700 ms on a
// component that has one, and goes when the pointer leaves it, a button is pressed or the wheel
// turns. A tip that replaces one shown a moment ago shows at once.
//
// JUCE's tooltip window asks the X server for the pointer's position eight times a second, and
// its global mouse listener ten times more, for as long as it exists, so that a pointer resting
// over the window kept the librarian awake. These tips follow the window's own mouse events
// instead: a resting pointer runs no timer at all, whether a tip shows or not; only the wait
// before a tip appears runs one, once.
class TooltipWindowManager : public Singleton<TooltipWindowManager>,
                             public juce::DeletedAtShutdown,
                             private juce::MouseListener,
                             private juce::Timer,
                             private juce::AsyncUpdater
{
public:
    static constexpr int DelayMs = 700;

    TooltipWindowManager();
    ~TooltipWindowManager() override;

    // Shows tooltips for the given window and its components.
    void open (juce::Component& window);
    void close();

    // The tip that shows now, or an empty text.
    juce::String getTipShowing() const;
    // Whether a tip is waiting for the pointer to rest (the only time a timer runs).
    bool isWaitingToShow() const { return isTimerRunning(); }

private:
    class TipWindow;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void timerCallback() override;
    void handleAsyncUpdate() override;

    void pointerMoved (const juce::MouseEvent&);
    void dismiss();
    void showTip();
    void hideTip();

    juce::Component::SafePointer<juce::Component> watched;
    // Where the pointer rests, and the tip of the component under it.
    juce::Component::SafePointer<juce::Component> pointedComponent;
    juce::String pointedTip;
    juce::Point<int> pointedPosition;
    // A click or the wheel put the tip away: it waits for the pointer to go elsewhere.
    bool dismissed = false;
    juce::uint32 lastHideTime = 0;
    std::unique_ptr<TipWindow> tipWindow;
};
} // namespace x38200_ui
