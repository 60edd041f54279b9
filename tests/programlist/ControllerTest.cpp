// The program list's controller and the favorites page's edits against the live library and
// the application's undo manager.

#include "support/ProgramListTestSupport.h"

#include "data/ApplicationUndoManager.h"
#include "data/DataCenter.h"
#include "data/DataEditStatus.h"
#include "data/SelectedProgramStatus.h"
#include "data/parameter/UserParameter.h"
#include "support/TestSupport.h"
#include "ui/favorites/FavoriteDataDragItem.h"
#include "ui/favorites/FavoriteEdits.h"
#include "ui/programlist/DragComputations.h"
#include "ui/programlist/DragItems.h"
#include "ui/programlist/ProgramListController.h"
#include "ui/programlist/ProgramListItemComponent.h"
#include "ui/programlist/ProgramListView.h"

#include <gtest/gtest.h>

using namespace tarnombi::test;

namespace
{
x38200_data::LibraryData& live()
{
    return x38200_data::DataCenter::instance().libraryData;
}

application::ApplicationUndoManager& undoManager()
{
    return application::ApplicationUndoManager::instance();
}

int favorite (int bank, int slot)
{
    return live().favoriteData.getFavoriteData (bank, slot);
}

// Each test starts the librarian and resets the shared library, so tests do not see one another's
// edits; the controller works directly on the live library.
class ProgramListControllerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        startLibrarian();
        resetLibrary();
    }

    x38200_ui::ProgramListController controller { live() };
};
} // namespace

TEST_F (ProgramListControllerTest, DragInsertMovesProgramsAndFavoritesInOneUndoStep)
{
    live().favoriteData.setFavoriteData (1, 0, 5);
    live().favoriteData.setFavoriteData (1, 1, 2);
    live().favoriteData.setFavoriteData (2, 4, 6);
    live().favoriteData.setFavoriteData (3, 3, 100);
    live().favoriteData.setFavoriteData (4, 4, 700); // names no program (a hand-made file)
    // A copy by value of the arranged library, kept for comparing after the edit and after the
    // undo.
    const auto arranged = live();

    // Moving rows 5 and 6 in front of row 2 gives the order 0, 1, 5, 6, 2, 3, 4, 7, ..., which the
    // checks below trace row by row.
    ui::DragInsertOrder order (300);
    order.orderByDragInsert (2, { 5, 6 });
    controller.executeDragInsert (order.getOrder(), 2);

    EXPECT_EQ (live().getProgramData (2), arranged.getProgramData (5));
    EXPECT_EQ (live().getProgramData (3), arranged.getProgramData (6));
    for (int n = 2; n <= 4; ++n)
        EXPECT_EQ (live().getProgramData (n + 2), arranged.getProgramData (n)) << n;
    EXPECT_EQ (live().getProgramData (7), arranged.getProgramData (7));
    EXPECT_EQ (live().getProgramData (0), arranged.getProgramData (0));
    EXPECT_EQ (favorite (1, 0), 2) << "5 -> 2";
    EXPECT_EQ (favorite (1, 1), 4) << "2 -> 4";
    EXPECT_EQ (favorite (2, 4), 3) << "6 -> 3";
    // Program 100 lies outside the moved block, rows 2 to 6.
    EXPECT_EQ (favorite (3, 3), 100) << "outside the moved block";
    EXPECT_EQ (favorite (4, 4), 0) << "a value that names no program becomes 0";
    EXPECT_TRUE (application::DataEditStatus::instance().isEdited());
    // Five programs change place, then the favorites that follow them: one transaction.
    EXPECT_EQ (undoManager().getCurrentTransactionName(), x38200_ui::ProgramListController::DragInsertTransactionName);
    // The 4 counts the three remapped favorites and the one at 4:4 set to 0; favorite 3:3 does not
    // change, so it adds no action.
    EXPECT_EQ (undoManager().getNumActionsInCurrentTransaction(), 5 + 4);

    // One undo must restore the programs, the favorites and the edited flag, and leave nothing
    // more to undo.
    ASSERT_TRUE (undoManager().undo());
    EXPECT_TRUE (live() == arranged);
    EXPECT_FALSE (undoManager().canUndo());
    EXPECT_FALSE (application::DataEditStatus::instance().isEdited());
}

