// The undo manager, the four edit actions and the edited flag, alone and together with
// the file operations that open, save, load and import.

#include "application/FileAccessProcessor.h"
#include "data/ApplicationUndoManager.h"
#include "data/DataCenter.h"
#include "data/DataEditStatus.h"
#include "data/UndoActions.h"
#include "file/LibraryFiles.h"
#include "files/TimbrixFixtures.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using application::ApplicationUndoManager;
using application::DataEditStatus;
using application::LastSavedFileStatus;
using namespace x38200_action;

namespace
{
// Every test reads and writes the one library held by the DataCenter singleton, so SetUp must
// reset it before each test.
x38200_data::LibraryData& library()
{
    return x38200_data::DataCenter::instance().libraryData;
}
ApplicationUndoManager& undoManager()
{
    return ApplicationUndoManager::instance();
}
// Reads the edited flag directly; listeners get the same value only later, through the message
// loop, as NotificationsArriveLaterAndCoalesced shows.
bool isEdited()
{
    return DataEditStatus::instance().isEdited();
}

// Builds a program whose bytes depend on the seed, so different seeds give different programs and
// different md5 values.
x38200_data::ProgramData makeProgram (int seed, const juce::String& programmer = {})
{
    x38200_data::ProgramData program;
    // Only bytes 12 to 319 are filled, and the low byte of seed * 31 + i is stored; for example
    // seed 1 gives byte 12 the value 43. Bytes 0 to 11 keep their defaults.
    for (int i = 12; i < 320; ++i)
        program.rawData.bytes[i] = (std::uint8_t) ((seed * 31 + i) & 0xFF);
    // The md5 is taken before the programmer name is set, so two programs with the same seed share
    // an md5 even when their programmers differ.
    program.updateMD5();
    program.information.programmer = programmer;
    return program;
}

// Program i gets seed * 1000 + i, so every slot differs from every other slot and from the same
// slot in any other seeded library.
x38200_data::LibraryData makeLibrary (int seed)
{
    x38200_data::LibraryData made;
    for (int i = 0; i < 300; ++i)
        made.getProgramData (i) = makeProgram (seed * 1000 + i, "p" + juce::String (i));
    // The favorite at (1, 1) records the seed, so two libraries from different seeds also differ
    // outside their programs.
    made.favoriteData.setFavoriteData (1, 1, seed);
    return made;
}

class Undo : public ::testing::Test
{
protected:
    void SetUp() override
    {
        data::DataChangeBroadcaster::instance(); // listens to the undo manager, as at start-up
        // Limits are applied before the history is cleared, so every test runs under the
        // application's transaction limits; TwentyLibraryReplacementsStayUndoable depends on them.
        undoManager().applyApplicationLimits();
        undoManager().clearUndoHistory();
        library() = x38200_data::LibraryData();
        DataEditStatus::instance().clearEdited();
        LastSavedFileStatus::instance().setSavedFile ({});
        // Each test gets its own temporary folder, so files written by one test do not reach
        // another.
        folder = tarnombi::test::makeTemporaryFolder ("undo");
    }

    // A library file on disk and opened, as the edge cases start.
    void openLibrary (int seed)
    {
        // A name that does not exist yet is chosen on each call, so repeated opens in one test
        // never overwrite a file that was opened earlier.
        const auto file = folder.getNonexistentChildFile ("opened", ".tolib", false);
        ASSERT_EQ (x38200_file::LibraryFileWriter (makeLibrary (seed)).writeToFile (file), 0);
        ASSERT_EQ (x38200_application::FileAccessProcessor().executeFileOpen (file), 0);
    }

    // Groups every given action under one transaction name, so a single undo takes back all of
    // them. The undo manager takes ownership of the raw pointers passed to perform.
    void perform (const juce::String& transaction, std::initializer_list<juce::UndoableAction*> actions)
    {
        undoManager().beginNewTransaction (transaction);
        for (auto* action : actions)
            undoManager().perform (action);
    }

    juce::File folder;
};
} // namespace

TEST_F (Undo, CutThenUndoRestoresTheProgramAndTheUneditedState)
{
    openLibrary (1);
    const auto before = library().getProgramData (5);
    EXPECT_FALSE (isEdited());
    EXPECT_FALSE (undoManager().canUndo());

    // Cut is modelled as initializing the slot, so afterwards the program's md5 matches that of a
    // default ProgramData.
    perform ("CutProgramData", { new InitializeProgramDataAction (5) });
    EXPECT_EQ (library().getProgramData (5).md5, x38200_data::ProgramData().md5);
    EXPECT_TRUE (isEdited());

    // Undo brings the history back to the point reached by the open, so the flag reads as unedited
    // again.
    ASSERT_TRUE (undoManager().undo());
    EXPECT_TRUE (library().getProgramData (5) == before);
    EXPECT_FALSE (isEdited());

    // Redo performs again and marks the library edited again.
    ASSERT_TRUE (undoManager().redo());
    EXPECT_EQ (library().getProgramData (5).md5, x38200_data::ProgramData().md5);
    EXPECT_TRUE (isEdited());
}

