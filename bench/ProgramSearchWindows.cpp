// The windows of finding and comparing programs. Needs an X display (Xvfb will do).
// - The preset window's search box over 20 presets of 300 programs: from a new query (a word and
//   a parameter condition) to the tree rebuilt with what matches (target: under 30 ms), and to
//   its repaint.
// - Compare Programs: from the command to the comparison window's first paint (target: under
//   30 ms).

#include "PaintProbe.h"
#include "application/LanguageAndFontSetup.h"
#include "application/LaunchSequence.h"
#include "common/PreferencesData.h"
#include "data/DataCenter.h"
#include "support/DialogTestSupport.h"
#include "support/TestSupport.h"
#include "ui/compare/ProgramComparisonWindow.h"
#include "ui/presets/PresetListComponent.h"
#include "ui/presets/PresetWindow.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;

// Programs that differ in every parameter area, so that conditions meet every kind of value.
x38200_data::PresetData makeVariedPreset (int index)
{
    x38200_data::PresetData preset;
    preset.information.dataID = "BENCH-" + juce::String (index);
    preset.information.name = "Bench preset " + juce::String (index);
    // Each preset index gets its own fixed seed, so every run builds the same 20 presets and the
    // presets differ from one another.
    std::mt19937 random ((unsigned) (20261213 + index));
    for (int number = 0; number < x38200_data::PresetData::NumPrograms; ++number)
    {
        ::ProgramData raw = x38200_data::InitProgramData;
        // Only bytes 12 to 315 are randomised; bytes 0 to 11 keep the init program's values.
        for (int i = 12; i < 316; ++i)
            raw.bytes[i] = (std::uint8_t) (random() & 0xFF);
        preset.getProgramData (number).copyFromNativeData (raw);
    }
    return preset;
}
} // namespace

int main()
{
    tarnombi::test::redirectUserFolders();
    // Exit status 2 sets a missing display apart from a failed measurement, which returns 1.
    if (!tarnombi::test::hasDisplay())
    {
        std::fprintf (stderr, "needs an X display (DISPLAY)\n");
        return 2;
    }
    juce::ScopedJuceInitialiser_GUI juce;
    x38200_application::initializePlatformSpecifics();
    x38200_application::initializeFontLibrary();
    x38200_preferences::PreferencesData::instance().setValue (x38200_preferences::PreferencesProgramListHeight, 25);

    auto& data = x38200_data::DataCenter::instance();
    for (int i = 0; i < 20; ++i)
        data.presetLibrary.add (makeVariedPreset (i));
    // The library takes each program from a different preset in turn: program 41 is program 41 of
    // preset 1 (41 % 20).
    for (int number = 0; number < x38200_data::LibraryData::NumPrograms; ++number)
        data.libraryData.getProgramData (number) =
            data.presetLibrary.getPresetData (number % 20).getProgramData (number);

    // The preset window's search.
    auto& presetWindows = x38200_ui::PresetWindowManager::instance();
    presetWindows.openPresetWindow();
    // The search runs on the preset window's content, so any other content type ends the bench.
    auto* list = dynamic_cast<PresetListComponent*> (presetWindows.getWindow()->getContentComponent());
    if (list == nullptr)
    {
        std::fprintf (stderr, "the preset window has no list\n");
        return 1;
    }
    // In the tree, which every query repaints.
    PaintProbe probe;
    list->addAndMakeVisible (probe);
    // A 1×1 probe 2 px inside the tree's corner is painted whenever the tree's area repaints,
    // which counts paints and stamps lastPaint.
    probe.setBounds (list->getTreeView().getX() + 2, list->getTreeView().getY() + 2, 1, 1);
    // Waiting for the first paint keeps the window's opening paint out of the first query's
    // timing.
    tarnombi::test::runMessageLoopUntilOrExit ([&] { return probe.paints > 0; }, "the preset window's first paint");

    const char* const queries[] = { "\"timbre a voice assign\" = poly", "\"timbre a voice assign\" = mono a",
                                    "osc1type = pulse \"timbre b cutoff\" >= 100" };
    std::vector<double> filterTimes, paintTimes;
    for (int run = 0; run < 30; ++run)
    {
        const int paintsBefore = probe.paints;
        const auto start = Clock::now();
        // run % 3 cycles through the three queries, so each one is timed 10 times out of the 30
        // runs.
        list->setQueryText (queries[run % 3]);
        // Taken as soon as setQueryText returns, so this covers the tree's rebuild but not its
        // repaint.
        const auto filtered = Clock::now();
        // Keeps the probe the topmost child of the list, so a repaint of the tree's corner paints
        // the probe rather than a sibling over it.
        probe.toFront (false);
        if (!tarnombi::test::runMessageLoopUntil ([&] { return probe.paints > paintsBefore; }, 10000))
        {
            std::fprintf (stderr, "the preset window did not repaint\n");
            return 1;
        }
        filterTimes.push_back (millisecondsBetween (start, filtered));
        // The paint time runs to the probe's own stamp, so the loop's polling delay after the
        // paint is not counted.
        paintTimes.push_back (millisecondsBetween (start, probe.lastPaint));
    }
    // Run 29 used the third query (29 % 3 = 2), so this count is that query's.
    std::printf ("shown after the last query: %d of %d programs\n", list->getNumShownPrograms(),
                 20 * x38200_data::PresetData::NumPrograms);
    report ("preset search over 20 x 300 programs, query to tree rebuilt", filterTimes);
    report ("preset search over 20 x 300 programs, query to repaint", paintTimes);
    // The probe lives on main's stack, so it is detached before the window is closed.
    list->removeChildComponent (&probe);
    presetWindows.closePresetWindow();
    // The comparison runs start only once the preset window is gone.
    tarnombi::test::runMessageLoopUntilOrExit ([&] { return !presetWindows.isShowingPresetWindow(); },
                                               "the preset window to close");

    // The comparison window.
    auto& comparisons = x38200_ui::ProgramComparisonWindowManager::instance();
    std::vector<double> openTimes;
    size_t differences = 0;
    for (int run = 0; run < 15; ++run)
    {
        // Each run gets a new probe, so paints > 0 means this window's first paint.
        PaintProbe windowProbe;
        // The clock starts before open, so window construction counts towards the time.
        const auto start = Clock::now();
        // Each run moves both program numbers up by one, so every run compares a different pair.
        comparisons.open ({ -1, run }, { 3, run + 1 });
        auto& comparison = comparisons.getWindow()->getComparison();
        comparison.addAndMakeVisible (windowProbe);
        windowProbe.setBounds (0, 0, 1, 1);
        if (!tarnombi::test::runMessageLoopUntil ([&] { return windowProbe.paints > 0; }, 10000))
        {
            std::fprintf (stderr, "the comparison window did not paint\n");
            return 1;
        }
        openTimes.push_back (millisecondsBetween (start, windowProbe.lastPaint));
        // Only the last run's count is kept and printed.
        differences = comparison.getDifferences().size();
        // The probe leaves the comparison before close, because it is destroyed at the end of this
        // iteration.
        comparison.removeChildComponent (&windowProbe);
        comparisons.close();
    }
    std::printf ("parameters that differ in the last comparison: %zu\n", differences);
    report ("comparison window, open to first paint", openTimes);
    return 0;
}
