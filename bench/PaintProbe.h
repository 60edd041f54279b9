#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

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

// The window benchmarks' figures: the time between two moments, and a series printed as its
// median, minimum and maximum.
inline double millisecondsBetween (PaintProbe::Clock::time_point start, PaintProbe::Clock::time_point end)
{
    return std::chrono::duration<double, std::milli> (end - start).count();
}

inline void report (const char* what, std::vector<double> values)
{
    std::sort (values.begin(), values.end());
    std::printf ("%s: median %.1f ms, min %.1f ms, max %.1f ms over %zu runs\n", what, values[values.size() / 2],
                 values.front(), values.back(), values.size());
    // The figures reach a pipe even if the shut-down that follows fails.
    std::fflush (stdout);
}