TEST_F (Undo, TheFlagTellsWhetherTheHistoryStandsAtTheSavedPoint)
{
    // Each sequence starts from an opened library; after every event the flag is checked, and
    // so is the value the listeners (the window title's mark) receive.
    struct Case
    {
        const char* what;
        // Each pair is an event name and the edited flag expected right after that event.
        std::vector<std::pair<const char*, bool>> events; // event, edited afterwards
    };
    // Trace of "undo back to the save point": cut and paste leave it edited, save clears the flag,
    // a second cut sets it, the first undo returns to the save point (false), the next undo goes
    // past it (true), and redo returns to it (false).
    const std::vector<Case> cases {
        { "open, cut, save, undo", { { "cut", true }, { "save", false }, { "undo", true } } },
        { "undo, redo across the save", { { "cut", true }, { "save", false }, { "undo", true }, { "redo", false } } },
        { "undo back to the save point",
          { { "cut", true },
            { "paste", true },
            { "save", false },
            { "cut", true },
            { "undo", false },
            { "undo", true },
            { "redo", false } } },
        { "back to the opened state",
          { { "cut", true }, { "paste", true }, { "undo", true }, { "undo", false }, { "redo", true } } },
        { "a new edit after undo leaves the saved point behind",
          { { "cut", true }, { "save", false }, { "undo", true }, { "paste", true }, { "undo", true } } },
        { "import, as New", { { "cut", true }, { "import", false }, { "cut", true }, { "undo", false } } },
        { "open after edits", { { "cut", true }, { "open", false }, { "paste", true }, { "undo", false } } },
    };

    // Keeps only the most recent value delivered, so the loop can wait for the value the window
    // title would show.
    struct FlagListener : public application::DataEditStatusListener
    {
        void dataEditStatusChanged (const bool& edited) override { last = edited; }
        bool last = false;
    } listener;
    DataEditStatus::instance().addListener (&listener);

    x38200_application::FileAccessProcessor processor;
    for (const auto& c : cases)
    {
        openLibrary (5);
        // The wait for the message loop is needed because the edited flag reaches listeners
        // asynchronously, not during the open.
        ASSERT_TRUE (tarnombi::test::runMessageLoopUntil ([&] { return !listener.last; }))
            << c.what << ": the opened library reads as unedited";
        int step = 0;
        for (const auto& [event, expected] : c.events)
        {
            const juce::String name (event);
            // Cuts use slot 10 + step and pastes use slot 20 + step, so each event in a sequence
            // changes a program slot no earlier event in that sequence has touched.
            if (name == "cut")
                perform ("CutProgramData", { new InitializeProgramDataAction (10 + step) });
            else if (name == "paste")
                perform ("PasteProgramData", { new SetProgramDataAction (20 + step, makeProgram (step)) });
            else if (name == "save")
                ASSERT_EQ (processor.executeFileSave (folder.getChildFile ("saved.tolib")), 0);
            else if (name == "undo")
                ASSERT_TRUE (undoManager().undo()) << c.what;
            else if (name == "redo")
                ASSERT_TRUE (undoManager().redo()) << c.what;
            else if (name == "import")
            {
                // Replaces the library without a file, as New does.
                using namespace tarnombi::test;
                const auto content = timbrixFile ({ timbrixProgramSet(), timbrixGlobal (10), timbrixBlock ("x", {}) });
                const auto olderFile = folder.getChildFile ("old.X38200_all");
                olderFile.replaceWithData (content.getData(), content.getSize());
                // After an import there is no history and the flag is clean, so in the "import, as
                // New" case a later cut followed by undo returns to unedited.
                ASSERT_EQ (processor.executeImportTimbrixEditorFile (olderFile), 0);
            }
            else if (name == "open")
                openLibrary (6);
            // The flag is checked directly and then again through the listener; the listener check
            // runs the message loop until the delayed notification arrives.
            EXPECT_EQ (isEdited(), expected) << c.what << ", event " << step << " (" << event << ")";
            EXPECT_TRUE (tarnombi::test::runMessageLoopUntil ([&] { return listener.last == expected; }))
                << c.what << ", event " << step << " (" << event << ")";
            ++step;
        }
    }
    DataEditStatus::instance().removeListener (&listener);
}