TEST_F (ProgramListControllerTest, DragInsertOfTenRowsToTheEnd)
{
    const auto arranged = live();
    ui::DragInsertOrder order (300);
    // Moving rows 0 to 9 to the end shifts rows 10 to 299 up by ten, so old row 10 becomes row 0
    // and old rows 0 to 9 fill rows 290 to 299.
    order.orderByDragInsert (300, { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9 });
    controller.executeDragInsert (order.getOrder(), 300);
    EXPECT_EQ (live().getProgramData (0), arranged.getProgramData (10));
    EXPECT_EQ (live().getProgramData (290), arranged.getProgramData (0));
    EXPECT_EQ (live().getProgramData (299), arranged.getProgramData (9));
    // Favorites are checked by the sound they point to rather than by number, since the numbers of
    // all moved programs change.
    for (int bank = 0; bank < 6; ++bank)
        for (int slot = 0; slot < 8; ++slot)
            EXPECT_EQ (live().getProgramData (favorite (bank, slot)),
                       arranged.getProgramData (arranged.favoriteData.getFavoriteData (bank, slot)))
                << "favorite " << bank << ":" << slot << " keeps its sound";
    ASSERT_TRUE (undoManager().undo());
    EXPECT_TRUE (live() == arranged);
}

TEST_F (ProgramListControllerTest, DragCopyAndPresetDropEachUndoAsOneStep)
{
    const auto arranged = live();
    ui::DragCopyTarget copy (300);
    // The target is 298, but three rows do not fit below it in 300 rows, so the block lands on 297
    // to 299, as the checks below show.
    copy.getDragCopyTarget (298, { 10, 11, 12 });
    controller.executeDragCopy (copy.getTargetToSource(), 298);
    EXPECT_EQ (undoManager().getCurrentTransactionName(), x38200_ui::ProgramListController::DragCopyTransactionName);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ (live().getProgramData (297 + i), arranged.getProgramData (10 + i)) << i;
    EXPECT_EQ (live().getProgramData (296), arranged.getProgramData (296));
    EXPECT_EQ (live().getProgramData (10), arranged.getProgramData (10)) << "the sources stay";
    // A copy leaves the sources in place, so no favorite needs to change.
    EXPECT_TRUE (live().favoriteData == arranged.favoriteData);

    // A preset program dropped on row 0.
    auto& presets = x38200_data::DataCenter::instance().presetLibrary;
    x38200_data::PresetData preset;
    // A copy of program 123's 320 bytes with the first byte changed, so the dropped program
    // differs from every library row; updateMD5 makes the checksum match the changed bytes.
    preset.getProgramData (42).copyFromRawData (arranged.getProgramData (123).rawData.bytes, 320);
    preset.getProgramData (42).rawData.bytes[0] = 'Z';
    preset.getProgramData (42).updateMD5();
    presets.add (preset);
    // The preset just added is the last in the library.
    const auto presetIndex = presets.getNumPresetData() - 1;
    const auto afterCopy = live();
    controller.executeDropPreset (0, presetIndex, 42);
    EXPECT_EQ (undoManager().getCurrentTransactionName(), x38200_ui::ProgramListController::DropPresetTransactionName);
    EXPECT_EQ (live().getProgramData (0), preset.getProgramData (42));

    // Undo goes back in reverse order: first the preset drop, then the copy.
    ASSERT_TRUE (undoManager().undo());
    EXPECT_TRUE (live() == afterCopy);
    ASSERT_TRUE (undoManager().undo());
    EXPECT_TRUE (live() == arranged);
    // The preset library is shared, so the added preset is taken out again for later tests.
    presets.remove (presetIndex);
}

