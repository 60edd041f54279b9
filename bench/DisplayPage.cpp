// The information page in a window under X (Xvfb): how long switching to the page takes, the
// page built anew up to the end of its first paint, and how long a change of the current
// program takes until the page has repainted. Prints medians over many runs.
// Targets: switching under 30 ms; a program change repainted under 10 ms.
//
//   cmake --build build --target bench_DisplayPage && DISPLAY=:NN build/bench_DisplayPage

#include "data/DataCenter.h"
#include "support/TestSupport.h"
#include "ui/display/ProgramInformationComponent.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;

// Stands in for the right pane: it holds the page and notes when a paint of it has ended.
class PaneHost : public juce::Component
{
public:
    PaneHost()
    {
        setSize (775, 700);
        setOpaque (true);
        addToDesktop (juce::ComponentPeer::windowHasTitleBar);
        setVisible (true);
    }
    ~PaneHost() override { removeFromDesktop(); }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xFFE7D6C0)); }
    void paintOverChildren (juce::Graphics&) override
    {
        lastPaintEnd = Clock::now();
        ++paints;
    }

    Clock::time_point lastPaintEnd;
    int paints = 0;
};

void fillLibraryWithVariedPrograms()
{
    std::mt19937 random (20261212);
    auto& library = x38200_data::DataCenter::instance().libraryData;
    for (int number = 0; number < x38200_data::LibraryData::NumPrograms; ++number)
    {
        ::ProgramData raw = x38200_data::InitProgramData;
        for (int i = 12; i < 316; ++i)
            raw.bytes[i] = (std::uint8_t) (random() & 0xFF);
        raw.bytes[13] = 1; // two timbres, so that every panel draws
        library.getProgramData (number).copyFromNativeData (raw);
    }
}

bool waitForPaint (PaneHost& host, int paintsBefore)
{
    return tarnombi::test::runMessageLoopUntil ([&] { return host.paints > paintsBefore; }, 5000);
}

void report (const char* what, std::vector<double> ms, double target)
{
    std::sort (ms.begin(), ms.end());
    std::printf ("%s: median %.2f ms, min %.2f ms, max %.2f ms over %zu runs (target under %.0f ms)\n", what,
                 ms[ms.size() / 2], ms.front(), ms.back(), ms.size(), target);
}
} // namespace

int main()
{
    tarnombi::test::redirectUserFolders();
    juce::ScopedJuceInitialiser_GUI juce;
    if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
    {
        std::fprintf (stderr, "the benchmark needs an X display (Xvfb)\n");
        return 1;
    }

    fillLibraryWithVariedPrograms();
    auto& current = x38200_data::CurrentProgramData::instance();
    current.setProgramFromProgramList (0);

    PaneHost host;
    tarnombi::test::runMessageLoopUntilOrExit ([&] { return host.isShowing() && host.paints > 0; },
                                               "the page's first paint");
    tarnombi::test::runMessageLoopFor (100);

    // Switching to the page: a fresh page, as the right pane makes it on every switch.
    std::vector<double> switching;
    for (int run = 0; run < 41; ++run)
    {
        const int before = host.paints;
        const auto start = Clock::now();
        auto page = std::make_unique<ProgramInformationComponent> (false);
        host.addAndMakeVisible (*page);
        if (!waitForPaint (host, before))
            return 1;
        if (run > 0) // the first run also loads the pictures into the cache
            switching.push_back (std::chrono::duration<double, std::milli> (host.lastPaintEnd - start).count());
        host.removeChildComponent (page.get());
        page.reset();
        tarnombi::test::runMessageLoopFor (20);
    }

    // A change of the current program, until the page has repainted.
    auto page = std::make_unique<ProgramInformationComponent> (false);
    host.addAndMakeVisible (*page);
    waitForPaint (host, host.paints);
    tarnombi::test::runMessageLoopFor (50);
    std::vector<double> changes;
    for (int run = 1; run <= 100; ++run)
    {
        const int before = host.paints;
        const auto start = Clock::now();
        current.setProgramFromProgramList (run % x38200_data::LibraryData::NumPrograms);
        if (!waitForPaint (host, before))
            return 1;
        changes.push_back (std::chrono::duration<double, std::milli> (host.lastPaintEnd - start).count());
        tarnombi::test::runMessageLoopFor (15);
    }

    report ("switch to the information page, built anew, to its first paint", switching, 30.0);
    report ("current program changed, page repainted", changes, 10.0);
    host.removeChildComponent (page.get());
    page.reset();
    return 0;
}
