// A drag in the sound editor heard on an instrument at the DIN rate: tarnombi-emulator on a private
// JACK server takes what it receives at 31 250 baud (--baud 31250 --pace-input), so a current
// program dump (374 bytes) is 120 ms on the line and its acknowledgement 2.6 ms. The editor's data
// operation changes the cutoff every 10 ms for 2 s, with the background transmitter on the line.
// Each drag starts at another moment of the line's cycle (a dump sent just before it).
// Printed for each drag:
//   dumps: the dumps the edit buffer took from the first change until it held the final value;
//          target at most 2 s / 120 ms + 2 = 18;
//   final: from the last change until the edit buffer held the final value; target at most one
//          dump time + 20 ms = 140 ms;
//   floor: the least that the line allows for it, once a dump is on its way at the last change:
//          the rest of that dump, its acknowledgement and one more dump on the wire. One dump at a
//          time, each after the acknowledgement of the one before, puts it between 122 ms (the drag
//          ended just as a dump was acknowledged) and 245 ms (it ended just after a dump left):
//          the target holds only for drags that end in the last 20 ms of a dump's way;
//   turnaround: final - floor, what the librarian and the server add between acknowledgement and
//          the next dump.
// Then the time each change takes on the calling thread (the edit, its undo step and the request
// to the transmitter), median and most, with the instrument on the line and with its ports gone
// (200 changes at the same pace): nothing waits for the line.
// Usage: bench_EditorDrag [DRAGS] (6 by default). Build tarnombi-emulator first.

#include "data/ApplicationUndoManager.h"
#include "data/DataCenter.h"
#include "data/ProgramEditor.h"
#include "midi/MidiCommunicationManager.h"
#include "support/EditBufferLink.h"
#include "support/JackTestServer.h"
#include "support/TestSupport.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

using namespace tarnombi::test;

namespace
{
constexpr double baud = 31250.0;
constexpr double dumpMs = 374 * 10 * 1000.0 / baud;
constexpr double ackMs = 8 * 10 * 1000.0 / baud;
const UserParameterID cutoff { 2, 31 };

double now()
{
    return juce::Time::getMillisecondCounterHiRes();
}

bool sameProgram (const ::ProgramData& a, const ::ProgramData& b)
{
    return std::memcmp (a.bytes, b.bytes, sizeof (a.bytes)) == 0;
}

// Runs the message loop (as the window would) until the time has come.
void runUntil (double time)
{
    for (double left = time - now(); left > 0.0; left = time - now())
        juce::MessageManager::getInstance()->runDispatchLoopUntil (juce::jmax (1, (int) left));
}

double percentile (std::vector<double> values, double p)
{
    std::sort (values.begin(), values.end());
    return values[(size_t) std::min ((double) values.size() - 1, p * (double) (values.size() - 1) + 0.5)];
}

struct DragFigures
{
    int changes = 0;
    int dumps = 0;
    double finalMs = 0.0;
    double floorMs = 0.0;
};
} // namespace

