// The preset window with ten installed presets (3 000 program items): the time from opening
// it to its first paint, and the time from an import's notification to the repaint of the
// rebuilt tree. Needs an X display (Xvfb will do).
// Targets: under 150 ms each.

#include "ui/presets/PresetWindow.h"
#include "PaintProbe.h"
#include "application/LanguageAndFontSetup.h"
#include "application/LaunchSequence.h"
#include "common/PreferencesData.h"
#include "data/DataCenter.h"
#include "support/DialogTestSupport.h"
#include "support/TestSupport.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;

// The preset's id and name come from `index`. Each program's bytes are zeroed, then begin with a
// name cut to 12 characters. For example, index 3, program 7 gives "P03 Sound 007" (13
// characters), which becomes "P03 Sound 00". memcpy writes no terminator, so the bytes after the
// name stay zero from the memset.
x38200_data::PresetData makePreset (int index)
{
    x38200_data::PresetData preset;
    preset.information.dataID = "BENCH-" + juce::String (index);
    preset.information.name = "Bench preset " + juce::String (index);
    for (int i = 0; i < x38200_data::PresetData::NumPrograms; ++i)
    {
        ::ProgramData raw;
        std::memset (raw.bytes, 0, sizeof (raw.bytes));
        const auto name = juce::String::formatted ("P%02d Sound %03d", index, i).substring (0, 12);
        std::memcpy (raw.bytes, name.toRawUTF8(), (size_t) name.length());
        preset.getProgramData (i).copyFromNativeData (raw);
    }
    return preset;
}
} // namespace

int main()
{
    tarnombi::test::redirectUserFolders();
    // Without a display the benchmark returns 2, before any JUCE initialisation.
    if (!tarnombi::test::hasDisplay())
    {
        std::fprintf (stderr, "needs an X display (DISPLAY)\n");
        return 2;
    }
    juce::ScopedJuceInitialiser_GUI juce;
    x38200_application::initializePlatformSpecifics();
    x38200_application::initializeFontLibrary();
    // The program list height is set before any window is built, so every run opens with the same
    // row height.
    x38200_preferences::PreferencesData::instance().setValue (x38200_preferences::PreferencesProgramListHeight, 25);

    auto& presets = x38200_data::DataCenter::instance().presetLibrary;
    for (int i = 0; i < 10; ++i)
        presets.add (makePreset (i));

    auto& manager = x38200_ui::PresetWindowManager::instance();
    std::vector<double> openTimes, rebuildTimes;
    for (int run = 0; run < 15; ++run)
    {
        // A new 1×1 probe each run, added once the window is open. Its first paint marks the end
        // of a window paint, since it is painted last.
        PaintProbe probe;
        const auto start = Clock::now();
        manager.openPresetWindow();
        auto* content = manager.getWindow()->getContentComponent();
        content->addAndMakeVisible (probe);
        probe.setBounds (0, 0, 1, 1);
        // This waits up to 10 s for that paint; a timeout ends the run with status 1.
        if (!tarnombi::test::runMessageLoopUntil ([&] { return probe.paints > 0; }, 10000))
            return 1;
        // probe.lastPaint is used instead of the current time, so the delay of the message-loop
        // polling is not counted.
        openTimes.push_back (millisecondsBetween (start, probe.lastPaint));

        // An import: the presets are reloaded and the views told.
        const int paintsBefore = probe.paints;
        // The eleventh preset is added before the clock starts, so only the notification and the
        // tree's rebuild and repaint are timed.
        presets.add (makePreset (10));
        const auto importStart = Clock::now();
        data::PresetDataChangeBroadcaster::instance().update();
        if (!tarnombi::test::runMessageLoopUntil ([&] { return probe.paints > paintsBefore; }, 10000))
            return 1;
        rebuildTimes.push_back (millisecondsBetween (importStart, probe.lastPaint));
        // Removing it again makes every run start from the same ten presets.
        presets.remove (10);

        // The probe lives only for this iteration, so it is taken out of the content before the
        // window closes.
        content->removeChildComponent (&probe);
        manager.closePresetWindow();
        // The next run's open must start from a closed window, so this waits until the manager no
        // longer shows it.
        tarnombi::test::runMessageLoopUntilOrExit ([&] { return !manager.isShowingPresetWindow(); },
                                                   "the preset window to close");
    }
    // Only the figures are reported; no target is checked, and the exit status is 0.
    report ("preset window with 10 presets, open to first paint", openTimes);
    report ("tree rebuilt after an import, notification to repaint", rebuildTimes);
    return 0;
}
