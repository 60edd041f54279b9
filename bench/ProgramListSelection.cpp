// Selecting a program until its dump has reached the instrument: a click on a row of the program
// list (a mouse event into the window) until the emulator's acknowledgement of the current-program
// dump arrives over JACK (private server, dummy driver, -p 64). 50 selections of alternating rows.
// Targets: median under 3 ms (two periods of the line), slowest under 8 ms; the click's own work on
// the message thread under 1 ms median and 4 ms at worst (the dump goes out on the transmitter's
// thread, on the line that stays open). The click's processor time on the message thread is given
// beside its wall time: on a busy computer a click can wait for the processor far longer than it
// uses it. BENCH_VERBOSE=1 prints every selection, a slow click with its three mouse events. Then a burst of 50
// selections in a second: the instrument ends with the last one selected, and no selection waits in a queue: each goes
// out at once, or a later one takes its place. Needs an X display (Xvfb) and the built emulator. Usage:
// bench_ProgramListSelection

#include "data/ApplicationUndoManager.h"
#include "data/DataCenter.h"
#include "data/SelectedProgramStatus.h"
#include "midi/MidiCommunicationManager.h"
#include "midi/MidiDeviceManager.h"
#include "midi/SysExMessages.h"
#include "support/DialogTestSupport.h"
#include "support/JackTestServer.h"
#include "support/MidiTestSupport.h"
#include "support/ProgramListTestSupport.h"
#include "support/TestSupport.h"
#include "support/WindowTestSupport.h"

#include "midi/CPXRMidi.h"
#include "midi/MidiCommunicationProcesses.h"
#include "midi/TransferSession.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <ctime>

using namespace tarnombi::test;

namespace
{
// Notes when the instrument's acknowledgement arrives, on the MIDI thread.
class AckWatcher : public CPXRMidiListener
{
public:
    void OnPXRMidiInLongMessageReceived (CPXRMidi*, CPXRMidiMessage& message) override
    {
        const auto info = x38200_midi::MidiMessageAnalyzer (x38200_midi::TarnOMBIFamilyID).analyze (message);
        if (info.type == x38200_midi::DumpAck)
            ackTime = juce::Time::getMillisecondCounterHiRes();
    }

    void OnPXRMidiOutSysExSendComplete (CPXRMidi*, int) override
    {
        sentTime = juce::Time::getMillisecondCounterHiRes();
        ++sent;
    }

    std::atomic<int> sent { 0 };
    std::atomic<double> ackTime { 0.0 };
    std::atomic<double> sentTime { 0.0 };
};

double threadProcessorMs()
{
    timespec t {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return (double) t.tv_sec * 1000.0 + (double) t.tv_nsec / 1e6;
}

bool verbose()
{
    return std::getenv ("BENCH_VERBOSE") != nullptr;
}

// A move onto the row, a press and a release; returns the processor time they took.
double click (juce::Component& component, juce::Point<int> position)
{
    auto* top = component.getTopLevelComponent();
    auto* peer = top->getPeer();
    const auto point = top->getLocalPoint (&component, position).toFloat();
    const auto now = juce::Time::currentTimeMillis();
    const auto mouse = juce::MouseInputSource::InputSourceType::mouse;
    const auto processor = threadProcessorMs();
    const auto t0 = juce::Time::getMillisecondCounterHiRes();
    peer->handleMouseEvent (mouse, point, juce::ModifierKeys(), 1.0f, 0.0f, now);
    const auto t1 = juce::Time::getMillisecondCounterHiRes();
    peer->handleMouseEvent (mouse, point, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), 1.0f, 0.0f,
                            now + 1);
    const auto t2 = juce::Time::getMillisecondCounterHiRes();
    peer->handleMouseEvent (mouse, point, juce::ModifierKeys(), 1.0f, 0.0f, now + 2);
    const auto t3 = juce::Time::getMillisecondCounterHiRes();
    const auto used = threadProcessorMs() - processor;
    if (verbose() && t3 - t0 > 4.0)
        std::printf ("  slow click: move %.3f, press %.3f, release %.3f ms; processor %.3f ms\n", t1 - t0, t2 - t1,
                     t3 - t2, used);
    return used;
}

double percentile (std::vector<double> values, double p)
{
    std::sort (values.begin(), values.end());
    return values[(size_t) std::min ((double) values.size() - 1, p * (double) (values.size() - 1) + 0.5)];
}
} // namespace