TEST_F (ProgramListControllerTest, OneSelectedProgramBecomesCurrentSeveralOrNoneClearIt)
{
    auto& selection = ui::SelectedProgramStatus::instance();
    auto& current = x38200_data::CurrentProgramData::instance();

    // A single selected row makes that program current, from the program list, and sends it to the
    // instrument.
    selection.setSelectedProgramNumbers ({ 7 });
    controller.selectedProgramsChanged();
    EXPECT_EQ (current.getSource(), x38200_data::CurrentProgramData::ProgramList);
    EXPECT_EQ (current.getProgramNumber(), 7);
    EXPECT_EQ (getTransmittedPrograms(), std::vector<juce::String> { live().getProgramData (7).getProgramName() });

    // Cleared here, so the check at the end sees only what the multiple and empty selections sent.
    clearTransmittedPrograms();
    selection.setSelectedProgramNumbers ({ 3, 10 });
    controller.selectedProgramsChanged();
    EXPECT_FALSE (current.isValid());
    selection.setSelectedProgramNumbers ({});
    controller.selectedProgramsChanged();
    EXPECT_FALSE (current.isValid());
    EXPECT_TRUE (getTransmittedPrograms().empty()) << "nothing goes to the instrument without a current program";
}

TEST_F (ProgramListControllerTest, FavoriteDropsSetSwapAndCopy)
{
    using x38200_ui::FavoriteEdits;
    const auto arranged = live();
    const auto fav = [] (int bank, int slot)
    { return x38200_ui::FavoriteDataDragItem (x38200_ui::FavoriteDataDragID, bank, slot); };
    ui::ProgramListDragItem rows (x38200_ui::ProgramListItemDragID);
    for (auto row : { 11, 40, 41 })
        rows.addSelectedProgramNumber (row);

    // Three programs onto bank 2 slot 3: only the first counts.
    EXPECT_TRUE (FavoriteEdits::accepts (rows.getDescription(), 2, 3));
    // With rows 11, 40 and 41 dragged, the slot takes 11.
    EXPECT_TRUE (FavoriteEdits::drop (rows.getDescription(), 2, 3, false));
    EXPECT_EQ (favorite (2, 3), 11);
    EXPECT_EQ (undoManager().getCurrentTransactionName(), FavoriteEdits::SetTransactionName);

    // Slot (1, 0) onto (4, 7) swaps them; with copy (4, 7) takes (1, 0)'s program.
    const auto a = favorite (1, 0), b = favorite (4, 7);
    // Without copy, the two slots trade programs; the undo right after restores both.
    EXPECT_TRUE (FavoriteEdits::drop (fav (1, 0), 4, 7, false));
    EXPECT_EQ (favorite (4, 7), a);
    EXPECT_EQ (favorite (1, 0), b);
    EXPECT_EQ (undoManager().getCurrentTransactionName(), FavoriteEdits::SwapTransactionName);
    ASSERT_TRUE (undoManager().undo());
    EXPECT_EQ (favorite (4, 7), b);
    EXPECT_EQ (favorite (1, 0), a);

    // With copy, the target takes the source's program and the source keeps its own.
    EXPECT_TRUE (FavoriteEdits::drop (fav (1, 0), 4, 7, true));
    EXPECT_EQ (favorite (4, 7), a);
    EXPECT_EQ (favorite (1, 0), a);
    EXPECT_EQ (undoManager().getCurrentTransactionName(), FavoriteEdits::CopyTransactionName);

    // Refused: a slot over itself, foreign descriptions, slots outside the table, rows outside the library.
    EXPECT_FALSE (FavoriteEdits::accepts (fav (4, 7), 4, 7));
    EXPECT_FALSE (FavoriteEdits::drop (fav (4, 7), 4, 7, false));
    // A plain string is refused even though it reads like the favorite item's name.
    EXPECT_FALSE (FavoriteEdits::accepts (juce::var ("FavoriteDataDragItem"), 1, 1));
    // Bank 9 lies outside the favorites table.
    EXPECT_FALSE (FavoriteEdits::drop (fav (9, 0), 1, 1, false));
    EXPECT_FALSE (FavoriteEdits::drop (ui::PresetDataDragItem (x38200_ui::PresetDataDragID, 0, 1), 1, 1, false));
    ui::ProgramListDragItem outside (x38200_ui::ProgramListItemDragID);
    // Row 300 is one past the last of the 300 programs.
    outside.addSelectedProgramNumber (300);
    EXPECT_FALSE (FavoriteEdits::drop (outside.getDescription(), 1, 1, false));
    EXPECT_FALSE (
        FavoriteEdits::drop (ui::ProgramListDragItem (x38200_ui::ProgramListItemDragID).getDescription(), 1, 1, false));

    // Undo step by step back to the start.
    ASSERT_TRUE (undoManager().undo());
    ASSERT_TRUE (undoManager().undo());
    EXPECT_FALSE (undoManager().canUndo());
    EXPECT_TRUE (live() == arranged);
}

