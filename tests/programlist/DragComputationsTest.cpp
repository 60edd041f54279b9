// The computations behind the program list's drops and the favorites page, without a window.

#include "ui/programlist/DragComputations.h"
#include "ui/favorites/FavoriteDataDragItem.h"
#include "ui/favorites/FavoriteEdits.h"
#include "ui/programlist/DragItems.h"
#include "ui/programlist/ProgramListRowHeight.h"
#include "ui/programlist/SelectedRowToProgramNumberTable.h"

#include <gtest/gtest.h>

#include <numeric>

using namespace ui;

namespace
{
// Builds 0, 1, ..., n - 1; with n = 300 this is the untouched order of a full list, the reference
// that every reordered list is compared against once it is sorted.
std::vector<int> identity (int n)
{
    std::vector<int> v ((size_t) n);
    std::iota (v.begin(), v.end(), 0);
    return v;
}

// Returns at most the first n entries of v, so a case can list only the start of a 300-entry
// order; an n larger than v yields all of v.
std::vector<int> prefix (const std::vector<int>& v, size_t n)
{
    return { v.begin(), v.begin() + (long) std::min (n, v.size()) };
}
} // namespace

// Each case moves the dragged rows into the gap above row position. In the first case, rows 0 and
// 1 stay above, 5 and 6 follow at rows 2 and 3, and then 2, 3, 4, 7 and the rest come after.
TEST (DragInsertOrder, TableOfDrops)
{
    struct Case
    {
        const char* what;
        int position;
        std::vector<int> dragged;
        std::vector<int> expectedStart; // the first entries of the new order
        // The new rows are where the dragged rows land: the position minus the dragged rows above
        // it. For rows 2 and 8 dropped at 5, only row 2 is above the gap, so they land at 4 and 5.
        std::vector<int> expectedNewRows;
        // This is false when rows are dropped at their own gap, at the gap right after them, or
        // inside their own block, because each of these leaves the list as it was.
        bool changes;
    };
    // The last case cleans up its input. 500 and -1 fall outside 0 to 299 and are dropped, and the
    // second 299 counts once, so only program 299 moves to the top and takes new row 0.
    const Case cases[] = {
        { "rows 5 and 6 before row 2", 2, { 5, 6 }, { 0, 1, 5, 6, 2, 3, 4, 7, 8 }, { 2, 3 }, true },
        { "rows 1 and 2 to position 5", 5, { 1, 2 }, { 0, 3, 4, 1, 2, 5, 6 }, { 3, 4 }, true },
        { "a row dropped at its own gap", 7, { 7 }, { 0, 1, 2, 3, 4, 5, 6, 7, 8 }, { 7 }, false },
        { "a row dropped at the gap after it", 8, { 7 }, { 0, 1, 2, 3, 4, 5, 6, 7, 8 }, { 7 }, false },
        { "two rows dropped inside their own block", 4, { 3, 4 }, { 0, 1, 2, 3, 4, 5 }, { 3, 4 }, false },
        { "rows from both sides of the gap", 5, { 2, 8 }, { 0, 1, 3, 4, 2, 8, 5, 6, 7, 9 }, { 4, 5 }, true },
        { "foreign rows are left out", 0, { 299, 500, -1, 299 }, { 299, 0, 1, 2 }, { 0 }, true },
    };
    for (const auto& c : cases)
    {
        // A fresh 300-row order for each case, so no case sees the move made by an earlier one.
        DragInsertOrder order (300);
        order.orderByDragInsert (c.position, c.dragged);
        EXPECT_EQ (prefix (order.getOrder(), c.expectedStart.size()), c.expectedStart) << c.what;
        EXPECT_EQ (order.getNewRows(), c.expectedNewRows) << c.what;
        EXPECT_EQ (order.changesOrder(), c.changes) << c.what;
        // Sorting must give back 0 to 299: whatever the input, the new order is a permutation,
        // with no program lost or doubled.
        auto sorted = order.getOrder();
        std::sort (sorted.begin(), sorted.end());
        EXPECT_EQ (sorted, identity (300)) << c.what << ": every program once";
    }
}