int main()
{
    redirectUserFolders();
    juce::ScopedJuceInitialiser_GUI juce;
    if (!hasDisplay())
    {
        std::printf ("No X display: start Xvfb and set DISPLAY\n");
        return 1;
    }
    JackTestServer jack;
    if (!jack.isAvailable())
    {
        std::printf ("No JACK server: %s\n", jack.getProblem().toRawUTF8());
        return 1;
    }
    startLibrarian();
    resetLibrary();

    const juce::String name = "Bench Selection";
    Process emulator;
    if (!startProcess (emulator,
                       { getBuiltProgram ("tarnombi-emulator").getFullPathName(), "--api", "jack", "--name", name }) ||
        !waitForOutput (emulator, "ready"))
    {
        std::printf ("The emulator did not start\n");
        return 1;
    }
    useJackDeviceManager (name);
    useRealTransmitter (true);
    AckWatcher watcher;

    int failures = 0;
    {
        TestHost host;
        host.addToDesktop (0);
        host.setVisible (true);
        runMessageLoopUntilOrExit ([&] { return host.isShowing(); }, "the window to show");
        auto& manager = x38200_midi::MidiCommunicationManager::instance();
        auto& table = host.getTable();

        std::vector<double> toAck, clickTimes, clickProcessor, toSent;
        for (int i = 0; i < 51; ++i)
        {
            runMessageLoopUntilOrExit ([&] { return !manager.isProcessing(); }, "the transfer before to end", 5000);
            const auto row = 2 + (i % 2) * 5 + (i / 2) % 10;
            const auto position = juce::Point<int> (100, table.getRowPosition (row, true).getCentreY());
            watcher.ackTime = 0.0;
            watcher.sentTime = 0.0;
            // The port layer forgets its listeners when a transmission closes the ports.
            midi::MidiDeviceManager::instance().getMidi().RemoveListener (&watcher);
            midi::MidiDeviceManager::instance().getMidi().AddListener (&watcher);
            const auto start = juce::Time::getMillisecondCounterHiRes();
            const auto processor = click (table, position);
            const auto clicked = juce::Time::getMillisecondCounterHiRes();
            const auto deadline = start + 2000.0;
            while (watcher.ackTime == 0.0 && juce::Time::getMillisecondCounterHiRes() < deadline)
                juce::Thread::sleep (0);
            const auto& selectedNow = ui::SelectedProgramStatus::instance().getSelectedProgramNumbers();
            if (watcher.ackTime == 0.0 || selectedNow != std::vector<int> { row })
            {
                std::printf ("selection %d (row %d): %s\n", i, row,
                             selectedNow != std::vector<int> { row } ? "the click selected something else"
                                                                     : "no acknowledgement");
                ++failures;
                continue;
            }
            // The first one also opens the ports for the first time.
            if (i == 0)
                continue;
            if (verbose())
                std::printf ("  selection %d, row %d: click %.3f ms (processor %.3f ms), acknowledged after %.3f ms\n",
                             i, row, clicked - start, processor, watcher.ackTime - start);
            toAck.push_back (watcher.ackTime - start);
            toSent.push_back (watcher.sentTime - start);
            clickTimes.push_back (clicked - start);
            clickProcessor.push_back (processor);
        }
        if (toAck.empty())
        {
            std::printf ("no selection reached the instrument\n");
            return 1;
        }
        std::printf (
            "click to acknowledgement (%d selections): median %.2f ms, slowest %.2f ms (targets < 3 ms, < 8 ms)\n",
            (int) toAck.size(), percentile (toAck, 0.5), percentile (toAck, 1.0));
        std::printf ("  of which until the dump was out: median %.2f ms, slowest %.2f ms\n", percentile (toSent, 0.5),
                     percentile (toSent, 1.0));
        std::printf ("click handling on the message thread: median %.3f ms, slowest %.3f ms (targets < 1 ms, < 4 ms)\n",
                     percentile (clickTimes, 0.5), percentile (clickTimes, 1.0));
        std::printf ("  its processor time on the message thread: median %.3f ms, most %.3f ms\n",
                     percentile (clickProcessor, 0.5), percentile (clickProcessor, 1.0));

        // A burst: 50 selections in a second, then what the instrument holds.
        runMessageLoopUntilOrExit ([&] { return !manager.isProcessing(); }, "the transfer before to end", 5000);
        watcher.sent = 0;
        int lastRow = 0;
        for (int i = 0; i < 50; ++i)
        {
            lastRow = 1 + (i * 7) % 12;
            click (table, { 100, table.getRowPosition (lastRow, true).getCentreY() });
            runMessageLoopFor (20);
        }
        runMessageLoopUntilOrExit ([&] { return !manager.isProcessing(); }, "the transfer before to end", 5000);
        x38200_data::ProgramData held;
        x38200_midi::ReceiveCurrentProgramProcess receive (held);
        midi::TransferSession session (midi::MidiDeviceManager::instance(), receive);
        session.start();
        runMessageLoopUntilOrExit ([&] { return session.hasFinished(); }, "the receive of the current program", 10000);
        const bool last =
            session.isSucceeded() &&
            std::memcmp (held.rawData.bytes,
                         x38200_data::DataCenter::instance().libraryData.getProgramData (lastRow).rawData.bytes,
                         x38200_data::ProgramData::RawDataSize) == 0;
        std::printf ("burst of 50 selections in a second: %d dumps sent; the instrument holds %s\n",
                     watcher.sent.load() - 1, last ? "the last one selected" : "ANOTHER PROGRAM (stale)");
        if (!last)
            ++failures;
        if (failures > 0)
            std::printf ("%d selections got no acknowledgement\n", failures);
    }
    midi::MidiDeviceManager::instance().getMidi().RemoveListener (&watcher);
    useRealTransmitter (false);
    useLoopbackDeviceManager();
    stopProcess (emulator);
    return failures == 0 ? 0 : 1;
}
