// The program list and the favorites page in a window of their own, driven with real X input
// (xdotool) while the test runs the message loop.

#include "support/ProgramListTestSupport.h"
#include "support/WindowTestSupport.h"

#include "support/DialogTestSupport.h"

#include "application/LanguageAndFontSetup.h"
#include "application/LaunchSequence.h"
#include "application/PreferencesDataUpdater.h"
#include "common/CPXRResource.h"
#include "common/CurrentLanguageModel.h"
#include "common/PreferencesData.h"
#include "data/ApplicationUndoManager.h"
#include "data/DataCenter.h"
#include "data/SelectedProgramStatus.h"
#include "support/TestSupport.h"
#include "ui/favorites/FavoriteEdits.h"
#include "ui/programlist/ProgramListItemComponent.h"
#include "ui/programlist/ProgramListLookAndFeel.h"
#include "ui/widgets/FontLibrary.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace tarnombi::test;

namespace
{
// The window title; xdotool searches for it anchored with ^ and $, so only this window matches.
const juce::String hostTitle = "TarnOMBI Program List Test";

// The library that the list edits; tests copy it to compare after drops and after undo.
x38200_data::LibraryData& live()
{
    return x38200_data::DataCenter::instance().libraryData;
}

application::ApplicationUndoManager& undoManager()
{
    return application::ApplicationUndoManager::instance();
}

std::vector<int> selected()
{
    return ui::SelectedProgramStatus::instance().getSelectedProgramNumbers();
}

// xdotool arguments that move the pointer to screen point p.
juce::StringArray at (juce::Point<int> p)
{
    return { "mousemove", juce::String (p.x), juce::String (p.y) };
}

// Joins the parts into one xdotool call, so moves, presses and key events run in the given order
// in a single command.
juce::StringArray join (std::initializer_list<juce::StringArray> parts)
{
    juce::StringArray all;
    for (const auto& part : parts)
        all.addArray (part);
    return all;
}

// The snapshot is of host, so a point in inside's coordinates is converted to host's before the
// pixel is read.
juce::Colour pixel (const juce::Image& image, juce::Component& host, juce::Component& inside, juce::Point<int> p)
{
    const auto q = host.getLocalPoint (&inside, p);
    return image.getPixelAt (q.x, q.y);
}

// Compares red, green and blue within the tolerance and ignores alpha; used where the expected
// colour is an overlay computed here rather than a drawn constant.
bool near (juce::Colour a, juce::Colour b, int tolerance = 3)
{
    return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance &&
           std::abs (a.getBlue() - b.getBlue()) <= tolerance;
}

// Hex text including alpha, so a failing EXPECT_EQ prints both colours readably.
std::string hex (juce::Colour c)
{
    return c.toDisplayString (true).toStdString();
}

class ProgramListWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // These tests drive real X input, so they are skipped when there is no display or no
        // xdotool.
        if (!hasDisplay() || !hasXdotool())
            GTEST_SKIP() << "window tests need an X display and xdotool";
        startLibrarian();
        resetLibrary();
        host = std::make_unique<TestHost>();
        host->setName (hostTitle);
        host->setTopLeftPosition (20, 20);
        // The host is put on the desktop as its own top-level window, so that X input goes to it.
        host->addToDesktop (juce::ComponentPeer::windowAppearsOnTaskbar);
        host->setVisible (true);
        // Mapped and visible to X before any input goes to it.
        ASSERT_TRUE (xdotool ({ "search", "--sync", "--onlyvisible", "--name", "^" + hostTitle + "$" }));
        ASSERT_TRUE (runMessageLoopUntil ([&] { return host->isShowing(); }));
        // The pointer starts away from the list and the slots.
        ASSERT_TRUE (xdotool (at (host->localPointToGlobal (juce::Point<int> (TestHost::ListWidth + 2, 600)))));
    }

    void TearDown() override
    {
        // host is null when SetUp skipped, and then no input is sent. Otherwise the button and the
        // keys that a failed test may have left down are released, so the next test does not start
        // mid-drag or with a modifier held.
        if (host != nullptr)
            xdotool ({ "mouseup", "1", "keyup", "ctrl", "keyup", "shift" });
        host = nullptr;
        // 50 ms of message loop lets the destroyed window's pending messages be handled before the
        // next test.
        runMessageLoopFor (50);
    }

    // Presses on a point, moves a little so that the drag starts, and waits until it has. As on a
    // slot, a motion event can be passed over on a busy computer: the pointer moves on by a pixel
    // now and then, the button still held.
    void startDrag (juce::Point<int> from, juce::DragAndDropContainer& container)
    {
        // Press, then a first move of (6, 3); the moves in the loop go further to pass the drag
        // threshold.
        ASSERT_TRUE (xdotool (join ({ at (from), { "mousedown", "1" } })));
        ASSERT_TRUE (xdotool (at (from + juce::Point<int> (6, 3))));
        bool started = false;
        for (int attempt = 0; attempt < 5 && !started; ++attempt)
        {
            // Each attempt moves one pixel further right, so it is a new position even if an
            // earlier event was passed over; there are five attempts of up to 2 s each.
            ASSERT_TRUE (xdotool (at (from + juce::Point<int> (12 + attempt, 8))));
            started = runMessageLoopUntil ([&] { return container.isDragAndDropActive(); }, 2000);
        }
        ASSERT_TRUE (started) << "no drag started";
    }

    // Moves the dragging pointer onto a slot and waits until the slot shows the drag. A single
    // motion event can be passed over while the framework is busy (a real mouse sends many), so
    // the pointer moves on by a pixel now and then.
    [[nodiscard]] bool dragOntoSlot (int bank, int slot)
    {
        const auto to = host->slotOnScreen (bank, slot);
        auto* target = host->getFavorites().getSlot (bank, slot);
        for (int attempt = 0; attempt < 5; ++attempt)
        {
            // Alternates between 0 and 1 pixel right of the slot point, so each move is a real
            // motion yet stays on the slot.
            if (!xdotool (at (to + juce::Point<int> (attempt % 2, 0))))
                return false;
            if (runMessageLoopUntil ([&] { return target->isDragOver(); }, 2000))
                return true;
        }
        // False after five unanswered moves; callers assert on it.
        return false;
    }

    void drop (bool copy = false)
    {
        // Ctrl goes down before the release and up after it, so the drop sees Ctrl held; a plain
        // drop releases only the button.
        ASSERT_TRUE (xdotool (copy ? juce::StringArray { "keydown", "ctrl", "mouseup", "1", "keyup", "ctrl" }
                                   : juce::StringArray { "mouseup", "1" }));
    }

    [[nodiscard]] bool waitForIdleList()
    {
        // Idle means that neither the list nor the host runs a drag and no data-change update is
        // pending, so checks after a drop see the finished edit.
        const auto idle = runMessageLoopUntil (
            [&]
            {
                return !host->getList().isDragAndDropActive() && !host->isDragAndDropActive() &&
                       !data::DataChangeBroadcaster::instance().isUpdatePending();
            });
        // On timeout the failure prints each condition together with the mouse state, to show
        // which one stayed stuck.
        if (!idle)
            ADD_FAILURE()
                << "list drag " << host->getList().isDragAndDropActive() << ", slot drag "
                << host->isDragAndDropActive() << ", table dragging " << host->getTable().isDragging()
                << ", update pending " << data::DataChangeBroadcaster::instance().isUpdatePending()
                << ", mouse dragging " << juce::Desktop::getInstance().getMainMouseSource().isDragging()
                << ", under mouse "
                << (juce::Desktop::getInstance().getMainMouseSource().getComponentUnderMouse() != nullptr
                        ? typeid (*juce::Desktop::getInstance().getMainMouseSource().getComponentUnderMouse()).name()
                        : "none")
                << ", buttons " << juce::ModifierKeys::getCurrentModifiersRealtime().isAnyMouseButtonDown();
        return idle;
    }

    void click (int row, const juce::String& modifier = {})
    {
        // The pointer moves onto the row first; the modifier is held only around the click.
        auto command = at (host->rowOnScreen (row));
        if (modifier.isNotEmpty())
            command.addArray ({ "keydown", modifier, "click", "1", "keyup", modifier });
        else
            command.addArray ({ "click", "1" });
        ASSERT_TRUE (xdotool (command));
    }

    // The window under test, built in SetUp and destroyed in TearDown.
    std::unique_ptr<TestHost> host;
};
} // namespace