TEST (DragInsertOrder, ToTheEndAndTheWholeList)
{
    DragInsertOrder toEnd (300);
    // Position 300 is the gap after the last row. Ten rows moved there shift 10 to 299 up to
    // indices 0 to 289, and 0 to 9 take indices 290 to 299.
    toEnd.orderByDragInsert (300, { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9 });
    EXPECT_EQ (toEnd.getOrder()[0], 10);
    EXPECT_EQ (toEnd.getOrder()[289], 299);
    EXPECT_EQ (toEnd.getOrder()[290], 0);
    EXPECT_EQ (toEnd.getOrder()[299], 9);
    EXPECT_EQ (toEnd.getNewRows().front(), 290);
    EXPECT_EQ (toEnd.getNewRows().back(), 299);

    // All 300 rows dragged anywhere: the order stays as it is.
    for (auto position : { 0, 150, 300 })
    {
        DragInsertOrder all (300);
        // With every row dragged there is nothing to move around them, so the order and the new
        // rows stay the identity at any position, and changesOrder is false.
        all.orderByDragInsert (position, identity (300));
        EXPECT_EQ (all.getOrder(), identity (300)) << position;
        EXPECT_FALSE (all.changesOrder()) << position;
        EXPECT_EQ (all.getNewRows(), identity (300)) << position;
    }
}

TEST (DragCopyTarget, TableOfDrops)
{
    struct Case
    {
        const char* what;
        int target;
        std::vector<int> dragged;
        std::map<int, int> expected;
    };
    // The result maps each target row to its source row. The block starts at the target but is
    // pulled back so that it ends by row 299: three rows on 298 would need row 300, so they start
    // at 297 = 300 - 3. Targets off the list (-1, 300) give an empty map.
    const Case cases[] = {
        { "rows 10 to 12 on 298 fill 297 to 299", 298, { 10, 11, 12 }, { { 297, 10 }, { 298, 11 }, { 299, 12 } } },
        { "on row 0", 0, { 10, 11, 12 }, { { 0, 10 }, { 1, 11 }, { 2, 12 } } },
        { "one row on the last", 299, { 5 }, { { 299, 5 } } },
        { "three rows on 299", 299, { 1, 2, 3 }, { { 297, 1 }, { 298, 2 }, { 299, 3 } } },
        { "no row under the pointer", -1, { 1 }, {} },
        { "past the list", 300, { 1 }, {} },
    };
    for (const auto& c : cases)
    {
        DragCopyTarget copy (300);
        copy.getDragCopyTarget (c.target, c.dragged);
        EXPECT_EQ (copy.getTargetToSource(), c.expected) << c.what;
    }

    DragCopyTarget all (300);
    // All 300 rows dropped on 150 are pulled back to start at 0, so every row maps to itself.
    all.getDragCopyTarget (150, identity (300));
    ASSERT_EQ (all.getTargetToSource().size(), 300u);
    EXPECT_EQ (all.getTargetToSource().at (0), 0);
    EXPECT_EQ (all.getTargetToSource().at (299), 299);
}

