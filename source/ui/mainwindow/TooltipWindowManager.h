#pragma once

#include "common/Singleton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace x38200_ui
{
// The one tooltip window of the program: tooltips show after 700 ms.
class TooltipWindowManager : public Singleton<TooltipWindowManager>, public juce::DeletedAtShutdown
{
public:
    static constexpr int DelayMs = 700;

    TooltipWindowManager() = default;
    ~TooltipWindowManager() override = default;

    void open();
    void close();
    juce::TooltipWindow* getWindow() const noexcept { return window.get(); }

private:
    std::unique_ptr<juce::TooltipWindow> window;
};
} // namespace x38200_ui