TEST_F (Undo, UndoingAnEditMadeOnAnEditedLibraryKeepsTheFlag)
{
    openLibrary (3);
    perform ("CutProgramData", { new InitializeProgramDataAction (1) });
    const auto pasted = makeProgram (77, "pasted");
    const auto beforePaste = library().getProgramData (2);
    perform ("PasteProgramData", { new SetProgramDataAction (2, pasted) });
    EXPECT_TRUE (library().getProgramData (2) == pasted);
    EXPECT_EQ (library().getProgramData (2).md5, pasted.md5);

    // The history is still one step past the opened point, because the cut remains, so the library
    // stays edited after this undo.
    ASSERT_TRUE (undoManager().undo());
    EXPECT_TRUE (library().getProgramData (2) == beforePaste);
    EXPECT_TRUE (isEdited());
}

TEST_F (Undo, OneUndoRestoresEveryProgramOfATransaction)
{
    openLibrary (4);
    const auto copy = library();
    perform ("ClearProgramData", { new InitializeProgramDataAction (3), new InitializeProgramDataAction (4),
                                   new InitializeProgramDataAction (200) });
    EXPECT_FALSE (library() == copy);
    ASSERT_TRUE (undoManager().undo());
    EXPECT_TRUE (library() == copy);
    // The open cleared the history and all three clears form one transaction, so after one undo
    // nothing is left to undo.
    EXPECT_FALSE (undoManager().canUndo());
}

TEST_F (Undo, OpenClearsTheHistory)
{
    perform ("CutProgramData", { new InitializeProgramDataAction (0) });
    ASSERT_TRUE (undoManager().canUndo());
    openLibrary (5);
    EXPECT_FALSE (undoManager().canUndo());
    EXPECT_FALSE (isEdited());
}

TEST_F (Undo, TwentyLibraryReplacementsStayUndoable)
{
    // Ten steps (2,147,280 units) are all kept: with at most 20 transactions nothing is dropped.
    for (int i = 0; i < 10; ++i)
        perform ("Receive Library", { new SetLibraryDataAction (makeLibrary (i + 1)) });
    int undone = 0;
    while (undoManager().undo())
        ++undone;
    EXPECT_EQ (undone, 10);
    EXPECT_TRUE (library() == x38200_data::LibraryData());
    EXPECT_FALSE (isEdited());

    // Of twenty-five steps only the twenty newest can be undone.
    undoManager().clearUndoHistory();
    // Step i installs makeLibrary (i + 1), so of twenty-five steps the twenty newest are steps six
    // to twenty-five.
    for (int i = 0; i < 25; ++i)
        perform ("Receive Library", { new SetLibraryDataAction (makeLibrary (i + 1)) });
    undone = 0;
    while (undoManager().undo())
        ++undone;
    EXPECT_EQ (undone, 20);
    // Undoing all twenty remaining steps leaves the state that step five produced, which is
    // makeLibrary (5).
    EXPECT_TRUE (library() == makeLibrary (5)); // the state after the fifth step
}

TEST_F (Undo, ANewEditAfterUndoDropsTheRedo)
{
    perform ("SetFavoriteData", { new SetFavoriteParameterAction (2, 3, 150) });
    ASSERT_TRUE (undoManager().undo());
    ASSERT_TRUE (undoManager().canRedo());
    perform ("SetFavoriteData", { new SetFavoriteParameterAction (2, 4, 151) });
    // A new transaction after an undo throws away the redo branch.
    EXPECT_FALSE (undoManager().canRedo());
}

TEST_F (Undo, FavoriteActionAndSizes)
{
    const auto previous = library().favoriteData.getFavoriteData (4, 7);
    perform ("SwapFavoriteData", { new SetFavoriteParameterAction (4, 7, 299) });
    EXPECT_EQ (library().favoriteData.getFavoriteData (4, 7), 299);
    ASSERT_TRUE (undoManager().undo());
    EXPECT_EQ (library().favoriteData.getFavoriteData (4, 7), previous);

    EXPECT_EQ (InitializeProgramDataAction (0).getSizeInUnits(), 360);
    EXPECT_EQ (SetProgramDataAction (0, {}).getSizeInUnits(), 716);
    // Ten library replacements at this size give the 2,147,280 units mentioned in
    // TwentyLibraryReplacementsStayUndoable.
    EXPECT_EQ (SetLibraryDataAction ({}).getSizeInUnits(), 214728);
    EXPECT_EQ (SetFavoriteParameterAction (0, 0, 0).getSizeInUnits(), 20);
}