TEST (DragDescriptions, ProgramListPresetAndFavoriteShapes)
{
    using x38200_ui::FavoriteDataDragID;
    using x38200_ui::PresetDataDragID;
    using x38200_ui::ProgramListItemDragID;
    // The drag IDs are plain strings, carried as the first element of each description.
    EXPECT_EQ (ProgramListItemDragID, "ProgramListDragItem");
    EXPECT_EQ (PresetDataDragID, "PresetDataDragItem");
    EXPECT_EQ (FavoriteDataDragID, "FavoriteDataDragItem");

    // A description built from an ID and two program numbers reads back with the same ID and rows;
    // asking for a row past the last one gives -1.
    ProgramListDragItem made (ProgramListItemDragID);
    made.addSelectedProgramNumber (3);
    made.addSelectedProgramNumber (10);
    const auto description = made.getDescription();
    const ProgramListDragItem read (description);
    EXPECT_TRUE (read.isValid());
    EXPECT_EQ (read.getId(), ProgramListItemDragID);
    EXPECT_EQ (read.getRows(), (std::vector<int> { 3, 10 }));
    EXPECT_EQ (read.getSelectedProgram (1), 10);
    EXPECT_EQ (read.getSelectedProgram (2), -1);

    const PresetDataDragItem preset (PresetDataDragID, 1, 42);
    // The cast hands over the item's description, which the second constructor reads back; the
    // same round trip is done for the favorite below.
    const PresetDataDragItem presetRead ((const juce::var&) preset);
    EXPECT_TRUE (presetRead.valid);
    EXPECT_EQ (presetRead.presetIndex, 1);
    EXPECT_EQ (presetRead.programNumber, 42);

    const x38200_ui::FavoriteDataDragItem favorite (FavoriteDataDragID, 4, 7);
    const x38200_ui::FavoriteDataDragItem favoriteRead ((const juce::var&) favorite);
    EXPECT_TRUE (favoriteRead.valid);
    EXPECT_EQ (favoriteRead.bank, 4);
    EXPECT_EQ (favoriteRead.slot, 7);

    // Wraps the elements in a var array, the shape every drag description has.
    const auto array = [] (std::initializer_list<juce::var> elements)
    { return juce::var (juce::Array<juce::var> (elements)); };
    const auto rows = array ({ 1, 2 });
    struct Case
    {
        const char* what;
        juce::var description;
        bool programList, presetDrag, favoriteDrag;
        bool listShape = false; // readable as program-list rows, whatever the ID
    };
    // isDragItem needs both its own ID and the exact shape. The program list takes an array of
    // whole numbers, and an extra element after it is accepted. The preset takes exactly two whole
    // numbers; text, fractions and a fourth element are refused. The favorite takes the same
    // two-number shape. listShape checks the shape only, so rows under another ID still read.
    const Case cases[] = {
        { "program list", array ({ ProgramListItemDragID, rows }), true, false, false, true },
        { "program list with an extra element", array ({ ProgramListItemDragID, rows, 5 }), true, false, false, true },
        { "program list without rows", array ({ ProgramListItemDragID, array ({}) }), true, false, false, true },
        { "program list, rows not an array", array ({ ProgramListItemDragID, 5 }), false, false, false },
        { "program list, a row that is text", array ({ ProgramListItemDragID, array ({ 1, "2" }) }), false, false,
          false },
        { "program list, one element", array ({ ProgramListItemDragID }), false, false, false },
        { "program list under another ID", array ({ "ProgramListDrag", rows }), false, false, false, true },
        { "preset", array ({ PresetDataDragID, 0, 7 }), false, true, false },
        { "preset with four elements", array ({ PresetDataDragID, 0, 7, 1 }), false, false, false },
        { "preset, index as text", array ({ PresetDataDragID, "0", 7 }), false, false, false },
        { "preset, number as a fraction", array ({ PresetDataDragID, 0, 7.5 }), false, false, false },
        { "preset under the favorite ID", array ({ FavoriteDataDragID, 0, 7 }), false, false, true },
        { "favorite", array ({ FavoriteDataDragID, 2, 3 }), false, false, true },
        { "favorite, ID not text", array ({ 5, 2, 3 }), false, false, false },
        { "favorite with two elements", array ({ FavoriteDataDragID, 2 }), false, false, false },
        { "plain text", juce::var ("ProgramListDragItem"), false, false, false },
        { "nothing", juce::var(), false, false, false },
    };
    for (const auto& c : cases)
    {
        // Each description is checked against all three kinds, each with its own ID, so a
        // description must be accepted by exactly the kind that the case names.
        EXPECT_EQ (ProgramListDragItem::isDragItem (ProgramListItemDragID, c.description), c.programList) << c.what;
        EXPECT_EQ (PresetDataDragItem::isDragItem (PresetDataDragID, c.description), c.presetDrag) << c.what;
        EXPECT_EQ (x38200_ui::FavoriteDataDragItem::isDragItem (FavoriteDataDragID, c.description), c.favoriteDrag)
            << c.what;
        EXPECT_EQ (ProgramListDragItem (c.description).isValid(), c.listShape) << c.what;
    }
}