TEST_F (ProgramListWindowTest, ClickShiftClickAndCtrlClickSelectPrograms)
{
    auto& current = x38200_data::CurrentProgramData::instance();
    // A plain click makes row 7 the only selection and the current program, and its name is the
    // last one transmitted.
    click (7);
    ASSERT_TRUE (runMessageLoopUntil ([] { return selected() == std::vector<int> { 7 }; }));
    EXPECT_EQ (current.getProgramNumber(), 7);
    EXPECT_EQ (getTransmittedPrograms().back(), live().getProgramData (7).getProgramName());

    // Shift extends the selection from 7 to 10; with more than one row selected there is no
    // current program.
    click (10, "shift");
    ASSERT_TRUE (runMessageLoopUntil ([] { return selected() == std::vector<int> { 7, 8, 9, 10 }; }));
    EXPECT_FALSE (current.isValid());

    // Ctrl adds row 3, and the selected numbers come back ascending whatever the click order.
    click (3, "ctrl");
    ASSERT_TRUE (runMessageLoopUntil (
        [] {
            return selected() == std::vector<int> { 3, 7, 8, 9, 10 };
        }))
        << "ascending order";

    // A selection made elsewhere (a preset program became current) reaches the list without
    // coming back as a new selection.
    clearTransmittedPrograms();
    // The selection is set from outside the list, which must then select row 42 alone.
    ui::SelectedProgramStatus::instance().setSelectedProgramNumbers ({ 42 });
    ASSERT_TRUE (runMessageLoopUntil (
        [&] { return host->getTable().getSelectedRows().size() == 1 && host->getTable().isRowSelected (42); }));
    EXPECT_FALSE (current.isValid()) << "the list re-selected without telling the controller";
    EXPECT_TRUE (getTransmittedPrograms().empty());
}

