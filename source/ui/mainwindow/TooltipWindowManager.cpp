#include "ui/mainwindow/TooltipWindowManager.h"

namespace x38200_ui
{
void TooltipWindowManager::open()
{
    if (window == nullptr)
        window = std::make_unique<juce::TooltipWindow> (nullptr, DelayMs);
}

void TooltipWindowManager::close()
{
    window.reset();
}
} // namespace x38200_ui
