// The library document: every replacement of the library, with its history, its edited flag and
// its file, as New, Open, Import and the receives use it.

#include "data/LibraryDocument.h"
#include "data/ApplicationUndoManager.h"
#include "data/DataCenter.h"
#include "data/DataEditStatus.h"
#include "data/UndoActions.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using x38200_data::LibraryDocument;

namespace
{
application::ApplicationUndoManager& undoManager()
{
    return application::ApplicationUndoManager::instance();
}

x38200_data::LibraryData makeLibrary (int seed)
{
    x38200_data::LibraryData made;
    for (int i = 0; i < 300; i += 37)
    {
        auto& program = made.getProgramData (i);
        for (int b = 12; b < 320; ++b)
            program.rawData.bytes[b] = (std::uint8_t) ((seed * 31 + b + i) & 0x7F);
        program.updateMD5();
    }
    made.favoriteData.setFavoriteData (2, 3, seed);
    return made;
}

class Document : public ::testing::Test
{
protected:
    void SetUp() override
    {
        data::DataChangeBroadcaster::instance();
        undoManager().clearUndoHistory();
        LibraryDocument::replace (makeLibrary (1), {});
        LibraryDocument::markSaved (file);
    }

    const juce::File file = juce::File ("/tmp/document-test/opened.tolib");
};
} // namespace

TEST_F (Document, AReplacementWithANameIsOneUndoableStepAndKeepsTheFile)
{
    ASSERT_FALSE (LibraryDocument::isEdited());
    ASSERT_FALSE (undoManager().canUndo());

    LibraryDocument::replace (makeLibrary (2), "ReceiveLibraryData");
    EXPECT_TRUE (LibraryDocument::getLibrary() == makeLibrary (2));
    EXPECT_TRUE (LibraryDocument::isEdited());
    EXPECT_EQ (LibraryDocument::getFile(), file);
    EXPECT_EQ (undoManager().getUndoDescription(), "ReceiveLibraryData");

    // One undo brings back the library that matches the file, and with it the unedited state.
    ASSERT_TRUE (undoManager().undo());
    EXPECT_TRUE (LibraryDocument::getLibrary() == makeLibrary (1));
    EXPECT_FALSE (LibraryDocument::isEdited());
    ASSERT_TRUE (undoManager().redo());
    EXPECT_TRUE (LibraryDocument::isEdited());
}

TEST_F (Document, AReplacementWithoutANameStartsANewHistoryAndIsEditedUntilSaved)
{
    LibraryDocument::replace (makeLibrary (2), "ReceiveLibraryData");
    ASSERT_TRUE (undoManager().canUndo());

    LibraryDocument::replace (makeLibrary (3), {});
    EXPECT_TRUE (LibraryDocument::getLibrary() == makeLibrary (3));
    EXPECT_FALSE (undoManager().canUndo());
    EXPECT_TRUE (LibraryDocument::isEdited()) << "it matches no file until it is marked saved";

    const juce::File other ("/tmp/document-test/other.tolib");
    LibraryDocument::markSaved (other);
    EXPECT_FALSE (LibraryDocument::isEdited());
    EXPECT_EQ (LibraryDocument::getFile(), other);

    // An edit after the save is edited; undoing it comes back to the saved point.
    undoManager().beginNewTransaction ("ClearProgramData");
    undoManager().perform (new x38200_action::InitializeProgramDataAction (0));
    EXPECT_TRUE (LibraryDocument::isEdited());
    ASSERT_TRUE (undoManager().undo());
    EXPECT_FALSE (LibraryDocument::isEdited());

    // New: init programs, no file, nothing to undo, not edited.
    LibraryDocument::startNew();
    x38200_data::LibraryData fresh;
    fresh.initialize();
    EXPECT_TRUE (LibraryDocument::getLibrary() == fresh);
    EXPECT_EQ (LibraryDocument::getFile(), juce::File());
    EXPECT_FALSE (undoManager().canUndo());
    EXPECT_FALSE (LibraryDocument::isEdited());
}