TEST_F (ProgramListWindowTest, DraggingTwoRowsToAGapMovesThemAndUndoRestores)
{
    // A copy of the library before the drag, used for the checks after the drop and after undo.
    const auto arranged = live();
    click (5);
    click (6, "shift");
    ASSERT_TRUE (runMessageLoopUntil ([] { return selected() == std::vector<int> { 5, 6 }; }));

    // Starting the drag on row 5 carries both selected rows.
    startDrag (host->rowOnScreen (5), host->getList());
    ASSERT_TRUE (xdotool (at (host->gapOnScreen (2))));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return host->getTable().getInsertPosition() == 2; }));
    // The auto-scroll timer runs while the drag is over the list.
    EXPECT_TRUE (host->getTable().isAutoScrollTimerRunning());

    // The insert bar: two pixels across the top of row 2 in the insert colour.
    const auto shot = host->createComponentSnapshot (host->getLocalBounds(), true, 1.0f);
    saveScreenshot (*host, "programlist-insert-bar");
    auto& table = host->getTable();
    // The top of row 2 in table coordinates: rowTop and rowTop + 1 hold the bar, rowTop + 2 does
    // not.
    const auto rowTop = table.getRowPosition (2, true).getY();
    EXPECT_EQ (hex (pixel (shot, *host, table, { 5, rowTop })), hex (juce::Colour (0xFF730303)));
    EXPECT_EQ (hex (pixel (shot, *host, table, { 5, rowTop + 1 })), hex (juce::Colour (0xFF730303)));
    EXPECT_NE (hex (pixel (shot, *host, table, { 5, rowTop + 2 })), hex (juce::Colour (0xFF730303)));

    drop();
    ASSERT_TRUE (waitForIdleList());
    ASSERT_TRUE (runMessageLoopUntil (
        [] {
            return selected() == std::vector<int> { 2, 3 };
        }))
        << "the moved rows stay selected";
    // These are the same moves as the first DragInsertOrder case: 5 and 6 land at 2 and 3, and the
    // old row 2 is pushed down to 4.
    EXPECT_EQ (live().getProgramData (2), arranged.getProgramData (5));
    EXPECT_EQ (live().getProgramData (3), arranged.getProgramData (6));
    EXPECT_EQ (live().getProgramData (4), arranged.getProgramData (2));
    EXPECT_FALSE (host->getTable().isAutoScrollTimerRunning()) << "the timer stops with the drag";
    // The transaction name identifies the drop; a single undo restores the whole drop and leaves
    // nothing else to undo.
    EXPECT_EQ (undoManager().getCurrentTransactionName(), "DragInsert");

    ASSERT_TRUE (undoManager().undo());
    EXPECT_TRUE (live() == arranged);
    EXPECT_FALSE (undoManager().canUndo());
}

