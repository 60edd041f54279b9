// The sound editor's figures, printed (no targets asserted):
//   open:    the editor opened on a program to the end of its first paint (target under 60 ms).
//   change:  one change of the cutoff as a control makes it: the processor time of the message
//            thread for the model, the undo step, the controls and the panels repainted (targets:
//            median under 1 ms, the most under 4 ms).
//   rebuild: an oscillator type changed, its controls rebuilt and repainted (target under 16 ms).
// The idle figure (the editor open in the librarian, the pointer resting over a knob) is
// bench_MainWindow's: BENCH_EDITOR=1 bench_MainWindow idle. Needs an X display (Xvfb will do).

#include "PaintProbe.h"
#include "application/LaunchSequence.h"
#include "data/ApplicationUndoManager.h"
#include "data/DataCenter.h"
#include "midi/LoopbackBackend.h"
#include "midi/MidiBackend.h"
#include "support/FactoryPreset.h"
#include "support/TestSupport.h"
#include "support/WindowTestSupport.h"
#include "ui/editor/ProgramEditorComponent.h"

#include <ctime>

using namespace tarnombi::test;

namespace
{
using Clock = std::chrono::steady_clock;

double threadProcessorMs()
{
    timespec t {};
    ::clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return (double) t.tv_sec * 1000.0 + (double) t.tv_nsec / 1.0e6;
}

bool parseNothing (const x38200_data::ProgramData&, const UserParameterID&, const juce::String&, std::int16_t&,
                   juce::String&)
{
    return false;
}

std::unique_ptr<x38200_editor::ProgramEditorComponent> openEditor (PaintProbe& probe)
{
    auto editor = std::make_unique<x38200_editor::ProgramEditorComponent> (
        application::ApplicationUndoManager::instance(), [] (const x38200_data::ProgramData&) {}, parseNothing);
    editor->addAndMakeVisible (probe);
    probe.setBounds (0, 0, 1, 1);
    showAsWindow (*editor, "TarnOMBI Editor Bench",
                  { 40, 40, x38200_editor::ProgramEditorComponent::DefaultWidth,
                    x38200_editor::ProgramEditorComponent::DefaultHeight });
    return editor;
}

// Waits until the changes have reached the views and the window has painted them.
void waitForPaint (PaintProbe& probe, int paintsBefore)
{
    probe.repaint();
    runMessageLoopUntilOrExit ([&] { return probe.paints > paintsBefore; }, "the editor repaints", 10000);
    runMessageLoopUntilOrExit ([] { return !data::DataChangeBroadcaster::instance().isUpdatePending(); },
                               "the change reaches the views");
    const int painted = probe.paints;
    probe.repaint();
    runMessageLoopUntilOrExit ([&] { return probe.paints > painted; }, "the panels repaint", 10000);
}
} // namespace

int main()
{
    redirectUserFolders();
    if (!hasDisplay())
    {
        std::fprintf (stderr, "needs an X display (DISPLAY)\n");
        return 2;
    }
    juce::ScopedJuceInitialiser_GUI juce;
    midi::setMidiBackend (std::make_shared<midi::LoopbackBackend>());
    x38200_application::initializePlatformSpecifics();
    x38200_application::initializeApplication();
    x38200_data::CurrentProgramData::setTransmitter ([] (const x38200_data::ProgramData&) {});
    auto& library = x38200_data::DataCenter::instance().libraryData;
    const auto preset = loadFactoryPreset();
    for (int i = 0; i < x38200_data::LibraryData::NumPrograms; ++i)
        library.getProgramData (i) = preset.getProgramData (i);
    x38200_data::CurrentProgramData::instance().setProgramFromProgramList (0);

    std::vector<double> openTimes;
    for (int run = 0; run < 15; ++run)
    {
        PaintProbe probe;
        const auto start = Clock::now();
        auto editor = openEditor (probe);
        runMessageLoopUntilOrExit ([&] { return probe.paints > 0; }, "the editor paints", 10000);
        openTimes.push_back (millisecondsBetween (start, probe.lastPaint));
    }
    report ("open to first paint", openTimes);

    PaintProbe probe;
    auto editor = openEditor (probe);
    editor->showPage (1);
    runMessageLoopUntilOrExit ([&] { return probe.paints > 0; }, "the editor paints", 10000);
    const UserParameterID cutoff { 2, 31 };
    std::vector<double> changeTimes, modelTimes;
    for (int step = 0; step < 200; ++step)
    {
        const int paints = probe.paints;
        const double before = threadProcessorMs();
        editor->changeParameter (cutoff, (std::int16_t) (step % 128));
        modelTimes.push_back (threadProcessorMs() - before);
        waitForPaint (probe, paints);
        changeTimes.push_back (threadProcessorMs() - before);
    }
    report ("one change, processor time of the message thread", changeTimes);
    report ("  of which the model, the undo step and the controls", modelTimes);

    const UserParameterID osc1Type { 2, 12 };
    std::vector<double> rebuildTimes;
    for (int step = 0; step < 60; ++step)
    {
        const int paints = probe.paints;
        const auto start = Clock::now();
        editor->changeParameter (osc1Type, (std::int16_t) (1 + (step * 37) % 126));
        probe.repaint();
        runMessageLoopUntilOrExit ([&] { return probe.paints > paints; }, "the rebuilt controls paint", 10000);
        rebuildTimes.push_back (millisecondsBetween (start, probe.lastPaint));
        waitForPaint (probe, probe.paints);
    }
    report ("type change, controls rebuilt and painted", rebuildTimes);

    {
        // Nothing repaints while nothing happens.
        PaintProbe whole;
        editor->addAndMakeVisible (whole);
        whole.setBounds (editor->getLocalBounds());
        runMessageLoopFor (4000);
        const int before = whole.paints;
        runMessageLoopFor (5000);
        std::printf ("idle: %d paints in 5 s\n", whole.paints - before);
    }
    editor.reset();
    return 0;
}
