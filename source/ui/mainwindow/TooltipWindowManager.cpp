/*
 * Tooltips driven only by mouse events from the watched window. Moves record the component, tip
 * and position where the pointer rests, and a one-shot timer waits before showing. An exit posts
 * an async check of whether the pointer left the window, and clicks or the wheel dismiss the tip
 * until the pointer goes elsewhere. A single tip window is reused: it is added to the desktop on
 * show and removed on hide. Each hide stamps the time, so a new tip within 500 ms shows without
 * waiting.
 */
#include "ui/mainwindow/TooltipWindowManager.h"

namespace x38200_ui
{
namespace
{
// A pointer that moves further than this from where it rested starts the wait again.
constexpr int restingDistance = 12;
// A tip asked for this soon after the last one went shows at once.
constexpr juce::uint32 followingTipMs = 500;

juce::String getTipFor (juce::Component* component)
{
    // No tip while another application is in front, a mouse button is held or a modal component
    // blocks this one. An empty text means nothing to show.
    if (component == nullptr || !juce::Process::isForegroundProcess() ||
        juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown() ||
        component->isCurrentlyBlockedByAnotherModalComponent())
        return {};
    if (auto* client = dynamic_cast<juce::TooltipClient*> (component))
        return client->getTooltip();
    return {};
}
} // namespace

// The tip itself: a window of its own, drawn and placed by the look and feel as JUCE's
// tooltip window draws and places it.
class TooltipWindowManager::TipWindow : public juce::Component
{
public:
    TipWindow() : juce::Component ("tooltip")
    {
        setAlwaysOnTop (true);
        setOpaque (true);
        setAccessible (false);
        setInterceptsMouseClicks (false, false);
    }

    void show (const juce::String& tip, juce::Point<int> screenPosition)
    {
        text = tip;
        const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForPoint (screenPosition);
        // When no display contains the point, the tip is placed within a large fixed area instead.
        const auto area = display != nullptr ? display->userArea : juce::Rectangle<int> (0, 0, 1 << 14, 1 << 14);
        setBounds (getLookAndFeel().getTooltipBounds (text, screenPosition, area));
        if (!isOnDesktop())
            addToDesktop (juce::ComponentPeer::windowHasDropShadow | juce::ComponentPeer::windowIsTemporary |
                          juce::ComponentPeer::windowIgnoresKeyPresses | juce::ComponentPeer::windowIgnoresMouseClicks);
        setVisible (true);
        toFront (false);
        repaint();
    }

    void hide()
    {
        text.clear();
        setVisible (false);
        removeFromDesktop();
    }

    const juce::String& getText() const noexcept { return text; }

    void paint (juce::Graphics& g) override { getLookAndFeel().drawTooltip (g, text, getWidth(), getHeight()); }

private:
    juce::String text;
};

TooltipWindowManager::TooltipWindowManager() : tipWindow (std::make_unique<TipWindow>()) {}

TooltipWindowManager::~TooltipWindowManager()
{
    close();
}

void TooltipWindowManager::open (juce::Component& windowToWatch)
{
    // Opening again first detaches from any window watched before, so only one window feeds
    // events.
    close();
    watched = &windowToWatch;
    windowToWatch.addMouseListener (this, true);
}

void TooltipWindowManager::close()
{
    stopTimer();
    cancelPendingUpdate();
    if (auto* component = watched.getComponent())
        component->removeMouseListener (this);
    watched = nullptr;
    pointedComponent = nullptr;
    pointedTip.clear();
    hideTip();
}

juce::String TooltipWindowManager::getTipShowing() const
{
    return tipWindow->isVisible() ? tipWindow->getText() : juce::String();
}

void TooltipWindowManager::mouseEnter (const juce::MouseEvent& e)
{
    pointerMoved (e);
}

void TooltipWindowManager::mouseMove (const juce::MouseEvent& e)
{
    pointerMoved (e);
}

void TooltipWindowManager::mouseExit (const juce::MouseEvent&)
{
    // Leaving one component usually means entering the next one: look once both have happened.
    triggerAsyncUpdate();
}

void TooltipWindowManager::mouseDown (const juce::MouseEvent&)
{
    dismiss();
}

void TooltipWindowManager::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&)
{
    dismiss();
}

void TooltipWindowManager::pointerMoved (const juce::MouseEvent& e)
{
    auto* component = e.eventComponent;
    const auto tip = getTipFor (component);
    const auto position = e.getScreenPosition();
    // The pointer counts as elsewhere on a new component, a different tip, or a move of more than
    // 12 pixels from the resting point. For example, a 10-pixel drift keeps the rest and its
    // running timer.
    const bool elsewhere = component != pointedComponent.getComponent() || tip != pointedTip ||
                           position.getDistanceFrom (pointedPosition) > restingDistance;
    if (elsewhere)
    {
        dismissed = false;
        pointedPosition = position;
    }
    const bool sameTip = component == pointedComponent.getComponent() && tip == pointedTip;
    pointedComponent = component;
    pointedTip = tip;

    if (tip.isEmpty() || dismissed)
    {
        stopTimer();
        hideTip();
        return;
    }
    if (tipWindow->isVisible())
    {
        // A tip that shows stays where it is while the pointer moves over its component.
        if (!sameTip)
            showTip();
        return;
    }
    // Within 500 ms of the last hide, the tip shows at once. Otherwise only a fresh resting spot
    // restarts the 700 ms wait, so small moves do not postpone it.
    if (juce::Time::getApproximateMillisecondCounter() < lastHideTime + followingTipMs)
        showTip();
    else if (elsewhere)
        startTimer (DelayMs);
}

void TooltipWindowManager::dismiss()
{
    stopTimer();
    hideTip();
    dismissed = true;
}

void TooltipWindowManager::timerCallback()
{
    stopTimer();
    // The events said where the pointer rests; it is still there when no event came since.
    if (pointedComponent != nullptr &&
        juce::Desktop::getInstance().getMainMouseSource().getComponentUnderMouse() == pointedComponent.getComponent() &&
        getTipFor (pointedComponent.getComponent()) == pointedTip && pointedTip.isNotEmpty())
        showTip();
}

void TooltipWindowManager::handleAsyncUpdate()
{
    auto* under = juce::Desktop::getInstance().getMainMouseSource().getComponentUnderMouse();
    // Runs after an exit and any enter that followed it. If the pointer is still over the watched
    // window or one of its children, the enter has already handled it.
    const bool overWatched =
        under != nullptr && watched != nullptr && (under == watched.getComponent() || watched->isParentOf (under));
    if (overWatched)
        return;
    stopTimer();
    hideTip();
    pointedComponent = nullptr;
    pointedTip.clear();
}

void TooltipWindowManager::showTip()
{
    tipWindow->show (pointedTip, pointedPosition);
}

void TooltipWindowManager::hideTip()
{
    // Only a real hide updates lastHideTime, so repeated hides do not extend the quick-follow
    // window.
    if (!tipWindow->isVisible())
        return;
    tipWindow->hide();
    lastHideTime = juce::Time::getApproximateMillisecondCounter();
}
} // namespace x38200_ui
