// Dragging in the 300-row program list, in a window (needs an X display):
//   each pointer move of a drag over the list (the insert bar moves and the rows it leaves and
//   reaches are painted again): target under 8 ms;
//   dropping rows 1 to 10 after the last row (299 program actions and the favorites that follow,
//   one undo step) until the list has painted the new order: target under 30 ms;
//   the window with the list and the favorites page left idle: processor time per second
//   (target 0 %: nothing wakes while nobody works).
// Usage: bench_ProgramListDrag

#include "data/ApplicationUndoManager.h"
#include "data/DataCenter.h"
#include "data/SelectedProgramStatus.h"
#include "support/DialogTestSupport.h"
#include "support/JackTestServer.h"
#include "support/MidiTestSupport.h"
#include "support/ProgramListTestSupport.h"
#include "support/TestSupport.h"
#include "support/WindowTestSupport.h"

#include "ui/programlist/DragItems.h"

#include <algorithm>
#include <cstdio>
#include <sys/resource.h>

using namespace tarnombi::test;

namespace
{
double percentile (std::vector<double> values, double p)
{
    std::sort (values.begin(), values.end());
    return values[(size_t) std::min ((double) values.size() - 1, p * (double) (values.size() - 1) + 0.5)];
}

double processorSeconds()
{
    rusage usage {};
    ::getrusage (RUSAGE_SELF, &usage);
    return (double) usage.ru_utime.tv_sec + (double) usage.ru_stime.tv_sec +
           ((double) usage.ru_utime.tv_usec + (double) usage.ru_stime.tv_usec) / 1.0e6;
}

juce::var rowsDescription (int first, int count)
{
    ui::ProgramListDragItem item (x38200_ui::ProgramListItemDragID);
    for (int row = first; row < first + count; ++row)
        item.addSelectedProgramNumber (row);
    return item.getDescription();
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
    startLibrarian();
    resetLibrary();

    TestHost host;
    host.addToDesktop (0);
    host.setVisible (true);
    runMessageLoopUntilOrExit ([&] { return host.isShowing(); }, "the window to show");
    runMessageLoopFor (300);
    auto& table = host.getTable();

    // Pointer moves during a drag of two rows, across the middle of the list (no scrolling). Each
    // move is timed with the painting of the rows whose drag marks it changes (the rows the bar
    // leaves and reaches), drawn as the window would draw them.
    {
        const juce::DragAndDropTarget::SourceDetails start (rowsDescription (5, 2), &table, { 100, 200 });
        table.itemDragEnter (start);
        std::vector<double> moves, barMoveTimes;
        const auto top = table.getHeaderHeight() + table.getRowHeight();
        const auto bottom = table.getHeight() - table.getRowHeight();
        int barMoves = 0;
        for (int i = 0; i < 400; ++i)
        {
            const auto y = top + (i * 7) % (bottom - top);
            const juce::DragAndDropTarget::SourceDetails move (start.description, &table, { 100, y });
            const auto before = table.getInsertPosition();
            const auto t0 = juce::Time::getMillisecondCounterHiRes();
            table.itemDragMove (move);
            const auto after = table.getInsertPosition();
            if (after != before)
            {
                ++barMoves;
                const auto area =
                    table.getRowPosition (juce::jmin (before, after, 299), true)
                        .getUnion (table.getRowPosition (juce::jmin (juce::jmax (before, after), 299), true));
                juce::Image image (juce::Image::ARGB, area.getWidth(), area.getHeight(), true);
                juce::Graphics g (image);
                g.setOrigin (-area.getPosition());
                g.reduceClipRegion (area);
                table.paintEntireComponent (g, false);
            }
            moves.push_back (juce::Time::getMillisecondCounterHiRes() - t0);
            if (after != before)
                barMoveTimes.push_back (moves.back());
        }
        table.itemDragExit (start);
        std::printf ("pointer move during a drag (%d moves): median %.3f ms, slowest %.3f ms (target < 8 ms)\n",
                     (int) moves.size(), percentile (moves, 0.5), percentile (moves, 1.0));
        std::printf ("  of them moving the bar (%d): median %.3f ms, slowest %.3f ms\n", barMoves,
                     percentile (barMoveTimes, 0.5), percentile (barMoveTimes, 1.0));
    }

    // Rows 1 to 10 dropped after the last row, until the list has painted.
    {
        auto& undo = application::ApplicationUndoManager::instance();
        std::vector<double> drops;
        for (int run = 0; run < 20; ++run)
        {
            ui::SelectedProgramStatus::instance().setSelectedProgramNumbers ({ 0, 1, 2, 3, 4, 5, 6, 7, 8, 9 });
            table.setVerticalPosition (1.0);
            runMessageLoopFor (20);
            const auto y = table.getRowPosition (299, true).getBottom() - 2;
            const juce::DragAndDropTarget::SourceDetails details (rowsDescription (0, 10), &table, { 100, y });
            table.itemDragEnter (details);
            const auto t0 = juce::Time::getMillisecondCounterHiRes();
            table.itemDropped (details);
            // The list repaints when the library's change reaches it, on the next turn of the loop.
            while (data::DataChangeBroadcaster::instance().isUpdatePending())
                juce::MessageManager::getInstance()->runDispatchLoopUntil (0);
            // Every visible row shows new contents: the whole list is painted, as the window would.
            juce::Image image (juce::Image::ARGB, table.getWidth(), table.getHeight(), true);
            {
                juce::Graphics g (image);
                table.paintEntireComponent (g, false);
            }
            drops.push_back (juce::Time::getMillisecondCounterHiRes() - t0);
            if (!undo.canUndo() || undo.getNumActionsInCurrentTransaction() < 299)
            {
                std::printf ("the drop did not take place (%d actions)\n", undo.getNumActionsInCurrentTransaction());
                return 1;
            }
            undo.undo();
            runMessageLoopFor (20);
        }
        std::printf (
            "dropping 10 rows at the end, until painted (%d drops): median %.2f ms, slowest %.2f ms (target < 30 ms)\n",
            (int) drops.size(), percentile (drops, 0.5), percentile (drops, 1.0));
    }

    // The window left alone, in the message loop as the application runs it (last: the loop is
    // stopped at the end).
    {
        runMessageLoopFor (500);
        const auto cpu0 = processorSeconds();
        const auto t0 = juce::Time::getMillisecondCounterHiRes();
        juce::Timer::callAfterDelay (5000, [] { juce::MessageManager::getInstance()->stopDispatchLoop(); });
        juce::MessageManager::getInstance()->runDispatchLoop();
        const auto seconds = (juce::Time::getMillisecondCounterHiRes() - t0) / 1000.0;
        std::printf (
            "idle window with the list and the favorites page: %.2f %% of a processor over %.1f s (target 0 %%); "
            "auto-scroll timer running: %s\n",
            (processorSeconds() - cpu0) / seconds * 100.0, seconds, table.isAutoScrollTimerRunning() ? "yes" : "no");
    }
    return 0;
}