TEST_F (ProgramListControllerTest, ViewColumnsAndTexts)
{
    x38200_ui::ProgramListView view (live());
    EXPECT_EQ (view.getNumPrograms(), 300);
    EXPECT_EQ (view.getNumColumns(), 3);
    EXPECT_EQ (view.getColumnName (1), "");
    EXPECT_EQ (view.getColumnName (2), "Program Name");
    EXPECT_EQ (view.getColumnName (3), "Category");
    for (int column = 1; column <= 3; ++column)
    {
        EXPECT_EQ (view.getMinimumColumnWidth (column), 20);
        EXPECT_EQ (view.getColumnPropertyFlags (column),
                   juce::TableHeaderComponent::visible | juce::TableHeaderComponent::resizable);
    }
    // The number column shows the row plus one.
    EXPECT_EQ (view.getCellText (0, 1), "1");
    EXPECT_EQ (view.getCellText (299, 1), "300");
    EXPECT_EQ (view.getCellText (1, 2), live().getProgramData (1).getProgramName());
    // Category texts come from the library that resetLibrary sets up.
    EXPECT_EQ (view.getCellText (1, 3), "Bass");
    EXPECT_EQ (view.getCellText (8, 3), "SE/Voc");

    // The name cell: its count label and tweet button keep their places and stay hidden.
    std::unique_ptr<juce::Component> cell (view.refreshComponentForCell (4, 2, true, nullptr));
    auto* item = dynamic_cast<ProgramListItemComponent*> (cell.get());
    ASSERT_NE (item, nullptr);
    EXPECT_EQ (item->getBounds(), juce::Rectangle<int> (0, 0, 190, 22));
    EXPECT_EQ (item->getProgramName(), live().getProgramData (4).getProgramName());
    EXPECT_EQ (item->getNewTweetsLabel().getBounds(), juce::Rectangle<int> (160, 3, 24, 16));
    EXPECT_EQ (item->getTweetButton().getBounds(), juce::Rectangle<int> (144, 2, 44, 19));
    EXPECT_FALSE (item->getTweetButton().isVisible());
    EXPECT_FALSE (item->getNewTweetsLabel().isVisible());
    EXPECT_FALSE (item->hitTest (100, 10)) << "clicks reach the row";
    // Given the existing name cell back, the view returns that same object.
    EXPECT_EQ (view.refreshComponentForCell (4, 2, false, cell.get()), cell.get()) << "the cell is reused";
    // release hands the cell to the view, because for the category column the view returns nullptr
    // rather than the cell.
    EXPECT_EQ (view.refreshComponentForCell (4, 3, false, cell.release()), nullptr) << "other columns have no cell";
}

TEST_F (ProgramListControllerTest, FavoriteSlotsShowTheirProgramsAndFollowChanges)
{
    live().favoriteData.setFavoriteData (1, 0, 11);
    live().favoriteData.setFavoriteData (5, 7, 700); // a value that names no program (a hand-made file)
    FavoriteEditComponent page;
    // The page and slot bounds are fixed pixel values, checked so the layout does not move.
    EXPECT_EQ (page.getBounds(), juce::Rectangle<int> (0, 0, 770, 560));
    auto* first = page.getSlot (1, 0);
    ASSERT_NE (first, nullptr);
    EXPECT_EQ (first->getName(), "Favorite 1:0");
    EXPECT_EQ (page.getSlot (3, 7)->getName(), "Favorite 3:7");
    EXPECT_EQ (page.getSlot (3, 7)->getBounds(), juce::Rectangle<int> (675, 251, 91, 57));
    EXPECT_EQ (page.getSlot (0, 0), nullptr) << "the category jump bank is not shown";
    // A slot shows its program index plus one in three digits: program 11 shows "012".
    EXPECT_EQ (first->getNumberText(), "012");
    EXPECT_EQ (first->getProgramName(), live().getProgramData (11).getProgramName());
    // 700 lies outside programs 0 to 299, so the slot shows 701 with the name of a default
    // ProgramData.
    EXPECT_EQ (page.getSlot (5, 7)->getNumberText(), "701");
    EXPECT_EQ (page.getSlot (5, 7)->getProgramName(), x38200_data::ProgramData().getProgramName())
        << "the spare program";

    ui::ProgramListDragItem rows (x38200_ui::ProgramListItemDragID);
    rows.addSelectedProgramNumber (40);
    ASSERT_TRUE (x38200_ui::FavoriteEdits::drop (rows.getDescription(), 1, 0, false));
    // The slot updates asynchronously, so the message loop runs until program 40 shows as "041".
    ASSERT_TRUE (runMessageLoopUntil ([&] { return first->getNumberText() == "041"; }));
    EXPECT_EQ (first->getProgramName(), live().getProgramData (40).getProgramName());
    ASSERT_TRUE (undoManager().undo());
    EXPECT_TRUE (runMessageLoopUntil ([&] { return first->getNumberText() == "012"; }));
}