TEST_F (ProgramListWindowTest, DroppingWithCtrlCopiesOverTheRows)
{
    const auto arranged = live();
    click (10);
    click (12, "shift");
    ASSERT_TRUE (runMessageLoopUntil ([] { return selected() == std::vector<int> { 10, 11, 12 }; }));

    startDrag (host->rowOnScreen (10), host->getList());
    const auto target = host->rowOnScreen (20);
    // Ctrl is pressed over the target and the pointer then moves one pixel, so a motion event
    // carries the held Ctrl to the drag.
    ASSERT_TRUE (xdotool (join ({ at (target), { "keydown", "ctrl" }, at (target + juce::Point<int> (1, 0)) })));
    ASSERT_TRUE (runMessageLoopUntil (
        [&] { return host->getTable().getTargetRow() == 20 && ProgramListComponent::isDragCopy(); }));
    const auto shot = host->createComponentSnapshot (host->getLocalBounds(), true, 1.0f);
    saveScreenshot (*host, "programlist-copy-row");
    auto& table = host->getTable();
    const auto rowCentre = table.getRowPosition (20, true).getCentreY();
    // The target row shows the overlay colour drawn over a black row, compared within the
    // tolerance.
    EXPECT_TRUE (near (pixel (shot, *host, table, { 5, rowCentre }),
                       juce::Colours::black.overlaidWith (juce::Colour (0xDD430303))))
        << hex (pixel (shot, *host, table, { 5, rowCentre }));

    ASSERT_TRUE (xdotool ({ "mouseup", "1", "keyup", "ctrl" }));
    ASSERT_TRUE (waitForIdleList());
    // The copies overwrite rows 20 to 22 and become the selection, while the source row 10 keeps
    // its program: a copy replaces rows and inserts none.
    ASSERT_TRUE (runMessageLoopUntil ([] { return selected() == std::vector<int> { 20, 21, 22 }; }));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ (live().getProgramData (20 + i), arranged.getProgramData (10 + i)) << i;
    EXPECT_EQ (live().getProgramData (10), arranged.getProgramData (10));
    EXPECT_EQ (undoManager().getCurrentTransactionName(), "DragCopy");
    ASSERT_TRUE (undoManager().undo());
    EXPECT_TRUE (live() == arranged);
}

TEST_F (ProgramListWindowTest, DraggingIntoTheBottomBandScrollsAndDropsAtTheEnd)
{
    const auto arranged = live();
    click (0);
    ASSERT_TRUE (runMessageLoopUntil ([] { return selected() == std::vector<int> { 0 }; }));
    auto& table = host->getTable();
    startDrag (host->rowOnScreen (0), host->getList());
    // Three pixels above the table's bottom lies inside the bottom auto-scroll band, so the list
    // scrolls down while the pointer holds still.
    ASSERT_TRUE (xdotool (at (table.localPointToGlobal (juce::Point<int> (100, table.getHeight() - 3)))));
    // Up to 30 s to scroll through the whole list; on timeout the scroll state is printed.
    ASSERT_TRUE (runMessageLoopUntil ([&] { return table.getInsertPosition() == 300; }, 30000))
        << "the list did not scroll to its end: insert position " << table.getInsertPosition() << ", speed "
        << table.getScrollSpeed() << ", position " << table.getVerticalPosition() << ", dragging " << table.isDragging()
        << ", timer " << table.isAutoScrollTimerRunning();
    // The speed is still positive because the pointer is still in the band.
    EXPECT_GT (table.getScrollSpeed(), 0.0);

    const auto shot = host->createComponentSnapshot (host->getLocalBounds(), true, 1.0f);
    saveScreenshot (*host, "programlist-insert-at-end");
    // At the end of the list the bar is drawn on the last two pixel rows of row 299.
    const auto lastRow = table.getRowPosition (299, true);
    EXPECT_EQ (hex (pixel (shot, *host, table, { 5, lastRow.getBottom() - 1 })), hex (juce::Colour (0xFF730303)))
        << "the bar lies at the bottom of the last row";
    EXPECT_EQ (hex (pixel (shot, *host, table, { 5, lastRow.getBottom() - 2 })), hex (juce::Colour (0xFF730303)));

    drop();
    ASSERT_TRUE (waitForIdleList());
    ASSERT_TRUE (runMessageLoopUntil ([] { return selected() == std::vector<int> { 299 }; }));
    // The old row 0 is now at 299 and every other row moved up one, so the old row 1 is now at 0.
    EXPECT_EQ (live().getProgramData (299), arranged.getProgramData (0));
    EXPECT_EQ (live().getProgramData (0), arranged.getProgramData (1));
    // Row 0 was clicked and so became current; the current program number moves with it to 299.
    EXPECT_EQ (x38200_data::CurrentProgramData::instance().getProgramNumber(), 299)
        << "the current program follows the moved row";
    ASSERT_TRUE (undoManager().undo());
    EXPECT_TRUE (live() == arranged);
}