TEST (DragAutoScroll, SpeedPerPointerBand)
{
    // Header 28, rows 25 (h = 12), table 400 high.
    struct Case
    {
        int y;
        double speed;
    };
    // Top band: from the header's bottom at 28 down to 40 (28 + 12), the speed is -(40 - y)² /
    // 3600; y 34 gives -36/3600 and y 28 gives -144/3600, and it stays there over the header.
    // Bottom: zero up to 388 (400 - 12), 4/3600 at 389, 144/3600 at 399, and 1089/3600 (33²) at
    // 420, with no cap below the table.
    const Case cases[] = {
        { 0, -144.0 / 3600 },                                               // over the header: the full upward speed
        { 27, -144.0 / 3600 }, { 28, -144.0 / 3600 },                       // top of the band under the header
        { 34, -36.0 / 3600 },  { 39, -1.0 / 3600 },    { 40, 0.0 },         // the middle of the list
        { 200, 0.0 },          { 388, 0.0 },           { 389, 4.0 / 3600 }, // the bottom band grows towards the edge
        { 399, 144.0 / 3600 }, { 420, 1089.0 / 3600 }, // below the table while the pointer is still over it
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ (DragAutoScroll::getScrollSpeed (c.y, 28, 25, 400), c.speed) << "y " << c.y;
}

TEST (DragInsertBar, RowAndEdgeOfTheBar)
{
    struct Case
    {
        int position, row;
        bool atBottom;
    };
    // Positions 0 to 299 draw the bar at the top of that row; 300, the gap after the last row,
    // draws it at the bottom of row 299; -1 means no row.
    const Case cases[] = {
        { 0, 0, false }, { 5, 5, false }, { 299, 299, false }, { 300, 299, true }, { -1, -1, false }
    };
    for (const auto& c : cases)
    {
        const auto bar = DragInsertBar::locate (c.position, 300);
        EXPECT_EQ (bar.row, c.row) << c.position;
        EXPECT_EQ (bar.atBottom, c.atBottom) << c.position;
    }
}

TEST (ProgramListSettings, RowHeightClampAndRowTable)
{
    using x38200_ui::ProgramListRowHeight;
    // Stored heights are clamped to 20 to 40, including zero and negative values.
    const std::pair<int, int> heights[] = { { 0, 20 },  { 19, 20 }, { 20, 20 },     { 25, 25 },
                                            { 40, 40 }, { 41, 40 }, { 100000, 40 }, { -5, 20 } };
    for (const auto& [stored, applied] : heights)
        EXPECT_EQ (ProgramListRowHeight::clamp (stored), applied) << stored;
    // The font size is 6/10 of the clamped height: 25 gives 15, 0 clamps to 20 and gives 12, and
    // 500 clamps to 40 and gives 24.
    const std::pair<int, int> fonts[] = { { 20, 12 }, { 25, 15 }, { 30, 18 }, { 35, 21 },
                                          { 40, 24 }, { 0, 12 },  { 500, 24 } };
    for (const auto& [height, size] : fonts)
        EXPECT_EQ (ProgramListRowHeight::getFontSize (height), size) << height;

    // With no table set, rows and program numbers are the same numbers.
    SelectedRowToProgramNumberTable table;
    EXPECT_EQ (table.getProgramNumberFromRow (7), 7);
    EXPECT_EQ (table.getRowFromProgramNumber (299), 299);
    // The table lists the program shown on each row, so row 0 shows program 2; rows past its three
    // entries fall back to the identity, so row 5 is program 5.
    table.setConvertTable ({ 2, 0, 1 });
    EXPECT_EQ (table.getProgramNumberFromRow (0), 2);
    EXPECT_EQ (table.getRowFromProgramNumber (2), 0);
    EXPECT_EQ (table.getProgramNumberFromRow (5), 5);
}

// A search's filter: only the programs found have rows, even when none is found; cleared, the
// rows are the programs again.
TEST (ProgramListSettings, FilteredRowTable)
{
    SelectedRowToProgramNumberTable table;
    EXPECT_FALSE (table.isFiltered());
    EXPECT_EQ (table.getNumRows (300), 300);

    // The filter lists the programs found, in row order, so row 1 is program 17, and row 3, past
    // the three found, gives -1.
    table.setFilter ({ 4, 17, 250 });
    EXPECT_TRUE (table.isFiltered());
    EXPECT_EQ (table.getNumRows (300), 3);
    EXPECT_EQ (table.getProgramNumberFromRow (1), 17);
    EXPECT_EQ (table.getProgramNumberFromRow (3), -1);
    EXPECT_EQ (table.getRowFromProgramNumber (250), 2);
    EXPECT_EQ (table.getRowFromProgramNumber (5), -1) << "a hidden program has no row";

    // An empty filter still filters and leaves zero rows; only clearFilter brings back the full
    // list.
    table.setFilter ({});
    EXPECT_EQ (table.getNumRows (300), 0);
    EXPECT_EQ (table.getRowFromProgramNumber (0), -1);

    table.clearFilter();
    EXPECT_EQ (table.getNumRows (300), 300);
    EXPECT_EQ (table.getRowFromProgramNumber (5), 5);
    EXPECT_EQ (table.getProgramNumberFromRow (17), 17);
}

TEST (FavoritesPage, SlotLayoutNamesAndNumbers)
{
    using x38200_ui::FavoriteEdits;
    // The x positions of slots 0 to 7 across a bank.
    const int xs[] = { 14, 108, 203, 297, 392, 486, 581, 675 };
    for (int slot = 0; slot < 8; ++slot)
        EXPECT_EQ (FavoriteEdits::getSlotX (slot), xs[slot]) << slot;
    // Banks are numbered from 1, and each lies 100 pixels below the previous one, starting at 51.
    for (int bank = 1; bank <= 5; ++bank)
        EXPECT_EQ (FavoriteEdits::getBankY (bank), 51 + 100 * (bank - 1));
    EXPECT_EQ (FavoriteEdits::getSlotName (3, 7), "Favorite 3:7");
    // The number text shows a zero-based program number as one-based and pads it to three digits;
    // 999 gives "1000" rather than being cut to three digits.
    EXPECT_EQ (FavoriteEdits::getNumberText (0), "001");
    EXPECT_EQ (FavoriteEdits::getNumberText (11), "012");
    EXPECT_EQ (FavoriteEdits::getNumberText (299), "300");
    EXPECT_EQ (FavoriteEdits::getNumberText (999), "1000");
}