TEST_F (Undo, ActionsOnAnInvalidProgramNumberChangeNoProgram)
{
    const auto copy = library();
    perform ("PasteProgramData", { new SetProgramDataAction (300, makeProgram (5)) });
    perform ("CutProgramData", { new InitializeProgramDataAction (-1) });
    EXPECT_TRUE (library() == copy);
    // Out-of-range program numbers such as 300 and -1 change no program, yet each transaction is
    // still recorded and can be undone.
    EXPECT_TRUE (undoManager().undo());
    EXPECT_TRUE (undoManager().undo());
    EXPECT_TRUE (library() == copy);
}

TEST_F (Undo, LoadProgramIsUndoable)
{
    const auto file = folder.getChildFile ("one.toprog");
    const auto loaded = makeProgram (12, "loaded");
    ASSERT_EQ (x38200_file::ProgramFileWriter (loaded).writeToFile (file), 0);
    const auto before = library().getProgramData (12);

    // Loading a program into slot 12 is recorded under the name LoadProgram, so undo restores the
    // earlier program and the unedited state.
    ASSERT_EQ (x38200_application::FileAccessProcessor().executeFileLoadProgram (file, 12), 0);
    EXPECT_TRUE (library().getProgramData (12) == loaded);
    EXPECT_TRUE (isEdited());
    EXPECT_EQ (undoManager().getUndoDescription(), "LoadProgram");
    ASSERT_TRUE (undoManager().undo());
    EXPECT_TRUE (library().getProgramData (12) == before);
    EXPECT_FALSE (isEdited());

    // A file that fails to read changes nothing and records nothing.
    EXPECT_EQ (
        x38200_application::FileAccessProcessor().executeFileLoadProgram (folder.getChildFile ("missing.toprog"), 12),
        6);
    // The history emptied by the undo above stays empty, which shows the failed load recorded
    // nothing.
    EXPECT_FALSE (undoManager().canUndo());
}

TEST_F (Undo, FailedOpenKeepsLibraryFileFlagAndHistory)
{
    openLibrary (6);
    const auto opened = LastSavedFileStatus::instance().getSavedFile();
    perform ("CutProgramData", { new InitializeProgramDataAction (0) });
    const auto copy = library();

    const auto broken = folder.getChildFile ("broken.tolib");
    broken.replaceWithText ("not a library");
    // The broken file gives the same return code as the missing file in LoadProgramIsUndoable, and
    // the library, current file, flag and history all stay as they were.
    EXPECT_EQ (x38200_application::FileAccessProcessor().executeFileOpen (broken), 6);
    EXPECT_TRUE (library() == copy);
    EXPECT_EQ (LastSavedFileStatus::instance().getSavedFile(), opened);
    EXPECT_TRUE (isEdited());
    EXPECT_TRUE (undoManager().canUndo());
}

TEST_F (Undo, FileOperationsSetTheCurrentFileAndTheFlag)
{
    x38200_application::FileAccessProcessor processor;
    perform ("CutProgramData", { new InitializeProgramDataAction (0) });

    // Save: current file and clean flag; a failed save changes neither.
    const auto saved = folder.getChildFile ("saved.tolib");
    ASSERT_EQ (processor.executeFileSave (saved), 0);
    EXPECT_EQ (LastSavedFileStatus::instance().getSavedFile(), saved);
    // This cut after the save makes the library edited again, so the failed save that follows can
    // be seen to leave that flag set.
    perform ("CutProgramData", { new InitializeProgramDataAction (1) });
    EXPECT_EQ (processor.executeFileSave (folder.getChildFile ("no/such/folder.tolib")),
               x38200_file::WriteErrorOpenFile);
    EXPECT_EQ (LastSavedFileStatus::instance().getSavedFile(), saved);
    EXPECT_TRUE (isEdited());

    // Import of an older editor's file: no current file, clean flag, no history.
    const auto olderFile = folder.getChildFile ("old.X38200_all");
    olderFile.replaceWithText ("broken");
    // A file of the wrong type is rejected before anything is replaced, so the earlier history is
    // still there.
    EXPECT_EQ (processor.executeImportTimbrixEditorFile (olderFile), x38200_file::ReadErrorInvalidType);
    EXPECT_TRUE (undoManager().canUndo());

    using namespace tarnombi::test;
    const auto content = timbrixFile ({ timbrixProgramSet(), timbrixGlobal (10), timbrixBlock ("x", {}) });
    olderFile.replaceWithData (content.getData(), content.getSize());
    // A successful import replaces the library as New does: no current file, clean flag, empty
    // history.
    ASSERT_EQ (processor.executeImportTimbrixEditorFile (olderFile), 0);
    EXPECT_FALSE (LastSavedFileStatus::instance().hasSavedFile());
    EXPECT_FALSE (isEdited());
    EXPECT_FALSE (undoManager().canUndo());
    EXPECT_EQ (library().getProgramData (8).information.programmer, "Prog8");
    // The 10 passed to timbrixGlobal comes back as favorite (0, 0).
    EXPECT_EQ (library().favoriteData.getFavoriteData (0, 0), 10);
}