TEST_F (ProgramListWindowTest, AListRowDroppedOnAFavoriteSlot)
{
    auto* slot = host->getFavorites().getSlot (2, 3);
    // The slot's old value, used to check the number text after undo.
    const auto before = live().favoriteData.getFavoriteData (2, 3);
    click (11);
    click (12, "shift");
    ASSERT_TRUE (runMessageLoopUntil ([] { return selected() == std::vector<int> { 11, 12 }; }));
    startDrag (host->rowOnScreen (11), host->getList());
    ASSERT_TRUE (dragOntoSlot (2, 3));
    saveScreenshot (*host, "favorites-drop-over-slot");
    drop();
    ASSERT_TRUE (waitForIdleList());
    // "012" is program 11 shown one-based; the wait covers the page redrawing after the data
    // change.
    ASSERT_TRUE (runMessageLoopUntil ([&] { return slot->getNumberText() == "012"; }));
    EXPECT_EQ (slot->getProgramName(), live().getProgramData (11).getProgramName());
    EXPECT_FALSE (slot->isDragOver());
    // Of the dragged 11 and 12, the slot stores only 11.
    EXPECT_EQ (live().favoriteData.getFavoriteData (2, 3), 11) << "only the first dragged program counts";
    EXPECT_EQ (undoManager().getCurrentTransactionName(), "SetFavoriteData");
    saveScreenshot (*host, "favorites-after-drop");

    ASSERT_TRUE (undoManager().undo());
    ASSERT_TRUE (runMessageLoopUntil (
        [&] { return slot->getNumberText() == x38200_ui::FavoriteEdits::getNumberText (before); }));
}

TEST_F (ProgramListWindowTest, SlotOntoSlotSwapsCopiesAndRefusesItself)
{
    auto& favorites = live().favoriteData;
    // The values of both slots before the drags, used to check the swap, the copy and each undo.
    const auto a = favorites.getFavoriteData (1, 0), b = favorites.getFavoriteData (4, 7);
    auto* target = host->getFavorites().getSlot (4, 7);

    // Swap.
    startDrag (host->slotOnScreen (1, 0), *host);
    ASSERT_TRUE (dragOntoSlot (4, 7));
    drop();
    ASSERT_TRUE (waitForIdleList());
    // A plain drop on another slot swaps the two values.
    EXPECT_EQ (favorites.getFavoriteData (4, 7), a);
    EXPECT_EQ (favorites.getFavoriteData (1, 0), b);
    EXPECT_EQ (undoManager().getCurrentTransactionName(), "SwapFavoriteData");
    ASSERT_TRUE (
        runMessageLoopUntil ([&] { return target->getNumberText() == x38200_ui::FavoriteEdits::getNumberText (a); }));
    ASSERT_TRUE (undoManager().undo());
    EXPECT_EQ (favorites.getFavoriteData (4, 7), b);
    EXPECT_EQ (favorites.getFavoriteData (1, 0), a);

    // Copy with Ctrl held at the drop.
    startDrag (host->slotOnScreen (1, 0), *host);
    ASSERT_TRUE (dragOntoSlot (4, 7));
    // A Ctrl drop copies a into the target and leaves the source slot unchanged.
    drop (true);
    ASSERT_TRUE (waitForIdleList());
    EXPECT_EQ (favorites.getFavoriteData (4, 7), a);
    EXPECT_EQ (favorites.getFavoriteData (1, 0), a);
    EXPECT_EQ (undoManager().getCurrentTransactionName(), "CopyFavoriteData");
    ASSERT_TRUE (undoManager().undo());
    EXPECT_EQ (favorites.getFavoriteData (4, 7), b);
    // Both the swap and the copy have been undone, so nothing is left to undo.
    EXPECT_FALSE (undoManager().canUndo());

    // A wobble of less than five pixels after entering the slot starts no drag.
    const auto start = host->slotOnScreen (3, 3);
    const auto outside = host->slotOnScreen (3, 3, { 45, -20 });
    // The pointer comes from outside so the slot sees it enter, then it presses and moves only (2,
    // 2).
    ASSERT_TRUE (
        xdotool (join ({ at (outside), at (start), { "mousedown", "1" }, at (start + juce::Point<int> (2, 2)) })));
    // Waits until the framework has processed the move before checking that no drag started.
    ASSERT_TRUE (runMessageLoopUntil (
        [&]
        {
            return juce::Desktop::getInstance().getMainMouseSource().getScreenPosition().roundToInt() ==
                   start + juce::Point<int> (2, 2);
        }));
    EXPECT_FALSE (host->isDragAndDropActive());
    ASSERT_TRUE (xdotool ({ "mouseup", "1" }));

    // A slot does not take its own drag.
    auto* own = host->getFavorites().getSlot (3, 3);
    // Dragging from slot 3:3 and then moving off by (-10, 5) and back makes the pointer re-enter
    // that slot during its own drag.
    startDrag (start, *host);
    ASSERT_TRUE (xdotool (at (start + juce::Point<int> (-10, 5))));
    ASSERT_TRUE (xdotool (at (start)));
    ASSERT_TRUE (runMessageLoopUntil (
        [&] { return juce::Desktop::getInstance().getMainMouseSource().getScreenPosition().roundToInt() == start; }));
    EXPECT_FALSE (own->isDragOver());
    drop();
    ASSERT_TRUE (waitForIdleList());
    // The drop on its own slot made no change, so there is nothing to undo.
    EXPECT_FALSE (undoManager().canUndo()) << "nothing was changed";
}