int main (int argc, char** argv)
{
    const int drags = argc > 1 ? juce::jmax (1, juce::String (argv[1]).getIntValue()) : 6;
    redirectUserFolders();
    juce::ScopedJuceInitialiser_GUI juce;
    JackTestServer jack;
    if (!jack.isAvailable())
    {
        std::printf ("No JACK server: %s\n", jack.getProblem().toRawUTF8());
        return 1;
    }
    const auto folder = makeTemporaryFolder ("bench-editor-drag");
    const auto log = folder.getChildFile ("emulator.log");
    const juce::String name = "Bench Editor Drag";
    Process emulator;
    if (!startJackEmulator (emulator, name, { "--baud", "31250", "--pace-input", "--log", log.getFullPathName() }))
    {
        std::printf ("The emulator did not start: %s\n", emulator.readOutput().toRawUTF8());
        return 1;
    }
    useJackInstrument (name);

    auto& manager = x38200_midi::MidiCommunicationManager::instance();
    auto& undo = application::ApplicationUndoManager::instance();
    undo.applyApplicationLimits();
    const auto& library = x38200_data::DataCenter::instance().libraryData;
    x38200_data::ProgramEditor editor (undo, [&manager] (const x38200_data::ProgramData& program)
                                       { manager.requestTransmitCurrentProgram (program); });
    EmulatorLogFollower follower (log);

    auto acknowledgements = [&follower]
    {
        const auto lines = follower.getLines();
        return (int) std::count_if (lines.begin(), lines.end(), [] (auto& line) { return line.isAcknowledgement(); });
    };
    auto waitForIdleLine = [&] (int acknowledged)
    {
        runMessageLoopUntilOrExit ([&] { return acknowledgements() >= acknowledged && !manager.isProcessing(); },
                                   "the acknowledgement of the last dump", 10000);
    };

    // The first audition learns the instrument's channel; the drags find it known, as in the
    // window, where the program was sent when it was selected.
    editor.send (library.getProgramData (0));
    waitForIdleLine (1);

    std::printf ("drag at 31 250 baud: a dump %.1f ms on the line, its acknowledgement %.1f ms; a change every 10 ms "
                 "for 2 s\n",
                 dumpMs, ackMs);
    std::printf ("%5s %8s %6s %10s %10s %14s\n", "drag", "changes", "dumps", "final (ms)", "floor (ms)",
                 "turnaround (ms)");
    std::vector<DragFigures> figures;
    std::vector<double> callMs;
    for (int drag = 0; drag < drags; ++drag)
    {
        // A dump of the program as it is, then the drag a little later: each drag ends at another
        // moment of the line's cycle.
        const int acknowledgedBefore = acknowledgements();
        auto other = library.getProgramData (0);
        other.rawData.bytes[12] ^= 1;
        editor.send (other);
        const double start = now() + 1.0 + (dumpMs + ackMs) * drag / drags;
        runUntil (start);

        DragFigures f;
        double lastChange = 0.0;
        editor.beginGesture();
        for (int i = 0; start + i * 10.0 <= start + 2000.0; ++i)
        {
            runUntil (start + i * 10.0);
            const double before = now();
            editor.setParameter (0, cutoff, (std::int16_t) (i % 128));
            lastChange = now();
            callMs.push_back (lastChange - before);
            ++f.changes;
        }
        editor.endGesture();
        const auto final = library.getProgramData (0).rawData;

        // The edit buffer holds the final value once a dump of it has crossed the line.
        const EmulatorLogLine* finalDump = nullptr;
        std::vector<EmulatorLogLine> lines;
        runMessageLoopUntilOrExit (
            [&]
            {
                lines = follower.getLines();
                finalDump = nullptr;
                for (const auto& line : lines)
                    if (line.received && line.time >= lastChange && line.isCurrentProgramDump() &&
                        sameProgram (line.getProgram(), final))
                        return (finalDump = &line) != nullptr;
                return false;
            },
            "the final value in the edit buffer", 10000);
        const EmulatorLogLine* previous = nullptr;
        for (const auto& line : lines)
        {
            if (&line == finalDump)
                break;
            if (line.received && line.isCurrentProgramDump())
            {
                previous = &line;
                if (line.time > start && !sameProgram (line.getProgram(), other.rawData))
                    ++f.dumps;
            }
        }
        ++f.dumps; // the final one
        f.finalMs = finalDump->time - lastChange;
        // The dump before the final one was on its way at the last change (or had just ended):
        // the final one could follow only its acknowledgement.
        f.floorMs = previous != nullptr ? juce::jmax (dumpMs, previous->time + ackMs + dumpMs - lastChange) : dumpMs;
        figures.push_back (f);
        std::printf ("%5d %8d %6d %10.1f %10.1f %14.1f\n", drag + 1, f.changes, f.dumps, f.finalMs, f.floorMs,
                     f.finalMs - f.floorMs);
        waitForIdleLine (acknowledgedBefore + f.dumps + 1);
    }

    auto most = [&] (auto member)
    {
        double m = 0.0;
        for (const auto& f : figures)
            m = juce::jmax (m, (double) (f.*member));
        return m;
    };
    std::printf ("most dumps in a drag: %.0f (target at most %d)\n", most (&DragFigures::dumps),
                 (int) (2000.0 / 120.0) + 2);
    std::printf ("longest final: %.1f ms (target at most %.0f ms); longest floor: %.1f ms\n",
                 most (&DragFigures::finalMs), dumpMs + 20.0, most (&DragFigures::floorMs));
    double turnaround = 0.0;
    for (const auto& f : figures)
        turnaround = juce::jmax (turnaround, f.finalMs - f.floorMs);
    std::printf ("most turnaround: %.1f ms\n", turnaround);

    std::printf ("a change on the calling thread with the instrument on the line: median %.3f ms, most %.3f ms\n",
                 percentile (callMs, 0.5), percentile (callMs, 1.0));

    // The same drag with the instrument's ports gone.
    useJackInstrument ("Bench Unplugged");
    callMs.clear();
    editor.beginGesture();
    for (int i = 0; i < 200; ++i)
    {
        runUntil (now() + 10.0);
        const double before = now();
        editor.setParameter (0, cutoff, (std::int16_t) (i % 128));
        callMs.push_back (now() - before);
    }
    editor.endGesture();
    std::printf ("a change on the calling thread without an instrument: median %.3f ms, most %.3f ms\n",
                 percentile (callMs, 0.5), percentile (callMs, 1.0));

    manager.getTransmitter().waitForThreadToExit (-1);
    stopProcess (emulator);
    return 0;
}