TEST_F (Undo, SaveLibraryAsPresetEmptiesOnlyTheNotes)
{
    library() = makeLibrary (8);
    library().getProgramData (3).information.youTubeLink = "link";
    x38200_data::PresetInformation information;
    information.dataID = "mine";
    information.prefix = "ABCD";
    const auto file = folder.getChildFile ("mine.topreset");
    // Saving as a preset writes a file only; it neither sets the current file nor changes the
    // library in memory.
    ASSERT_EQ (x38200_application::FileAccessProcessor().executeSaveLibraryAsPreset (file, information), 0);

    x38200_data::PresetData preset;
    ASSERT_EQ (x38200_file::PresetFileReader (preset).readFromFile (file), 0);
    EXPECT_TRUE (preset.information == information);
    for (int i = 0; i < 300; ++i)
    {
        // Programmer names are emptied in the preset, while each md5 still matches the library's
        // program, so the program bytes are copied unchanged.
        EXPECT_TRUE (preset.getProgramData (i).information.programmer.isEmpty());
        EXPECT_EQ (preset.getProgramData (i).md5, library().getProgramData (i).md5);
    }
    EXPECT_EQ (library().getProgramData (3).information.programmer, "p3");
    EXPECT_FALSE (LastSavedFileStatus::instance().hasSavedFile());
}

//==============================================================================
namespace
{
// Records every callback from the three notification sources, so a test can count them and check
// their order.
struct EditListener : application::DataEditStatusListener,
                      application::LastSavedFileStatusListener,
                      data::DataChangeObserver
{
    void dataEditStatusChanged (const bool& edited) override { editedCalls.push_back (edited); }
    void lastSavedFileChanged (const juce::File& file) override { files.push_back (file); }
    void dataChanged() override { ++dataChangedCalls; }
    std::vector<bool> editedCalls;
    std::vector<juce::File> files;
    int dataChangedCalls = 0;
};
} // namespace

TEST_F (Undo, NotificationsArriveLaterAndCoalesced)
{
    // Running the loop first lets pending notifications from SetUp arrive before the listener is
    // added.
    tarnombi::test::runMessageLoopFor (20);
    EditListener listener;
    DataEditStatus::instance().addListener (&listener);
    LastSavedFileStatus::instance().addListener (&listener);
    data::DataChangeBroadcaster::instance().addListener (&listener);

    // The flag goes edited, unedited, edited within one turn of the loop; only the final value
    // should be delivered.
    perform ("CutProgramData", { new InitializeProgramDataAction (0) });
    undoManager().undo();
    undoManager().redo();
    LastSavedFileStatus::instance().setSavedFile (folder.getChildFile ("a.tolib"));
    LastSavedFileStatus::instance().setSavedFile (folder.getChildFile ("b.tolib"));
    // Nothing arrives until the message loop runs, because delivery is asynchronous.
    EXPECT_TRUE (listener.editedCalls.empty());
    EXPECT_EQ (listener.dataChangedCalls, 0);

    tarnombi::test::runMessageLoopFor (50);
    // Only one callback arrives carrying the final value true, and only the last of the two files
    // is reported.
    EXPECT_EQ (listener.editedCalls, std::vector<bool> { true });
    ASSERT_EQ (listener.files.size(), 1u);
    EXPECT_EQ (listener.files[0], folder.getChildFile ("b.tolib"));
    EXPECT_EQ (listener.dataChangedCalls, 1);

    // Setting the same values again notifies nobody.
    DataEditStatus::instance().edited();
    LastSavedFileStatus::instance().setSavedFile (folder.getChildFile ("b.tolib"));
    tarnombi::test::runMessageLoopFor (30);
    EXPECT_EQ (listener.editedCalls.size(), 1u);
    EXPECT_EQ (listener.files.size(), 1u);

    DataEditStatus::instance().removeListener (&listener);
    LastSavedFileStatus::instance().removeListener (&listener);
    data::DataChangeBroadcaster::instance().removeListener (&listener);
}