TEST_F (ProgramListControllerTest, RenameIsOneUndoStepAndARefusedNameChangesNothing)
{
    const auto arranged = live();
    undoManager().clearUndoHistory();
    // Refused: a non-ASCII character, and a name of 13 characters, one more than the 12 a program
    // name holds.
    EXPECT_FALSE (controller.executeRename (7, juce::CharPointer_UTF8 ("Caf\xc3\xa9")));
    EXPECT_FALSE (controller.executeRename (7, "Thirteen char"));
    // A refused name adds no undo step and changes nothing.
    EXPECT_FALSE (undoManager().canUndo());
    EXPECT_TRUE (live() == arranged);

    ASSERT_TRUE (controller.executeRename (7, "Night Bells"));
    EXPECT_EQ (undoManager().getCurrentTransactionName(), x38200_ui::ProgramListController::RenameTransactionName);
    // An 11-character name is padded with one space to 12.
    EXPECT_EQ (live().getProgramData (7).getProgramName(), "Night Bells ");
    EXPECT_TRUE (live().favoriteData == arranged.favoriteData);
    ASSERT_TRUE (undoManager().undo());
    EXPECT_TRUE (live() == arranged);
    EXPECT_FALSE (undoManager().canUndo());

    // The same name again is nothing to undo.
    ASSERT_TRUE (controller.executeRename (7, arranged.getProgramData (7).getProgramName().trimEnd()));
    EXPECT_FALSE (undoManager().canUndo());
}

TEST_F (ProgramListControllerTest, SetCategoryIsOneUndoStepOnTheCategoryParameterOnly)
{
    EXPECT_EQ (x38200_ui::ProgramListController::getCategoryNames(),
               juce::StringArray ({ "Synth", "Lead", "Bass", "Brass", "Strings", "Piano", "Key", "SE/Voc", "User" }));
    const auto arranged = live();
    undoManager().clearUndoHistory();
    // Index 9 is one past the nine category names, so it is refused and adds no undo step.
    EXPECT_FALSE (controller.executeSetCategory (3, 9));
    EXPECT_FALSE (undoManager().canUndo());

    // Index 2 is "Bass" in the list above.
    ASSERT_TRUE (controller.executeSetCategory (3, 2));
    EXPECT_EQ (undoManager().getCurrentTransactionName(), x38200_ui::ProgramListController::CategoryTransactionName);
    const auto& changed = live().getProgramData (3);
    EXPECT_EQ (userparameter::GetProgramCategoryString (&changed.rawData), "Bass");
    // Only byte 12, the category, may change.
    for (int i = 0; i < 320; ++i)
        EXPECT_TRUE (i == 12 || changed.rawData.bytes[i] == arranged.getProgramData (3).rawData.bytes[i]) << i;
    // Recomputing the checksum on a copy and finding it equal shows the stored MD5 already matches
    // the changed bytes.
    auto fresh = changed;
    fresh.updateMD5();
    EXPECT_EQ (changed.md5, fresh.md5);
    ASSERT_TRUE (undoManager().undo());
    EXPECT_TRUE (live() == arranged);
}
