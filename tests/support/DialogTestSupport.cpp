/*
 * Helpers that let a test act on a modal dialog from inside that dialog's own modal loop. A
 * ModalDialogDriver polls on a JUCE timer every 20 ms for a showing dialog window. It runs its
 * action once when one appears, or closes the dialog with -1 after its deadline. pressEscape and
 * clickAt feed key and mouse events through the window's peer, the way real input would arrive.
 */
#include "support/DialogTestSupport.h"

#include "support/Process.h"

namespace tarnombi::test
{
juce::DialogWindow* findShowingDialogWindow()
{
    // Returns null when nothing is modal or when the modal component is not a DialogWindow.
    return dynamic_cast<juce::DialogWindow*> (juce::Component::getCurrentlyModalComponent());
}

ModalDialogDriver::ModalDialogDriver (std::function<void (juce::DialogWindow&)> actionToRun, int timeoutMs)
    : action (std::move (actionToRun)), deadline (juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs)
{
    startTimer (20);
}

ModalDialogDriver::~ModalDialogDriver()
{
    stopTimer();
}

void ModalDialogDriver::timerCallback()
{
    // The timer is stopped before the action runs, so the action runs at most once, even if it
    // opens another modal loop.
    if (auto* window = findShowingDialogWindow(); window != nullptr && window->isShowing())
    {
        stopTimer();
        hasRun = true;
        action (*window);
        return;
    }

    if (juce::Time::getMillisecondCounter() > deadline)
    {
        stopTimer();
        hasTimedOut = true;
        // After the deadline passes, the timer is stopped first; any dialog still showing is then
        // closed with -1, and timedOut() reports it.
        if (auto* window = findShowingDialogWindow())
            window->exitModalState (-1);
    }
}

void pressEscape (juce::DialogWindow& window)
{
    if (auto* peer = window.getPeer())
        peer->handleKeyPress (juce::KeyPress (juce::KeyPress::escapeKey));
}

void clickAt (juce::Component& component, juce::Point<int> position)
{
    auto* peerComponent = component.getTopLevelComponent();
    auto* peer = peerComponent->getPeer();
    if (peer == nullptr)
        return;

    // The point is converted to the coordinates of the top-level component, because the peer takes
    // events in those coordinates.
    const auto point = peerComponent->getLocalPoint (&component, position).toFloat();
    const auto now = juce::Time::currentTimeMillis();
    const auto source = juce::MouseInputSource::InputSourceType::mouse;
    // Sends a move, then a left-button press, then a release, each one millisecond later, so the
    // event order matches a real click.
    peer->handleMouseEvent (source, point, juce::ModifierKeys(), juce::MouseInputSource::defaultPressure,
                            juce::MouseInputSource::defaultOrientation, now);
    peer->handleMouseEvent (source, point, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier),
                            juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                            now + 1);
    peer->handleMouseEvent (source, point, juce::ModifierKeys(), juce::MouseInputSource::defaultPressure,
                            juce::MouseInputSource::defaultOrientation, now + 2);
}
} // namespace tarnombi::test
