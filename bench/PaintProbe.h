#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <chrono>

// Painted last, on top of what a benchmark measures: tells when a paint of the window has reached
// the end.
class PaintProbe : public juce::Component
{
public:
    using Clock = std::chrono::steady_clock;

    PaintProbe() { setInterceptsMouseClicks (false, false); }
    void paint (juce::Graphics&) override
    {
        ++paints;
        lastPaint = Clock::now();
    }
    int paints = 0;
    Clock::time_point lastPaint;
};