TEST_F (ProgramListWindowTest, APresetProgramDroppedOnARow)
{
    const auto& presets = x38200_data::DataCenter::instance().presetLibrary;
    // Preset 0 must exist for its program 42 to be dragged.
    ASSERT_GE (presets.getNumPresetData(), 1) << "the factory preset is loaded at start";
    const auto& presetProgram = presets.getPresetData (0).getProgramData (42);
    const auto arranged = live();
    auto& table = host->getTable();

    auto& source = host->getPresetSource();
    // The drag starts from the centre of the host's preset source.
    startDrag (source.localPointToGlobal (source.getLocalBounds().getCentre()), *host);
    ASSERT_TRUE (xdotool (at (host->rowOnScreen (1))));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return table.getTargetRow() == 1; }));
    // Over the list, the drag is recognised as a preset drag, and it targets row 1 rather than a
    // gap.
    EXPECT_EQ (host->getList().getDragMode(), ProgramListComponent::PresetDrag);
    const auto shot = host->createComponentSnapshot (host->getLocalBounds(), true, 1.0f);
    saveScreenshot (*host, "programlist-preset-over-row");
    EXPECT_TRUE (near (pixel (shot, *host, table, { 5, table.getRowPosition (1, true).getCentreY() }),
                       juce::Colours::black.overlaidWith (juce::Colour (0xDD430303))))
        << "a preset drag marks the row it replaces";

    drop();
    ASSERT_TRUE (waitForIdleList());
    // Row 1 is replaced by the preset's program 42 while row 0 keeps its program: a preset drop
    // replaces a row and inserts none.
    EXPECT_EQ (live().getProgramData (1), presetProgram);
    EXPECT_EQ (live().getProgramData (0), arranged.getProgramData (0));
    EXPECT_EQ (undoManager().getCurrentTransactionName(), "DropPreset");
    ASSERT_TRUE (undoManager().undo());
    EXPECT_TRUE (live() == arranged);
}

