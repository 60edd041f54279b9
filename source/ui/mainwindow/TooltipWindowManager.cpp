#include "ui/mainwindow/TooltipWindowManager.h"

namespace x38200_ui
{
TooltipWindowManager::~TooltipWindowManager()
{
    close();
}

void TooltipWindowManager::open (juce::Component& windowToWatch)
{
    close();
    watched = &windowToWatch;
    windowToWatch.addMouseListener (this, true);
    update();
}

void TooltipWindowManager::close()
{
    cancelPendingUpdate();
    if (auto* component = watched.getComponent())
        component->removeMouseListener (this);
    watched = nullptr;
    window.reset();
}

void TooltipWindowManager::mouseEnter (const juce::MouseEvent&)
{
    update();
}

void TooltipWindowManager::mouseExit (const juce::MouseEvent&)
{
    // Leaving one component usually means entering the next one: look once both have happened.
    triggerAsyncUpdate();
}

void TooltipWindowManager::handleAsyncUpdate()
{
    update();
}

void TooltipWindowManager::update()
{
    const bool mouseOverOurs =
        watched != nullptr && juce::Desktop::getInstance().getMainMouseSource().getComponentUnderMouse() != nullptr;
    if (mouseOverOurs && window == nullptr)
        window = std::make_unique<juce::TooltipWindow> (nullptr, DelayMs);
    else if (!mouseOverOurs)
        window.reset();
}
} // namespace x38200_ui