// A musician's first session: a library just received from the instrument is rearranged by
// dragging, favorites are assigned and swapped, and everything is undone step by step.
TEST_F (ProgramListWindowTest, RearrangeAssignSwapThenUndoEverything)
{
    // states[0] is the library before any step; one entry is pushed after each undoable step.
    std::vector<x38200_data::LibraryData> states { live() };
    auto& table = host->getTable();

    // The electric piano of row 15 goes to the top.
    click (14);
    startDrag (host->rowOnScreen (14), host->getList());
    // The drop goes into the gap above the first row.
    ASSERT_TRUE (xdotool (at (host->gapOnScreen (0))));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return table.getInsertPosition() == 0; }));
    drop();
    ASSERT_TRUE (waitForIdleList());
    ASSERT_EQ (live().getProgramData (0), states[0].getProgramData (14));
    states.push_back (live());
    saveScreenshot (*host, "session-1-epiano-on-top");

    // Three basses together after row 5.
    click (20);
    click (22, "shift");
    ASSERT_TRUE (runMessageLoopUntil ([] { return selected() == std::vector<int> { 20, 21, 22 }; }));
    // Starting the drag on the middle row, 21, carries the whole selected block.
    startDrag (host->rowOnScreen (21), host->getList());
    ASSERT_TRUE (xdotool (at (host->gapOnScreen (5))));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return table.getInsertPosition() == 5; }));
    drop();
    ASSERT_TRUE (waitForIdleList());
    // The block lands on rows 5 to 7, with states[1]'s row 20 at row 5.
    ASSERT_TRUE (runMessageLoopUntil ([] { return selected() == std::vector<int> { 5, 6, 7 }; }));
    ASSERT_EQ (live().getProgramData (5), states[1].getProgramData (20));
    states.push_back (live());
    saveScreenshot (*host, "session-2-block-moved");

    // The new top program becomes favorite 1 of bank 1.
    click (0);
    startDrag (host->rowOnScreen (0), host->getList());
    ASSERT_TRUE (dragOntoSlot (1, 0));
    drop();
    ASSERT_TRUE (waitForIdleList());
    // Program 0 is assigned to slot 1:0, and the slot then shows "001".
    ASSERT_EQ (live().favoriteData.getFavoriteData (1, 0), 0);
    ASSERT_TRUE (runMessageLoopUntil ([&] { return host->getFavorites().getSlot (1, 0)->getNumberText() == "001"; }));
    states.push_back (live());

    // And swaps places with favorite 2 of bank 2.
    startDrag (host->slotOnScreen (1, 0), *host);
    ASSERT_TRUE (dragOntoSlot (2, 1));
    drop();
    ASSERT_TRUE (waitForIdleList());
    ASSERT_EQ (live().favoriteData.getFavoriteData (2, 1), 0);
    states.push_back (live());
    ASSERT_TRUE (runMessageLoopUntil ([&] { return host->getFavorites().getSlot (2, 1)->getNumberText() == "001"; }));
    saveScreenshot (*host, "session-4-favorites-swapped");

    // Undo, step by step, back to the received library; the page and the list follow.
    for (auto step = (int) states.size() - 1; step > 0; --step)
    {
        ASSERT_TRUE (undoManager().undo()) << step;
        EXPECT_TRUE (live() == states[(size_t) step - 1]) << "after undoing step " << step;
    }
    // The undo history is exhausted back to the received library.
    EXPECT_FALSE (undoManager().canUndo());
    auto* slot = host->getFavorites().getSlot (2, 1);
    EXPECT_TRUE (runMessageLoopUntil (
        [&]
        {
            return slot->getNumberText() ==
                   x38200_ui::FavoriteEdits::getNumberText (states[0].favoriteData.getFavoriteData (2, 1));
        }))
        << slot->getNumberText();
    EXPECT_TRUE (runMessageLoopUntil (
        [&]
        {
            // getCellComponent takes the column first, so this is the name column of row 0, which
            // must show the original top program again.
            auto* item = dynamic_cast<ProgramListItemComponent*> (table.getCellComponent (2, 0));
            return item != nullptr && item->getProgramName() == states[0].getProgramData (0).getProgramName();
        }))
        << "the list shows the received order again";
    saveScreenshot (*host, "session-5-all-undone");
}

//==============================================================================

TEST (ProgramListLooks, EnglishAndJapaneseAtRowHeights20And40)
{
    if (!hasDisplay())
        GTEST_SKIP() << "window tests need an X display";
    startLibrarian();
    resetLibrary();
    // LANG is saved so the interface language can be restored at the end; an unset LANG is kept as
    // empty.
    const auto* savedLang = std::getenv ("LANG");
    const std::string restoreLang = savedLang != nullptr ? savedLang : "";
    auto& preferences = x38200_preferences::PreferencesData::instance();

    struct Look
    {
        const char* lang;
        const char* code;
        const char* nameTitle;
        const char* categoryTitle;
    };
    // Each look gives a locale, a code for the screenshot names and the expected column titles as
    // UTF-8 bytes.
    const Look looks[] = { { "en_US.UTF-8", "en", "Program Name", "Category" },
                           { "ja_JP.UTF-8", "ja",
                             "\xe3\x83\x97\xe3\x83\xad\xe3\x82\xb0\xe3\x83\xa9\xe3\x83\xa0\xe5\x90\x8d",
                             "\xe3\x82\xab\xe3\x83\x86\xe3\x82\xb4\xe3\x83\xaa\xe3\x83\xbc" } };
    for (const auto& look : looks)
    {
        // The interface language is switched before any host is built for this look.
        startInterface (look.lang);
        for (auto height : { 20, 40 })
        {
            // The height is stored, then the updater applies it to the list size.
            preferences.setValue (x38200_preferences::PreferencesProgramListHeight, height);
            x38200_preferences::PreferencesDataUpdater().updateProgramListSize();
            // The selection is set before the host exists; the wait confirms that it reaches the
            // new list.
            ui::SelectedProgramStatus::instance().setSelectedProgramNumbers ({ 3, 4 });
            TestHost host;
            ASSERT_TRUE (runMessageLoopUntil ([] { return !ui::SelectedProgramStatus::instance().isUpdatePending(); }))
                << "the selection reaches the list";
            auto& table = host.getTable();
            auto& header = table.getHeader();
            // Column 1 has no title, and the widths 40, 190 and 80 hold for every language and
            // height.
            EXPECT_EQ (header.getColumnName (1), "");
            EXPECT_EQ (header.getColumnName (2), juce::String::fromUTF8 (look.nameTitle));
            EXPECT_EQ (header.getColumnName (3), juce::String::fromUTF8 (look.categoryTitle));
            EXPECT_EQ (header.getColumnWidth (1), 40);
            EXPECT_EQ (header.getColumnWidth (2), 190);
            EXPECT_EQ (header.getColumnWidth (3), 80);
            EXPECT_EQ (table.getRowHeight(), height);
            // The same 28-pixel header height that the auto-scroll speeds are computed with.
            EXPECT_EQ (table.getHeaderHeight(), 28);
            // The font height is 6/10 of the row height, in integers: 20 gives 12 and 40 gives 24,
            // as getFontSize gives in the settings test.
            EXPECT_EQ ((int) ui::FontLibrary::instance().getFont ("ProgramListName").getHeight(), height * 6 / 10);

            const auto shot = host.createComponentSnapshot (host.getLocalBounds(), true, 1.0f);
            saveScreenshot (host, juce::String ("programlist-") + look.code + "-" + juce::String (height));
            EXPECT_EQ (hex (pixel (shot, host, table, { 2, 3 })), hex (juce::Colour (0xFF440404))) << "header";
            const auto row3 = table.getRowPosition (3, true);
            const auto row6 = table.getRowPosition (6, true);
            // Rows 3 and 4 are selected: row 3's centre shows the selected colour, row 6's centre
            // is black, and its bottom pixel is the row line.
            EXPECT_EQ (hex (pixel (shot, host, table, { 5, row3.getCentreY() })), hex (juce::Colour (0xFF464646)))
                << "selected row";
            EXPECT_EQ (hex (pixel (shot, host, table, { 5, row6.getCentreY() })), hex (juce::Colours::black))
                << "other row";
            EXPECT_EQ (hex (pixel (shot, host, table, { 5, row6.getBottom() - 1 })), hex (juce::Colour (0xFF464646)))
                << "row line";
            // 9 pixels from the right edge and 40 from the bottom lies on the scroll bar's track.
            EXPECT_EQ (hex (pixel (shot, host, table, { table.getWidth() - 9, table.getHeight() - 40 })),
                       hex (juce::Colour (x38200_ui::ProgramListLookAndFeel::ScrollbarTrackColour)))
                << "scroll bar track";
            // The cell of column 2 on row 3, which must show program 3's name.
            auto* item = dynamic_cast<ProgramListItemComponent*> (table.getCellComponent (2, 3));
            ASSERT_NE (item, nullptr);
            EXPECT_EQ (item->getProgramName(), live().getProgramData (3).getProgramName());
            EXPECT_FALSE (item->getTweetButton().isVisible());
            EXPECT_FALSE (item->getNewTweetsLabel().isVisible());
        }
    }

    // A stored height outside 20 to 40 is applied clamped and stays stored as it is.
    for (const auto& [stored, applied] : { std::pair<int, int> { 0, 20 }, { 400, 40 } })
    {
        preferences.setValue (x38200_preferences::PreferencesProgramListHeight, stored);
        x38200_preferences::PreferencesDataUpdater().updateProgramListSize();
        TestHost host;
        EXPECT_EQ (host.getTable().getRowHeight(), applied);
        EXPECT_EQ ((int) ui::FontLibrary::instance().getFont ("ProgramListNumber").getHeight(), applied * 6 / 10);
        EXPECT_EQ (preferences.getIntValue (x38200_preferences::PreferencesProgramListHeight, -1), stored);
    }
    // Row height changes reach a list that is showing.
    TestHost host;
    preferences.setValue (x38200_preferences::PreferencesProgramListHeight, 35);
    x38200_preferences::PreferencesDataUpdater().updateProgramListSize();
    EXPECT_TRUE (runMessageLoopUntil ([&] { return host.getTable().getRowHeight() == 35; }));
    preferences.setValue (x38200_preferences::PreferencesProgramListHeight, 25);
    x38200_preferences::PreferencesDataUpdater().updateProgramListSize();

    // Restores the saved LANG, or English when it was unset.
    startInterface (restoreLang.empty() ? "en_US.UTF-8" : restoreLang.c_str());
}
