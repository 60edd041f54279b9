// The main window and its commands in this process: the title, the save prompt before
// everything that replaces the library or quits, the file commands with a chooser that hands
// in files, drops, the clipboard and the quit request while a dialog shows.

#include "MainWindowTestSupport.h"
#include "WindowTestSupport.h"

#include "../files/TimbrixFixtures.h"

#include "application/ApplicationMenuManager.h"
#include "application/ApplicationStartupProcess.h"
#include "application/CommandLineProcessor.h"
#include "application/FileAccessProcessor.h"
#include "application/InstrumentCommands.h"
#include "application/LanguageAndFontSetup.h"
#include "application/LaunchSequence.h"
#include "application/MainWindowConnection.h"
#include "common/CPXRClipboard.h"
#include "common/CPXRResource.h"
#include "common/CurrentLanguageModel.h"
#include "common/PreferencesData.h"
#include "data/ApplicationUndoManager.h"
#include "data/DataCenter.h"
#include "data/DataEditStatus.h"
#include "data/SelectedProgramStatus.h"
#include "data/parameter/UserParameter.h"
#include "file/AnyFileReader.h"
#include "file/LibraryBackups.h"
#include "file/LibraryFiles.h"
#include "midi/SysExFile.h"
#include "support/Process.h"
#include "support/TestSupport.h"
#include "support/WindowTestSupport.h"
#include "ui/compare/ProgramComparisonWindow.h"
#include "ui/dialogs/AlertDialog.h"
#include "ui/dialogs/ModalDialogState.h"
#include "ui/display/ProgramInformationComponent.h"
#include "ui/display/ProgramNameDisplayComponent.h"
#include "ui/favorites/FavoriteEditComponent.h"
#include "ui/favorites/FavoriteEdits.h"
#include "ui/mainwindow/DefaultLookAndFeel.h"
#include "ui/mainwindow/MainAppWindow.h"
#include "ui/mainwindow/RightPanePageModel.h"
#include "ui/mainwindow/TooltipWindowManager.h"
#include "ui/programlist/ProgramListPane.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace tarnombi::test;
using namespace x38200_menu;

namespace tarnombi::test
{
// Builds a 320-byte program from a seed. The first 12 bytes hold the name "SEED n", padded with
// spaces, and the rest hold a pattern of the seed. So two calls compare equal only for the same
// seed, which lets each test tell which program landed where. Example: for seed 42 the name is
// "SEED 42" plus five spaces, and byte 12 is (36 + 714) & 0x7F = 750 − 640 = 110.
x38200_data::ProgramData makeProgram (int seed)
{
    x38200_data::ProgramData program;
    // Appending twelve spaces and then cutting to 12 gives exactly 12 characters for any seed.
    // Seed 7 gives "SEED 7" plus six spaces, and seed 1000 gives "SEED 1000" plus three spaces.
    const auto name = ("SEED " + juce::String (seed) + "            ").substring (0, 12);
    for (int i = 0; i < 12; ++i)
        program.rawData.bytes[i] = (std::uint8_t) name[i];
    for (int i = 12; i < 320; ++i)
        program.rawData.bytes[i] = (std::uint8_t) ((i * 3 + seed * 17) & 0x7F);
    // The stored md5 is recomputed after the raw bytes are written. Checks such as the backup test
    // compare md5 values, so a stale digest would make equal programs look different.
    program.updateMD5();
    return program;
}
} // namespace tarnombi::test

namespace
{
// These accessors reach application-wide singletons, and every test shares them. That is why SetUp
// resets the library, the undo history, the edit flag and the saved file before each case.
auto& library()
{
    return x38200_data::DataCenter::instance().libraryData;
}
auto& undoManager()
{
    return application::ApplicationUndoManager::instance();
}
auto& editStatus()
{
    return application::DataEditStatus::instance();
}
auto& savedFile()
{
    return application::LastSavedFileStatus::instance();
}
auto& commandManager()
{
    return ApplicationMenuManager::instance().getCommandManager();
}

// Builds a file in the older editor's format from the fixture helpers: a global block, a block
// named "Unknown" holding 77 zero-filled bytes, and a program set. Both the title test and the
// import test read it.
juce::MemoryBlock olderEditorFile()
{
    return timbrixFile (
        { timbrixGlobal (100), timbrixBlock ("Unknown", juce::MemoryBlock (77, true)), timbrixProgramSet() });
}

// True only when DISPLAY is set and not empty. Whether an X server really answers there is not
// checked.
bool haveDisplay()
{
    return juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isNotEmpty();
}

// Passing false to invokeDirectly runs the command before this returns, rather than posting it.
// Assertions right after an invoke therefore see the command's direct effects.
void invoke (int commandID)
{
    commandManager().invokeDirectly (commandID, false);
}

// After changing the selection, the message loop runs for 10 ms so that anything reacting to the
// change is updated before the next command is invoked.
void select (std::vector<int> numbers)
{
    // Setting an empty vector clears the selection; several tests rely on that to make commands
    // that need a selection do nothing.
    ui::SelectedProgramStatus::instance().setSelectedProgramNumbers (numbers);
    runMessageLoopFor (10);
}

x38200_menu::ApplicationMenuCommands& commands()
{
    return ApplicationMenuManager::instance().getCommands();
}

// Writes a freshly initialized library whose program 0 is makeProgram (seed). Later checks
// recognise that this file was loaded by comparing program 0 with makeProgram (seed). A failed
// write is reported with EXPECT, and the file is returned either way.
juce::File writeLibraryFile (const juce::File& file, int seed)
{
    x38200_data::LibraryData other;
    other.initialize();
    other.getProgramData (0) = makeProgram (seed);
    EXPECT_EQ (x38200_file::LibraryFileWriter (other).writeToFile (file), 0);
    return file;
}

} // namespace

// Fixture for every test here. It resets the shared singletons, scripts the file chooser, counts
// quit requests instead of quitting, and turns any message box a test did not answer into a
// failure.
class WindowCommands : public ::testing::Test
{
protected:
    // gtest calls SetUp once per test, and the table-driven tests call it again at the start of
    // each case. Each call gets a fresh folder, an initialized library, an empty undo history and
    // a new scripted chooser.
    void SetUp() override
    {
        // GTEST_SKIP inside SetUp skips the test body as well, so every test here needs a display.
        if (!haveDisplay())
            GTEST_SKIP() << "needs an X display (scripts/test starts Xvfb)";
        startMainWindowOnce();

        // A new temporary folder on every call keeps files written by one case from answering the
        // existence checks of the next.
        folder = makeTemporaryFolder ("window-commands");
        // The library, the undo history, the edit flag and the saved file are all reset here.
        // Without this, the edits of a previous test would leave a star in the title or trigger an
        // unexpected save prompt.
        library().initialize();
        undoManager().clearUndoHistory();
        editStatus().clearEdited();
        savedFile().setSavedFile ({});
        // Program 0 is selected so that commands needing exactly one selected program start out
        // enabled.
        select ({ 0 });
        // Ownership of the chooser passes to the service, while the fixture keeps a raw pointer
        // for queuing answers. The pointer is replaced on every SetUp call, so it always refers to
        // the chooser that was installed last.
        auto scripted = std::make_unique<ScriptedChooser>();
        chooser = scripted.get();
        x38200_application::FileChooserService::set (std::move (scripted));
        quits = 0;
        // Quit requests increment a counter instead of ending the process. The tests then judge
        // whether a quit went ahead by reading quits.
        x38200_application::quitAction() = [this] { ++quits; };
        // A box that a test does not answer itself is a failure, answered with Cancel.
        unexpectedBoxes = std::make_unique<AlertDialog::ScopedResponder> (
            [] (int, const juce::String& boxTitle, const juce::String& message)
            {
                ADD_FAILURE() << "unexpected box: " << boxTitle << ": " << message;
                return 0;
            });
        // Runs the loop for 20 ms so that asynchronous updates caused by the resets above arrive
        // before the test acts.
        runMessageLoopFor (20);
    }

    // Removes the catch-all responder and the scripted chooser. The modal-dialog flag is cleared
    // only if its singleton already exists, so tearing down never creates it.
    void TearDown() override
    {
        unexpectedBoxes.reset();
        x38200_application::FileChooserService::set (nullptr);
        if (ui::ModalDialogState::exists())
            ui::ModalDialogState::instance().setShowing (false);
    }

    // Makes the library edited with one undoable step (Clear on program 1).
    void edit()
    {
        // Clears program 1 as a single undoable step, then selects program 0 again. Program 1
        // holds the visible change, and later commands act on program 0. An ASSERT inside this
        // void helper returns only from the helper, not from the calling test.
        select ({ 1 });
        invoke (CommandClear);
        select ({ 0 });
        ASSERT_TRUE (editStatus().isEdited());
    }

    juce::String title()
    {
        // The edit state and the saved file reach the window name asynchronously. The wait lasts
        // up to 2000 ms until neither has an update pending; on a timeout it records a failure and
        // still returns the current name.
        EXPECT_TRUE (runMessageLoopUntil (
            [] { return !editStatus().isUpdatePending() && !savedFile().isUpdatePending(); }, 2000))
            << "the edit state and the saved file reach the title";
        return x38200_ui::MainWindowManager::instance().getWindow()->getName();
    }

    // The per-call temporary folder, into which each case writes its files.
    juce::File folder;
    // Not owned; the chooser service owns the object. Answers pushed here are consumed by the next
    // file dialogs in order.
    ScriptedChooser* chooser = nullptr;
    // Counts the calls of the replaced quit action.
    int quits = 0;
    // Answers any box that a test does not answer itself with 0, and records a failure. A
    // ScopedResponder created inside a test takes precedence while it lives.
    std::unique_ptr<AlertDialog::ScopedResponder> unexpectedBoxes;
};

// Each step acts and then checks the title. The title shows "Untitled" when no file is saved, the
// file name with its extension otherwise, and a trailing star while there are unsaved edits.
TEST_F (WindowCommands, TheTitleFollowsTheFileAndTheEdits)
{
    // The name Save As is expected to produce from the typed "Live Set", with the library
    // extension added.
    const auto liveSet = folder.getChildFile ("Live Set.tolib");
    const auto older = folder.getChildFile ("old.X38200_all");
    const auto olderData = olderEditorFile();
    // Writes the older editor's bytes to disk, so the import step reads a real file.
    older.replaceWithData (olderData.getData(), olderData.getSize());

    // Each step holds a name for failure messages, an action, and the exact title expected after
    // it.
    struct Step
    {
        const char* event;
        std::function<void()> act;
        const char* title;
    } steps[] = {
        { "start", [] {}, "TarnOMBI Sound Librarian - Untitled" },
        { "save as",
          [&]
          {
              // The answer has no extension, yet the expected title ends in ".tolib", so Save As
              // is expected to add it.
              chooser->answers.push_back (folder.getChildFile ("Live Set"));
              invoke (CommandSaveAs);
          },
          "TarnOMBI Sound Librarian - Live Set.tolib" },
        { "an edit", [&] { edit(); }, "TarnOMBI Sound Librarian - Live Set.tolib*" },
        { "undo back", [] { invoke (CommandUndo); }, "TarnOMBI Sound Librarian - Live Set.tolib" },
        { "redo", [] { invoke (CommandRedo); }, "TarnOMBI Sound Librarian - Live Set.tolib*" },
        { "save", [] { invoke (CommandSave); }, "TarnOMBI Sound Librarian - Live Set.tolib" },
        { "New", [] { invoke (CommandNew); }, "TarnOMBI Sound Librarian - Untitled" },
        { "open",
          [&]
          {
              chooser->answers.push_back (liveSet);
              invoke (CommandOpen);
          },
          "TarnOMBI Sound Librarian - Live Set.tolib" },
        { "an edit", [&] { edit(); }, "TarnOMBI Sound Librarian - Live Set.tolib*" },
        { "import of an older editor file",
          [&]
          {
              chooser->answers.push_back (older);
              invoke (CommandImportTimbrixEditorFile);
          },
          "TarnOMBI Sound Librarian - Untitled" },
    };
    // The steps run in order and depend on one another. "undo back" loses the star because undo
    // returns to the state that Save As wrote. "New" and "open" come while nothing is edited, so
    // no save prompt shows. The import follows an edit without a prompt; any prompt there would
    // reach the catch-all responder and fail.
    for (auto& step : steps)
    {
        step.act();
        EXPECT_EQ (title(), step.title) << "after " << step.event;
    }
    // Save As wrote a real file, and the later open read it back.
    EXPECT_TRUE (liveSet.existsAsFile());
    // Undo is disabled even though an edit came just before the import.
    EXPECT_FALSE (commands().canExecuteCommand (CommandUndo)) << "the import clears the undo history";
}

// Runs every action against every case: 5 × 7 = 35 runs. Each run resets the fixture and checks
// the number of prompts, whether the action went on, whether a save was written, and that a
// stopped action left the library and its history alone.
TEST_F (WindowCommands, TheSavePromptBeforeEverythingThatReplacesTheLibraryOrQuits)
{
    // The loop runs from New to Drop, so the order of these enumerators decides which actions are
    // tried.
    enum Action
    {
        New,
        Open,
        Quit,
        SecondLaunch,
        Drop
    };
    // Cancel, Yes and No are the values the responder returns to the save prompt. NotAsked marks
    // cases in which no prompt may appear, so it is never returned.
    enum Answer
    {
        NotAsked = -1,
        Cancel = 0,
        Yes = 1,
        No = 2
    };
    // Indexed by Action, for the failure messages.
    const char* actionNames[] = { "New", "Open", "Quit", "second launch", "drop" };

    // edited: an undoable change is made first. hasFile: a saved file is set. chooserGivesFile:
    // the Save As dialog gets a file. writeWorks: the saved file's folder exists. goesOn and
    // written are the expected results.
    struct Case
    {
        bool edited;
        int answer;
        bool hasFile, chooserGivesFile, writeWorks;
        bool goesOn, written;
    } cases[] = {
        { false, NotAsked, false, false, true, true, false }, { true, No, false, false, true, true, false },
        { true, Cancel, true, false, true, false, false },    { true, Yes, true, false, true, true, true },
        { true, Yes, true, false, false, false, false },      { true, Yes, false, true, true, true, true },
        { true, Yes, false, false, true, false, false },
    };

    // The other library, whose program 0 is seed 42. Open, the second launch and the drop all
    // count as having gone on once program 0 equals makeProgram (42).
    const auto other = writeLibraryFile (folder.getChildFile ("Other.tolib"), 42);
    // The startup process that CommandLineProcessor is built on for the second-launch case.
    x38200_application::ApplicationStartupProcess startup;

    for (int action = New; action <= Drop; ++action)
    {
        for (const auto& c : cases)
        {
            // Calling SetUp again gives each case a fresh folder, library, undo history, chooser
            // and quit count.
            SetUp();
            const auto what = juce::String (actionNames[action]) + ", edited " + juce::String ((int) c.edited) +
                              ", answer " + juce::String (c.answer) + ", file " + juce::String ((int) c.hasFile) +
                              ", chooser " + juce::String ((int) c.chooserGivesFile) + ", write " +
                              juce::String ((int) c.writeWorks);

            // When writeWorks is false, Current.tolib sits inside a "gone" folder that is never
            // created, so saving to the current file fails.
            const auto current = c.writeWorks ? folder.getChildFile ("Current.tolib")
                                              : folder.getChildFile ("gone").getChildFile ("Current.tolib");
            const auto chosen = folder.getChildFile ("Chosen");
            // The deletions make sure that no earlier write can satisfy the written check.
            current.deleteFile();
            chosen.withFileExtension ("tolib").deleteFile();
            if (c.hasFile)
                savedFile().setSavedFile (current);
            if (c.edited)
                edit();
            // Snapshots of program 1 after the edit and of the undo history's size. If the action
            // stops, both must be unchanged.
            const auto before = library().getProgramData (1);
            const auto stepsBefore = undoManager().getNumberOfUnitsTakenUpByStoredCommands();

            // This answer is consumed by the Save As dialog that Yes opens when no file is set.
            if (c.chooserGivesFile)
                chooser->answers.push_back (chosen);
            // For Open, the chooser's queue must line up with the dialogs actually shown: the Save
            // As dialog, if one opens, comes first, and then the open dialog.
            if (action == Open)
            {
                // Yes with no file and no Save As answer cancels the save, so the open dialog
                // never shows and needs no answer.
                if (!c.hasFile && c.answer == Yes && !c.chooserGivesFile)
                    ; // the open dialog is never reached
                else
                {
                    // When the chooser gives no Save As file, only the open dialog's answer stays
                    // queued.
                    if (!c.chooserGivesFile && !(c.answer == Yes && !c.hasFile))
                        chooser->answers.clear();
                    chooser->answers.push_back (other);
                }
            }

            // Counts only the save prompt, identified by its yes/no/cancel type and its localized
            // title, and answers it from the case. Other boxes, such as the error after a failed
            // write, get 1.
            int prompts = 0;
            AlertDialog::ScopedResponder responder (
                [&] (int type, const juce::String& boxTitle, const juce::String&)
                {
                    if (type == AlertDialogComponent::yesNoCancel &&
                        boxTitle == getLocalizedString ("FileDiscardCheckTitle"))
                    {
                        ++prompts;
                        return c.answer;
                    }
                    return 1; // error boxes
                });

            // Writes program 2 directly, so that New's reset shows up as program 2 changing.
            library().getProgramData (2) = makeProgram (77); // New puts the initial program here
            // Precondition: program 0 must not already be the other file's program, or every case
            // would appear to have gone on.
            const auto replacedBefore = library().getProgramData (0) == makeProgram (42);
            ASSERT_FALSE (replacedBefore);
            switch (action)
            {
                case New:
                    invoke (CommandNew);
                    break;
                case Open:
                    invoke (CommandOpen);
                    break;
                case Quit:
                    // The quit request goes through the same save prompt. Whether the quit went
                    // ahead is read from the counter that replaced the quit action.
                    x38200_application::QuitRequest::instance().request();
                    break;
                case SecondLaunch:
                    // The path is quoted as a command line would quote it, so the space-free
                    // folder path and a path with spaces are handled alike.
                    x38200_application::CommandLineProcessor (startup).execute ("\"" + other.getFullPathName() + "\"");
                    break;
                case Drop:
                {
                    // The drop arrives through the window's native peer as a system drag would,
                    // with a move first and then the drop, at point (700, 300).
                    auto* peer = x38200_ui::MainWindowManager::instance().getWindow()->getPeer();
                    const juce::ComponentPeer::DragInfo drag { { other.getFullPathName() }, {}, { 700, 300 } };
                    peer->handleDragMove (drag);
                    peer->handleDragDrop (drag);
                    EXPECT_EQ (prompts, 0) << "the drop waits for the next turn of the loop";
                    // Waits up to 3 s for the deferred drop handling to show the prompt or to load
                    // the other library.
                    EXPECT_TRUE (runMessageLoopUntil (
                        [&] { return prompts > 0 || library().getProgramData (0) == makeProgram (42); }, 3000))
                        << what << ": the drop is handled";
                    break;
                }
                default:
                    break;
            }

            // A prompt shows exactly once when the case expects an answer, and never when the
            // library is unedited.
            EXPECT_EQ (prompts, c.answer == NotAsked ? 0 : 1) << what;
            // How "went on" is judged per action. New leaves no edit flag, no undo step, and a
            // changed program 2. Quit has called the quit action once. The other three have loaded
            // program 0 of the other file.
            bool wentOn = false;
            switch (action)
            {
                case New:
                    wentOn = !editStatus().isEdited() && !undoManager().canUndo() &&
                             library().getProgramData (2) != makeProgram (77);
                    break;
                case Quit:
                    wentOn = quits == 1;
                    break;
                default:
                    wentOn = library().getProgramData (0) == makeProgram (42);
                    break;
            }
            EXPECT_EQ (wentOn, c.goesOn) << what;

            // Where a save would have landed: the current file when one is set, otherwise the
            // chosen name with the ".tolib" that Save As adds.
            const auto writtenTo = c.hasFile ? current : chosen.withFileExtension ("tolib");
            EXPECT_EQ (writtenTo.existsAsFile(), c.written) << what;
            // A stopped action must keep the edited program, the size of the undo history, and the
            // ability to undo the edit.
            if (!c.goesOn)
            {
                EXPECT_EQ (library().getProgramData (1), before) << what;
                EXPECT_EQ (undoManager().getNumberOfUnitsTakenUpByStoredCommands(), stepsBefore) << what;
                EXPECT_TRUE (undoManager().canUndo()) << what;
            }
        }
    }
}

// Save As, driven through the scripted chooser, decides the extension and asks before replacing an
// existing file. It writes exactly one file in the folder, or none if the replace is refused.
TEST_F (WindowCommands, SaveAsNamesAndReplacingAFileTheDialogDidNotAskAbout)
{
    // typed is the chooser's answer; existing is a file created beforehand (empty for none);
    // replaceAnswer is the answer to the replace box; written is the file expected to hold the
    // library; oldFileKept says whether the old bytes must survive.
    struct Case
    {
        const char* typed;
        const char* existing; // a file there before, or ""
        int replaceAnswer;    // -1 not asked, 1 Yes, 0 No
        const char* written;  // the file that holds the library afterwards
        bool oldFileKept;
    } cases[] = {
        { "Bank", "", -1, "Bank.tolib", false },       { "Bank.txt", "", -1, "Bank.tolib", false },
        { "Bank.TOLIB", "", -1, "Bank.TOLIB", false }, { "Bank", "Bank.tolib", 1, "Bank.tolib", false },
        { "Bank", "Bank.tolib", 0, "", true },
    };
    for (const auto& c : cases)
    {
        SetUp();
        const juce::String oldBytes = "the old library";
        // An empty existing string means no file is created beforehand.
        if (*c.existing != 0)
            folder.getChildFile (c.existing).replaceWithText (oldBytes);

        int replaceAsked = 0;
        // Every box in these cases must be the okCancel replace question and must name Bank.tolib.
        // Any other box therefore fails the case, and its answer comes from the case.
        AlertDialog::ScopedResponder responder (
            [&] (int type, const juce::String&, const juce::String& message)
            {
                EXPECT_EQ (type, (int) AlertDialogComponent::okCancel);
                EXPECT_TRUE (message.contains ("Bank.tolib")) << message;
                ++replaceAsked;
                return c.replaceAnswer;
            });
        edit();
        chooser->answers.push_back (folder.getChildFile (c.typed));
        invoke (CommandSaveAs);

        // The replace box shows only when a file already exists. With the defaults the count is 0
        // and the answer is never used.
        EXPECT_EQ (replaceAsked, c.replaceAnswer < 0 ? 0 : 1) << c.typed;
        // When a file is expected, it becomes the saved file and reads back as a library with code
        // 0.
        if (*c.written != 0)
        {
            EXPECT_EQ (savedFile().getSavedFile().getFileName(), juce::String (c.written)) << c.typed;
            x38200_data::LibraryData read;
            EXPECT_EQ (x38200_file::LibraryFileReader (read).readFromFile (folder.getChildFile (c.written)), 0)
                << c.typed;
        }
        // Exactly one file in the folder: either the new library or the untouched old one. A
        // Bank.txt beside a Bank.tolib would fail this check.
        EXPECT_EQ (folder.findChildFiles (juce::File::findFiles, false, "*").size(), 1)
            << c.typed << ": no second file";
        // After a refused replace the old file is byte for byte the same, and the library is still
        // marked edited because nothing was saved.
        if (c.oldFileKept)
        {
            EXPECT_EQ (folder.getChildFile (c.existing).loadFileAsString(), oldBytes) << "unchanged byte for byte";
            EXPECT_TRUE (editStatus().isEdited());
        }
        // The save dialog's pattern accepts the extension in both cases.
        EXPECT_EQ (chooser->asked.back().pattern, "*.tolib;*.TOLIB");
        EXPECT_EQ (chooser->asked.back().title, getLocalizedString ("FileSaveLibraryTitle"));
    }
}

// Opening a file that does not read shows the reader's own error text, and the library, its undo
// history and its edited state all stay.
TEST_F (WindowCommands, OpenOfABrokenFileShowsItsErrorAndKeepsTheLibraryAndItsHistory)
{
    const auto broken = folder.getChildFile ("Broken.tolib");
    // Plain text under a library name, which the library reader rejects with a nonzero code.
    broken.replaceWithText ("this is not a zip archive");
    edit();
    const auto before = library().getProgramData (1);

    juce::StringArray messages;
    AlertDialog::ScopedResponder responder (
        [&] (int type, const juce::String&, const juce::String& message)
        {
            messages.add (message);
            // The first box is the save prompt and the second is the read error.
            return type == AlertDialogComponent::yesNoCancel ? 2 : 1; // No: do not save
        });
    chooser->answers.push_back (broken);
    invoke (CommandOpen);

    x38200_data::LibraryData scratch;
    // Reading the same file again yields the error code whose string the window must have shown,
    // so the check does not depend on a specific code.
    const auto code = x38200_file::LibraryFileReader (scratch).readFromFile (broken);
    ASSERT_NE (code, 0);
    // Exactly two boxes: the prompt and the error.
    ASSERT_EQ (messages.size(), 2);
    EXPECT_EQ (messages[1], x38200_file::getReadErrorString (code));
    // Even though No agreed to discard the edits, the failed read replaced nothing.
    EXPECT_EQ (library().getProgramData (1), before);
    EXPECT_TRUE (undoManager().canUndo());
    EXPECT_TRUE (editStatus().isEdited());
}

// Open Backup... starts the file dialog in the Backups folder of the settings folder and opens
// the backup as any library: the save prompt first.
TEST_F (WindowCommands, OpenBackupStartsInTheBackupsFolderAfterTheSavePrompt)
{
    // A library whose program 7 is seed 4 is saved as a backup, so that the program opened
    // afterwards can be told apart from the fixture's library.
    x38200_data::LibraryData held;
    held.initialize();
    held.getProgramData (7) = makeProgram (4);
    const auto backups = x38200_application::getBackupFolder();
    // The backup goes into the settings' Backups folder. Its file name is built from the time
    // passed here.
    const auto saved = x38200_file::saveBackup (backups, held, juce::Time (2026, 11, 13, 10, 42, 7), 50);
    ASSERT_EQ (saved.outcome, x38200_file::BackupResult::Saved);

    // An edit makes the save prompt appear before the open dialog.
    edit();
    int prompts = 0;
    // Every box is counted and answered No. Only one box, the save prompt, may show.
    AlertDialog::ScopedResponder dontSave (
        [&] (int, const juce::String&, const juce::String&)
        {
            ++prompts;
            return 2; // No: the edits go
        });
    chooser->answers.push_back (saved.file);
    invoke (CommandOpenBackup);
    EXPECT_EQ (prompts, 1);
    // Exactly one dialog is shown: an open dialog (save is false) that starts in the Backups
    // folder.
    ASSERT_EQ (chooser->asked.size(), 1u);
    EXPECT_FALSE (chooser->asked[0].save);
    EXPECT_EQ (chooser->asked[0].folder, backups);
    // The backup's program 7 is now in the library, compared by md5.
    EXPECT_EQ (library().getProgramData (7).md5, held.getProgramData (7).md5);
    // The title shows the backup's file name. juce::Time counts months from 0, so the month in the
    // name is one more than the month argument given above.
    EXPECT_EQ (title(), "TarnOMBI Sound Librarian - Backup 2026-12-13 10-42-07.tolib");
}

// Load Program puts a program file into the selected slot. Slot 11, shown to the user as program
// 12, is replaced, and undo restores it.
TEST_F (WindowCommands, LoadProgramIntoProgram12AndUndo)
{
    const auto file = folder.getChildFile ("Pad.toprog");
    // A program file holding seed 7, written with the program writer.
    ASSERT_EQ (x38200_file::ProgramFileWriter (makeProgram (7)).writeToFile (file), 0);
    const auto before = library().getProgramData (11);

    select ({ 11 });
    chooser->answers.push_back (file);
    invoke (CommandLoadProgram);
    // The selected slot, not program 0, receives the loaded program.
    EXPECT_EQ (library().getProgramData (11), makeProgram (7));
    // The load dialog's pattern accepts the program extension in both cases.
    EXPECT_EQ (chooser->asked.back().pattern, "*.toprog;*.TOPROG");
    EXPECT_TRUE (editStatus().isEdited());

    // Undoing the only step restores the slot and clears the edited flag, because the library is
    // back in its unedited state.
    invoke (CommandUndo);
    EXPECT_EQ (library().getProgramData (11), before);
    EXPECT_FALSE (editStatus().isEdited());
}

// Importing an older editor file replaces even an edited library with a saved file, without any
// box. Afterwards the library is untitled and has no undo history.
TEST_F (WindowCommands, ImportOfAnOlderEditorFileReplacesAnEditedLibraryWithoutAPrompt)
{
    const auto data = olderEditorFile();
    // The second name has a lower-case extension, to check that both cases are recognised.
    for (const auto* name : { "old.X38200_all", "lower.x38200_all" })
    {
        // Each name gets a fresh fixture.
        SetUp();
        const auto file = folder.getChildFile (name);
        file.replaceWithData (data.getData(), data.getSize());
        // A saved file and an edit are set up, so that the import has to drop both the file name
        // and the edited state.
        savedFile().setSavedFile (folder.getChildFile ("Mine.tolib"));
        edit();

        int boxes = 0;
        // The comma expression counts the box and then answers 1; the count must stay 0.
        AlertDialog::ScopedResponder responder ([&] (int, const juce::String&, const juce::String&)
                                                { return ++boxes, 1; });
        chooser->answers.push_back (file);
        invoke (CommandImportTimbrixEditorFile);

        EXPECT_EQ (boxes, 0) << name;
        EXPECT_EQ (title(), "TarnOMBI Sound Librarian - Untitled") << name;
        EXPECT_FALSE (commands().canExecuteCommand (CommandUndo)) << name;
        EXPECT_FALSE (editStatus().isEdited()) << name;
        // The import dialog's pattern accepts the older extension in both cases.
        EXPECT_EQ (chooser->asked.back().pattern, "*.x38200_all;*.X38200_ALL");
    }
}

// Drops arrive through the window's peer, each with a given selection and modal state. The table
// checks whether the window takes the drag and what it then changes.
TEST_F (WindowCommands, DroppedFilesTableOverSelectionAndModalState)
{
    // A library file with an upper-case extension; its program 0 is seed 42.
    const auto bank = writeLibraryFile (folder.getChildFile ("BANK.TOLIB"), 42);
    const auto pad = folder.getChildFile ("Pad.toprog");
    // A program file holding seed 9.
    ASSERT_EQ (x38200_file::ProgramFileWriter (makeProgram (9)).writeToFile (pad), 0);
    const auto preset = folder.getChildFile ("Factory.topreset");
    // A preset file and a text file that hold a single character. Neither is ever read, because
    // the drag is refused before any drop.
    preset.replaceWithText ("x");
    const auto text = folder.getChildFile ("notes.txt");
    text.replaceWithText ("x");

    enum Outcome
    {
        Nothing,
        Library,
        ProgramIntoSelected
    };
    // files are the dragged paths; selection is set before the drag; modal marks a dialog as
    // showing; interested is what handleDragMove must return; outcome is what the drop changes.
    struct Case
    {
        juce::StringArray files;
        std::vector<int> selection;
        bool modal;
        bool interested;
        Outcome outcome;
    } cases[] = {
        { { bank.getFullPathName() }, { 0 }, false, true, Library },
        { { pad.getFullPathName(), bank.getFullPathName() }, { 5 }, false, true, ProgramIntoSelected },
        { { pad.getFullPathName() }, { 5, 6 }, false, true, Nothing },
        { { pad.getFullPathName() }, {}, false, true, Nothing },
        { { preset.getFullPathName(), text.getFullPathName() }, { 0 }, false, false, Nothing },
        { { bank.getFullPathName() }, { 0 }, true, false, Nothing },
    };
    auto* peer = x38200_ui::MainWindowManager::instance().getWindow()->getPeer();
    ASSERT_NE (peer, nullptr);
    // Each case starts from a fresh fixture, so the results of an earlier drop cannot leak into a
    // later one.
    for (const auto& c : cases)
    {
        SetUp();
        select (c.selection);
        if (c.modal)
            ui::ModalDialogState::instance().setShowing (true);
        // The path of a drop from a file manager: the window's peer, over the right pane.
        const juce::ComponentPeer::DragInfo drag { c.files, {}, { 700, 300 } };
        // handleDragMove reports whether some component under the point accepts the files.
        EXPECT_EQ (peer->handleDragMove (drag), c.interested) << c.files.joinIntoString (",");
        // A refused drag ends with an exit, as a system drag does when nothing accepts it.
        if (c.interested)
            peer->handleDragDrop (drag);
        else
            peer->handleDragExit (drag);
        // Runs the loop for 50 ms so that drop handling deferred to a later turn of the loop can
        // finish.
        runMessageLoopFor (50);
        // Clears the modal flag before the next case.
        ui::ModalDialogState::instance().setShowing (false);

        // Both outcomes are checked either way, so a library that loads when it should not fails
        // just as a missing load does.
        EXPECT_EQ (library().getProgramData (0) == makeProgram (42), c.outcome == Library)
            << c.files.joinIntoString (",");
        EXPECT_EQ (library().getProgramData (5) == makeProgram (9), c.outcome == ProgramIntoSelected)
            << c.files.joinIntoString (",");
    }
}

TEST_F (WindowCommands, ClipboardCopyPasteCutAndClear)
{
    // Program 3 becomes seed 3, so the copy carries a program that can be recognised.
    library().getProgramData (3) = makeProgram (3);
    select ({ 3 });
    invoke (CommandCopy);
    // Copy writes text to the system clipboard that begins with the program format's tag.
    const auto text = juce::SystemClipboard::getTextFromClipboard();
    EXPECT_TRUE (text.startsWith ("x38200_ProgramData:")) << text;

    // Paste into program 5, then Undo.
    select ({ 5 });
    // Program 5 as it was before the paste, for the undo check and for every rejected paste below.
    const auto five = library().getProgramData (5);
    invoke (CommandPaste);
    EXPECT_EQ (library().getProgramData (5), makeProgram (3));
    // Undo returns program 5 and the unedited state in one step.
    invoke (CommandUndo);
    EXPECT_EQ (library().getProgramData (5), five);
    EXPECT_FALSE (editStatus().isEdited());

    // Texts that are not a valid program paste nothing and open no transaction.
    auto truncated = text.substring (0, text.length() / 2);
    // Halves the copied text and then trims it, so that the part after the 19-character
    // "x38200_ProgramData:" tag is a multiple of 4 characters long. Only its shortness makes it
    // invalid. Example: text of 400 characters gives 200, and (200 − 19) % 4 = 1, so 199
    // characters remain with a 180-character payload.
    truncated = truncated.substring (0, truncated.length() - (truncated.length() - 19) % 4);
    const char* plain = "Warm Pad";
    // The rejected texts are plain words, data under a different format tag, characters that do
    // not decode, the truncated copy, and a payload of "AAAA" repeated 524 288 times, which is 2
    // MiB of text.
    const juce::String bad[] = { plain, CPXRClipboard::encode ("x38200_PresetData", juce::MemoryBlock ("abc", 3)),
                                 "x38200_ProgramData:%%%%", truncated,
                                 "x38200_ProgramData:" + juce::String::repeatedString ("AAAA", 2 * 1024 * 1024 / 4) };
    // Every rejected paste must leave program 5 alone, open no undo step and set no edited flag.
    for (const auto& item : bad)
    {
        juce::SystemClipboard::copyTextToClipboard (item);
        invoke (CommandPaste);
        EXPECT_EQ (library().getProgramData (5), five) << item.substring (0, 40);
        EXPECT_FALSE (undoManager().canUndo()) << item.substring (0, 40);
        EXPECT_FALSE (editStatus().isEdited());
    }

    // Cut, then Undo: the program is back and the clipboard still holds it.
    select ({ 3 });
    // Cut leaves a default-constructed program in slot 3.
    invoke (CommandCut);
    EXPECT_EQ (library().getProgramData (3), x38200_data::ProgramData());
    invoke (CommandUndo);
    EXPECT_EQ (library().getProgramData (3), makeProgram (3));
    juce::MemoryBlock held;
    // After the cut has been undone, the clipboard still holds the program in the program format,
    // and it decodes back to seed 3.
    ASSERT_TRUE (CPXRClipboard().getData (ClipboardFormatProgramData, held));
    x38200_data::ProgramData fromClipboard;
    EXPECT_TRUE (fromClipboard.setFromSerializedData (
        data::SerializedData (static_cast<const unsigned char*> (held.getData()), (int) held.getSize())));
    EXPECT_EQ (fromClipboard, makeProgram (3));

    // Clear on three programs undoes in one step.
    for (const auto n : { 7, 8, 9 })
        library().getProgramData (n) = makeProgram (n);
    // Three programs are selected: Cut needs a single program, while Clear accepts several.
    select ({ 7, 8, 9 });
    EXPECT_FALSE (commands().canExecuteCommand (CommandCut));
    invoke (CommandClear);
    for (const auto n : { 7, 8, 9 })
        EXPECT_EQ (library().getProgramData (n), x38200_data::ProgramData());
    invoke (CommandUndo);
    for (const auto n : { 7, 8, 9 })
        EXPECT_EQ (library().getProgramData (n), makeProgram (n));
    // Paste, Cut and Clear have each been undone, so nothing remains to undo.
    EXPECT_FALSE (undoManager().canUndo());
}

// A quit request that arrives while a dialog shows stays pending without a prompt. It asks once
// the dialog closes. Keys and the close button do nothing in the meantime.
TEST_F (WindowCommands, AQuitRequestWaitsForTheShowingDialogThenAsks)
{
    edit();
    int prompts = 0;
    // The responder reads answer by reference, so changing it below changes what the next prompt
    // gets.
    int answer = 0; // Cancel first
    AlertDialog::ScopedResponder responder ([&] (int, const juce::String&, const juce::String&)
                                            { return ++prompts, answer; });

    auto& state = ui::ModalDialogState::instance();
    // The flag marks a dialog as showing, without opening one.
    state.setShowing (true);
    x38200_application::QuitRequest::instance().request();
    runMessageLoopFor (50);
    EXPECT_EQ (prompts, 0);
    EXPECT_EQ (quits, 0);
    // The request is kept, neither dropped nor carried out.
    EXPECT_TRUE (x38200_application::QuitRequest::instance().isPending());

    // Keys do nothing while the dialog shows.
    auto* window = x38200_ui::MainWindowManager::instance().getWindow();
    // Ctrl+Z through the key mappings must not undo while the dialog shows.
    commandManager().getKeyMappings()->keyPressed (juce::KeyPress ('z', juce::ModifierKeys::commandModifier, 0),
                                                   window);
    runMessageLoopFor (20);
    EXPECT_TRUE (undoManager().canUndo());
    // The close button is a second way to quit, and it too must not ask while the dialog shows.
    window->closeButtonPressed();
    EXPECT_EQ (prompts, 0);

    state.setShowing (false);
    // Clearing the flag lets the pending request go on. The prompt shows once, and the Cancel
    // answer keeps the program running.
    EXPECT_TRUE (runMessageLoopUntil ([&] { return prompts == 1; }));
    EXPECT_EQ (quits, 0) << "Cancel keeps the program running";

    answer = 2; // No
    // With no dialog showing, the request asks and, on No, quits before returning.
    x38200_application::QuitRequest::instance().request();
    EXPECT_EQ (quits, 1);

    // With no dialog, the same keys work.
    commandManager().getKeyMappings()->keyPressed (juce::KeyPress ('z', juce::ModifierKeys::commandModifier, 0),
                                                   window);
    // The same Ctrl+Z now undoes the edit.
    EXPECT_TRUE (runMessageLoopUntil ([&] { return !undoManager().canUndo(); }));
}

TEST_F (WindowCommands, MenusShowTheirItemsShortcutsAndStates)
{
    auto& menus = ApplicationMenuManager::instance();
    // The four menu titles, in the order of the bar.
    EXPECT_EQ (menus.getMenuBarNames(), juce::StringArray ({ "File", "Edit", "TarnOMBI", "Option" }));

    struct Item
    {
        juce::String text, shortcut;
        bool enabled;
    };
    // Lists a menu as text, shortcut and enabled state per item, with a separator as "-".
    // getMenuForIndex builds the menu afresh from the current state, so it reflects the selection
    // at the moment it is called.
    auto itemsOf = [&] (int index)
    {
        std::vector<Item> items;
        auto menu = menus.getMenuForIndex (index, {});
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        {
            auto& item = it.getItem();
            if (item.isSeparator)
                items.push_back ({ "-", {}, false });
            else
            {
                // The menu writes the shortcut text when it shows; it comes from the key mappings.
                const auto keys =
                    menus.getCommandManager().getKeyMappings()->getKeyPressesAssignedToCommand (item.itemID);
                items.push_back (
                    { item.text, keys.isEmpty() ? juce::String() : keys[0].getTextDescription(), item.isEnabled });
            }
        }
        return items;
    };

    // The File menu, item for item. Shortcuts are compared in lower case.
    const auto file = itemsOf (0);
    const std::vector<std::pair<const char*, const char*>> expectedFile {
        { "New", "ctrl + N" },
        { "Open...", "ctrl + O" },
        { "Open Backup...", "" },
        { "Save", "ctrl + S" },
        { "Save As...", "ctrl + shift + S" },
        { "-", "" },
        { "Load Program Data...", "" },
        { "Save Program Data...", "" },
        { "Export Selected Programs...", "" },
        { "-", "" },
        { "Quit", "ctrl + Q" },
    };
    ASSERT_EQ (file.size(), expectedFile.size());
    for (size_t i = 0; i < file.size(); ++i)
    {
        EXPECT_EQ (file[i].text, expectedFile[i].first);
        EXPECT_EQ (file[i].shortcut.toLowerCase(), juce::String (expectedFile[i].second).toLowerCase()) << file[i].text;
    }

    // The Edit menu has 14 items. Index 0 is Undo, 1 Redo, 3 Cut, 6 Clear, 8 and 9 the sound
    // editor's steps, and 11 to 13 Rename, Find and Select Duplicates.
    const auto edit = itemsOf (1);
    ASSERT_EQ (edit.size(), 14u);
    EXPECT_EQ (edit[0].text, "Undo");
    // The sound editor's steps: Initialize with one program selected; Revert once it edited one.
    EXPECT_EQ (edit[8].text, "Initialize Program");
    EXPECT_TRUE (edit[8].enabled);
    EXPECT_EQ (edit[9].text, "Revert Program");
    EXPECT_FALSE (edit[9].enabled);
    EXPECT_EQ (edit[11].text, "Rename Program");
    EXPECT_EQ (edit[11].shortcut, "F2");
    EXPECT_TRUE (edit[11].enabled) << "Rename with one program selected";
    EXPECT_EQ (edit[12].text, "Find Programs...");
    EXPECT_EQ (edit[12].shortcut.toLowerCase(), "ctrl + f");
    EXPECT_TRUE (edit[12].enabled);
    EXPECT_EQ (edit[13].text, "Select Duplicates");
    EXPECT_TRUE (edit[13].enabled);
    // Undo is disabled because SetUp cleared the history.
    EXPECT_FALSE (edit[0].enabled);
    EXPECT_EQ (edit[1].shortcut.toLowerCase(), "ctrl + shift + z");
    EXPECT_TRUE (edit[3].enabled) << "Cut with one program selected";

    // With two programs selected, the single-program items Cut and Rename turn off, while Clear
    // stays on.
    select ({ 1, 2 });
    const auto twoSelected = itemsOf (1);
    EXPECT_FALSE (twoSelected[3].enabled) << "Cut";
    EXPECT_TRUE (twoSelected[6].enabled) << "Clear";
    EXPECT_FALSE (twoSelected[11].enabled) << "Rename";

    // The Option menu has 8 items. Indexes 4 and 5 are the two account items, and the last is
    // About.
    const auto option = itemsOf (3);
    ASSERT_EQ (option.size(), 8u);
    EXPECT_EQ (option[1].text, "Show Differences from the Instrument");
    EXPECT_EQ (option[4].text, "Authorize Twitter account...");
    EXPECT_EQ (option[5].text, "Connect Mastodon account...");
    EXPECT_TRUE (option[7].enabled) << "About";

    // The instrument's menu opens with the sound editor and ends with the comparisons; what they
    // offer needs something that differs.
    const auto instrument = itemsOf (2);
    // The instrument menu has 13 items. Compare Programs is enabled because the selection is still
    // the two programs set above.
    ASSERT_EQ (instrument.size(), 13u);
    EXPECT_EQ (instrument[0].text, "Edit Program...");
    EXPECT_EQ (instrument[0].shortcut.toLowerCase(), "ctrl + e");
    EXPECT_TRUE (instrument[0].enabled);
    EXPECT_EQ (instrument[12].text, "Compare Programs");
    EXPECT_TRUE (instrument[12].enabled) << "with two programs selected";
    EXPECT_EQ (instrument[8].text, "Compare with Instrument");
    EXPECT_TRUE (instrument[8].enabled);
    EXPECT_EQ (instrument[9].text, "Write Differing Programs");
    EXPECT_EQ (instrument[10].text, "Take Differing Programs from the Instrument");
}

// The window holds the views of the other parts: the program list on the left, the favorites and
// the information pages on the right (built anew on every switch), and the instrument's display in
// the header, which follows the current program.
TEST_F (WindowCommands, ThePanesAndTheHeaderHoldTheirViews)
{
    // The left pane holds a ProgramListPane as its program list.
    auto& main = x38200_ui::MainWindowManager::instance().getWindow()->getMainComponent();
    EXPECT_NE (dynamic_cast<x38200_ui::ProgramListPane*> (main.getLeftPane().getProgramList()), nullptr);

    auto& pages = x38200_ui::RightPanePageModel::instance();
    auto viewed = [&] { return main.getRightPane().getViewport().getViewedComponent(); };
    // A page switch builds a new component. The loop runs until the viewed component has the
    // expected type, because the switch does not complete before changePage returns.
    pages.changePage (2);
    ASSERT_TRUE (
        runMessageLoopUntil ([&] { return dynamic_cast<ProgramInformationComponent*> (viewed()) != nullptr; }));
    pages.changePage (0);
    ASSERT_TRUE (runMessageLoopUntil ([&] { return dynamic_cast<FavoriteEditComponent*> (viewed()) != nullptr; }));

    // Writes the name straight into the raw bytes, which the header then shows.
    std::memcpy (library().getProgramData (4).rawData.bytes, "Night Pad   ", 12);
    x38200_data::CurrentProgramData::instance().setProgramFromProgramList (4);
    // The header numbers programs from 1, padded to three digits, so index 4 shows as "Prog 005".
    ASSERT_TRUE (runMessageLoopUntil ([&] { return main.getHeader().getDisplayLine (0) == "Prog 005"; }));
    EXPECT_TRUE (main.getHeader().getDisplayLine (1).contains ("Night Pad")) << main.getHeader().getDisplayLine (1);
    bool hasNameDisplay = false;
    // The header must hold a name-display component among its direct children.
    for (auto* child : main.getHeader().getChildren())
        hasNameDisplay = hasNameDisplay || dynamic_cast<ProgramNameDisplayComponent*> (child) != nullptr;
    EXPECT_TRUE (hasNameDisplay);
}

// The favorites page's dark panel frames all five banks: between bank 4's slots and bank 5's and
// below bank 5's it shows the panel's colour, not the page behind it, at both list row heights.
TEST_F (WindowCommands, TheFavoritesPanelFramesAllFiveBanks)
{
    // The favorites page is index 0 of the right pane. The test waits for it before taking
    // pictures.
    auto* window = x38200_ui::MainWindowManager::instance().getWindow();
    auto& main = window->getMainComponent();
    x38200_ui::RightPanePageModel::instance().changePage (0);
    FavoriteEditComponent* page = nullptr;
    ASSERT_TRUE (runMessageLoopUntil (
        [&]
        {
            page = dynamic_cast<FavoriteEditComponent*> (main.getRightPane().getViewport().getViewedComponent());
            return page != nullptr;
        }));

    auto& preferences = x38200_preferences::PreferencesData::instance();
    // The stored row height is kept so it can be restored afterwards; 0 is used when none is
    // stored.
    const auto storedHeight = preferences.getIntValue (x38200_preferences::PreferencesProgramListHeight, 0);
    for (const int rowHeight : { 20, 40 })
    {
        preferences.setValue (x38200_preferences::PreferencesProgramListHeight, rowHeight);
        // The broadcast makes the window lay itself out for the new row height before the picture
        // is taken.
        application::PreferencesDataChangeBroadcaster::instance().update();
        runMessageLoopFor (50);
        saveScreenshot (*window, "favorites-panel-rows-" + juce::String (rowHeight));

        const auto picture = page->createComponentSnapshot (page->getLocalBounds());
        // y positions from the page's own layout: the bottom of bank 4's slots, and the top and
        // bottom of bank 5's. x is the middle of slot column 4.
        const auto bank4Bottom = x38200_ui::FavoriteEdits::getBankY (4) + page->getSlot (4, 0)->getHeight();
        const auto bank5Top = x38200_ui::FavoriteEdits::getBankY (5);
        const auto bank5Bottom = bank5Top + page->getSlot (5, 0)->getHeight();
        const auto x = x38200_ui::FavoriteEdits::getSlotX (4) + page->getSlot (5, 4)->getWidth() / 2;
        // Inside the panel, well clear of the bank captions and their rules.
        const auto inPanel = picture.getPixelAt (x, bank4Bottom + 4);
        // The reference for the page behind the panel: 10 pixels below the panel's bottom edge.
        const auto outside = picture.getPixelAt (x, FavoriteEditComponent::PanelBottom + 10);
        // Unless the panel and the page differ in brightness by more than 0.1, the checks below
        // could not tell them apart, so the test stops here.
        ASSERT_GT (std::abs (inPanel.getBrightness() - outside.getBrightness()), 0.1f)
            << "the panel and the page behind it look alike";
        // Three points that must show the panel: just above bank 5, just below it, and just inside
        // the panel's bottom edge. Each must be within 0.06 in brightness of the panel reference.
        for (const int y : { bank5Top - 4, bank5Bottom + 4, FavoriteEditComponent::PanelBottom - 4 })
        {
            const auto colour = picture.getPixelAt (x, y);
            EXPECT_LT (std::abs (colour.getBrightness() - inPanel.getBrightness()), 0.06f)
                << "row height " << rowHeight << ", y " << y << ": " << colour.toDisplayString (false)
                << " is not the panel's " << inPanel.toDisplayString (false);
        }
    }
    // Restores the stored row height and lays out again for the tests that follow.
    preferences.setValue (x38200_preferences::PreferencesProgramListHeight, storedHeight);
    application::PreferencesDataChangeBroadcaster::instance().update();
}

// A tip shows when the pointer rests on a component that has one, and a resting pointer runs no
// timer: not while it waits over the list, not while a tip shows.
TEST_F (WindowCommands, ATipShowsWhereThePointerRestsAndARestingPointerRunsNoTimer)
{
    auto* window = x38200_ui::MainWindowManager::instance().getWindow();
    auto& main = window->getMainComponent();
    // The tooltip manager reports whether a tip is waiting to show and which tip text is showing.
    // The test reads both after every move.
    auto& tooltips = x38200_ui::TooltipWindowManager::instance();
    // The pointer moves as a mouse moves it (through the X server's test extension).
    auto moveMouse = [] (juce::Point<int> to)
    {
        // Moves the pointer with xdotool's --sync while the message loop keeps running, so the
        // window handles the motion. An ASSERT here returns only from the lambda.
        juce::ChildProcess mover;
        ASSERT_TRUE (mover.start (
            juce::StringArray { "/usr/bin/xdotool", "mousemove", "--sync", juce::String (to.x), juce::String (to.y) }));
        ASSERT_TRUE (runMessageLoopUntil ([&] { return !mover.isRunning(); }, 5000));
    };
    // A local button with a tip, placed near the main component's bottom-right corner. toFront
    // makes sure pointer events reach this window.
    juce::TextButton withTip ("tip");
    withTip.setTooltip ("A tip for a test");
    main.addAndMakeVisible (withTip);
    withTip.setBounds (main.getWidth() - 140, main.getHeight() - 60, 120, 40);
    window->toFront (true);

    auto* pane = dynamic_cast<x38200_ui::ProgramListPane*> (main.getLeftPane().getProgramList());
    ASSERT_NE (pane, nullptr);
    auto& table = pane->getProgramList().getTable();
    // The centre of row 3 of the program list, a point over which no tip shows.
    const auto overList = table.localPointToGlobal (table.getRowPosition (3, true).getCentre());
    const auto overButton = withTip.getScreenBounds().getCentre();
    // A point 40 pixels past the window's bottom-right corner, outside the window.
    const auto outside = window->getScreenBounds().getBottomRight() + juce::Point<int> (40, 40);

    // Two rounds show that, after a tip has been dismissed, the manager behaves the same as it did
    // at the start.
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE (round);
        moveMouse (overList);
        // After the queued messages have been delivered, a pointer resting over the list has no
        // waiting timer and no tip.
        ASSERT_TRUE (deliverQueuedMessages());
        EXPECT_FALSE (tooltips.isWaitingToShow());
        EXPECT_TRUE (tooltips.getTipShowing().isEmpty());

        moveMouse (overButton);
        // The tip shows within 5 s, and once it shows nothing is waiting any more.
        EXPECT_TRUE (runMessageLoopUntil ([&] { return tooltips.getTipShowing() == "A tip for a test"; }, 5000));
        EXPECT_FALSE (tooltips.isWaitingToShow());
        if (round == 0)
        {
            // The tip is a window of its own: the picture is of the screen around the button.
            runMessageLoopFor (100);
            // A crop of the whole screen, 160 pixels wider and 60 taller on each side than the
            // button, in the "WxH+X+Y" geometry the import program takes.
            const auto area = withTip.getScreenBounds().expanded (160, 60);
            const auto picture = tarnombi::test::getTestOutputFolder().getChildFile ("tooltip.png");
            const auto taken =
                tarnombi::test::runProgram ({ "/usr/bin/import", "-window", "root", "-crop",
                                              juce::String (area.getWidth()) + "x" + juce::String (area.getHeight()) +
                                                  "+" + juce::String (area.getX()) + "+" + juce::String (area.getY()),
                                              picture.getFullPathName() });
            EXPECT_EQ (taken.exitStatus, 0) << taken.output;
        }

        // A click puts it away, and it stays away while the pointer rests there.
        juce::ChildProcess clicker;
        // A left click with the pointer still over the button.
        ASSERT_TRUE (clicker.start (juce::StringArray { "/usr/bin/xdotool", "click", "1" }));
        ASSERT_TRUE (runMessageLoopUntil ([&] { return !clicker.isRunning(); }, 5000));
        EXPECT_TRUE (runMessageLoopUntil ([&] { return tooltips.getTipShowing().isEmpty(); }, 5000));
        // Waits longer than the tip delay, to show that a resting pointer does not bring the tip
        // back.
        runMessageLoopFor (x38200_ui::TooltipWindowManager::DelayMs + 200);
        EXPECT_TRUE (tooltips.getTipShowing().isEmpty());
        EXPECT_FALSE (tooltips.isWaitingToShow());

        // Leaving the window must leave no tip and no waiting timer.
        moveMouse (outside);
        EXPECT_TRUE (runMessageLoopUntil ([&] { return tooltips.getTipShowing().isEmpty(); }, 5000));
        EXPECT_FALSE (tooltips.isWaitingToShow());
    }
    // Detaches the local button before it is destroyed at the end of the test.
    main.removeChildComponent (&withTip);
}

// A click on a row, as a mouse makes it, makes that program the current one, and the header
// shows its number and name.
TEST_F (WindowCommands, AClickOnARowShowsItsProgramInTheHeader)
{
    auto& main = x38200_ui::MainWindowManager::instance().getWindow()->getMainComponent();
    auto* pane = dynamic_cast<x38200_ui::ProgramListPane*> (main.getLeftPane().getProgramList());
    ASSERT_NE (pane, nullptr);
    // A name written into program 6's raw bytes, for the header to show.
    std::memcpy (library().getProgramData (6).rawData.bytes, "Click Lead  ", 12);
    // The selection starts empty, so selecting program 6 can only come from the click.
    select ({});

    auto& table = pane->getProgramList().getTable();
    // The row must be on screen before its screen position is taken.
    table.scrollToEnsureRowIsOnscreen (6);
    runMessageLoopFor (20);
    const auto target = table.localPointToGlobal (table.getRowPosition (6, true).getCentre());
    juce::ChildProcess clicker;
    // One xdotool call moves the pointer, waits for the move, and clicks.
    ASSERT_TRUE (clicker.start (juce::StringArray { "/usr/bin/xdotool", "mousemove", "--sync", juce::String (target.x),
                                                    juce::String (target.y), "click", "1" }));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return !clicker.isRunning(); }, 10000));

    EXPECT_TRUE (runMessageLoopUntil (
        [&] { return ui::SelectedProgramStatus::instance().getSelectedProgramNumbers() == std::vector<int> { 6 }; },
        5000));
    // Program index 6 is shown as "Prog 007".
    EXPECT_TRUE (runMessageLoopUntil ([&] { return main.getHeader().getDisplayLine (0) == "Prog 007"; }, 5000))
        << main.getHeader().getDisplayLine (0);
    EXPECT_TRUE (main.getHeader().getDisplayLine (1).contains ("Click Lead")) << main.getHeader().getDisplayLine (1);
}

// The divider between the panes, dragged as a mouse drags it: the program list keeps at least
// 50 pixels and at most 80 % of the width, the right pane at least 100 pixels and at most 90 %.
TEST_F (WindowCommands, TheDividerStopsAtThePanesLimits)
{
    auto& main = x38200_ui::MainWindowManager::instance().getWindow()->getMainComponent();
    // The bar is dragged with a real pointer through xdotool, and the pane widths are read
    // afterwards.
    auto& bar = main.getResizerBar();
    const auto width = main.getWidth();
    const auto barY = bar.getScreenBounds().getCentreY();
    // Presses on the bar's centre, moves halfway and then to the target along the bar's height,
    // and releases. Afterwards the loop runs for 100 ms so the layout settles.
    auto dragTo = [&] (int screenX)
    {
        const auto from = bar.getScreenBounds().getCentre();
        juce::ChildProcess drag;
        ASSERT_TRUE (drag.start (juce::StringArray {
            "/usr/bin/xdotool", "mousemove", "--sync", juce::String (from.x), juce::String (from.y), "mousedown", "1",
            "mousemove", "--sync", juce::String ((from.x + screenX) / 2), juce::String (barY), "mousemove", "--sync",
            juce::String (screenX), juce::String (barY), "mouseup", "1" }));
        ASSERT_TRUE (runMessageLoopUntil ([&] { return !drag.isRunning(); }, 10000));
        runMessageLoopFor (100);
    };
    const auto originalX = bar.getScreenBounds().getCentreX();
    const auto left = main.getScreenX();

    // A drag almost to the left edge stops where the right pane reaches 90 % of the width.
    dragTo (left + 2);
    const auto narrowest = main.getLeftPane().getWidth();
    EXPECT_GE (narrowest, 50);
    EXPECT_LE (main.getRightPane().getWidth(), width * 9 / 10);
    // Example: with a width of 1000, the narrowest left pane is 1000 − 5 − 900 = 95, which is
    // above the 50 minimum.
    EXPECT_EQ (narrowest, width - 5 - width * 9 / 10);

    dragTo (left + width - 2);
    const auto widest = main.getLeftPane().getWidth();
    // A drag almost to the right edge stops at 80 %: with a width of 1000, the left pane is 800.
    EXPECT_EQ (widest, width * 8 / 10);
    EXPECT_GE (main.getRightPane().getWidth(), 100);

    dragTo (originalX);
    // Dragging back returns the bar to within 2 pixels of where it started.
    EXPECT_NEAR (bar.getScreenBounds().getCentreX(), originalX, 2);
}

namespace
{
// The factory preset's programs and favorites as the library, as the window shows them.
[[nodiscard]] bool useFactoryLibrary()
{
    // Reads the factory preset from the source tree. Any nonzero code returns false. On success it
    // replaces the library wholesale and broadcasts the change so the window redraws. Callers
    // assert on the result because of [[nodiscard]].
    x38200_file::AnyFileContent factory;
    if (x38200_file::readAnyFile (
            juce::File (TARNOMBI_SOURCE_DIR).getChildFile ("resources/embedded/FactoryPreset.topreset"), factory) != 0)
        return false;
    library() = factory.library;
    data::DataChangeBroadcaster::instance().update();
    return true;
}

// Runs shoot in English and in Japanese at both list row heights, with the suffix of a
// screenshot's name ("en-rows-20"); then back to English and the stored row height.
void forEachLanguageAndRowHeight (const std::function<void (const juce::String& suffix)>& shoot)
{
    // Runs in the order English 20, English 40, Japanese 20, Japanese 40. The row height is
    // broadcast before each shot so the list lays itself out again.
    auto& preferences = x38200_preferences::PreferencesData::instance();
    const auto storedHeight = preferences.getIntValue (x38200_preferences::PreferencesProgramListHeight, 0);
    auto& language = x38200_application::CurrentLanguageModel::instance();
    // Sets the language, then reloads the resources and the fonts in this order, so that text and
    // glyphs both match the language before the next shot.
    const auto useLanguage = [&language] (x38200_application::CurrentLanguageModel::Language lang)
    {
        language.setLanguage (lang);
        CPXRResource::instance().reload();
        x38200_application::searchDefaultFont();
        x38200_application::initializeFontLibrary();
    };
    for (const auto lang :
         { x38200_application::CurrentLanguageModel::English, x38200_application::CurrentLanguageModel::Japanese })
    {
        useLanguage (lang);
        for (const int rowHeight : { 20, 40 })
        {
            preferences.setValue (x38200_preferences::PreferencesProgramListHeight, rowHeight);
            application::PreferencesDataChangeBroadcaster::instance().update();
            shoot (juce::String (lang == x38200_application::CurrentLanguageModel::Japanese ? "ja" : "en") + "-rows-" +
                   juce::String (rowHeight));
        }
    }
    // Restores English and the stored row height for the tests that follow.
    useLanguage (x38200_application::CurrentLanguageModel::English);
    preferences.setValue (x38200_preferences::PreferencesProgramListHeight, storedHeight);
    application::PreferencesDataChangeBroadcaster::instance().update();
}

// Runs xdotool while the window keeps handling its events.
[[nodiscard]] bool xdotoolWhileRunning (const juce::StringArray& arguments)
{
    // True only if xdotool starts, finishes within 15 s while the window keeps handling events,
    // and exits with 0. On a timeout the exit code is not read.
    juce::StringArray command { "/usr/bin/xdotool" };
    command.addArray (arguments);
    juce::ChildProcess process;
    if (!process.start (command))
        return false;
    return runMessageLoopUntil ([&] { return !process.isRunning(); }, 15000) && process.getExitCode() == 0;
}

std::vector<int> shownPrograms (x38200_ui::ProgramListPane& pane)
{
    // The program number behind each row, in row order. With a search active this is the list of
    // found programs.
    std::vector<int> numbers;
    const auto rows = pane.getProgramList().getNumRows();
    for (int row = 0; row < rows; ++row)
        numbers.push_back (pane.getRowTable().getProgramNumberFromRow (row));
    return numbers;
}

// The program numbers (from 0) that "tarnombi find" lists for the query in the file.
std::vector<int> foundByTheTool (const juce::String& query, const juce::File& file)
{
    // Runs the command-line tool's find with --tsv. The second tab-separated field of each line is
    // a program number counted from 1, so "12" becomes 11. If the tool cannot start, the list is
    // empty, and the caller asserts against that.
    juce::ChildProcess tool;
    std::vector<int> numbers;
    if (!tool.start (juce::StringArray { juce::String (TARNOMBI_BINARY_DIR) + "/tarnombi", "find", query,
                                         file.getFullPathName(), "--tsv" }))
        return numbers;
    juce::StringArray lines;
    lines.addLines (tool.readAllProcessOutput().trimEnd());
    for (const auto& line : lines)
        if (line.isNotEmpty())
            numbers.push_back (juce::StringArray::fromTokens (line, "\t", {})[1].getIntValue() - 1);
    return numbers;
}
} // namespace

// Ctrl+F opens the search box over the program list; what is typed into it leaves the rows of
// the programs that match, as "tarnombi find" finds them, with their count; a click on a found
// row makes that program the current one; Escape empties the box and shows all 300 again, and
// a second Escape closes it with the list where it always was.
TEST_F (WindowCommands, TheSearchBoxShowsWhatTheQueryFindsAndEscapeTakesItAway)
{
    if (!juce::File ("/usr/bin/xdotool").existsAsFile())
        GTEST_SKIP() << "needs xdotool";
    auto* window = x38200_ui::MainWindowManager::instance().getWindow();
    auto& main = window->getMainComponent();
    auto* pane = dynamic_cast<x38200_ui::ProgramListPane*> (main.getLeftPane().getProgramList());
    ASSERT_NE (pane, nullptr);

    // Loads the factory library, then writes it to factory.tolib. writeLibraryFile serves only to
    // produce a path in the fixture's folder.
    ASSERT_TRUE (useFactoryLibrary());
    const auto file = writeLibraryFile (folder.getChildFile ("unused.tolib"), 1).getSiblingFile ("factory.tolib");
    ASSERT_EQ (x38200_file::LibraryFileWriter (library()).writeToFile (file), 0);

    const juce::String query = "\"timbre a voice assign\" = poly pad";
    // The tool's answer for the same query on the same library is what the list must show.
    const auto expected = foundByTheTool (query, file);
    ASSERT_FALSE (expected.empty());
    // Fewer than 300 matches, so the filter visibly removes rows.
    ASSERT_LT (expected.size(), 300u);

    // The native handle of the window serves as its id for xdotool.
    const auto windowId = juce::String ((juce::pointer_sized_uint) window->getPeer()->getNativeHandle());
    ASSERT_TRUE (xdotoolWhileRunning ({ "windowfocus", "--sync", windowId }));
    ASSERT_TRUE (xdotoolWhileRunning ({ "key", "--clearmodifiers", "ctrl+f" }));
    // Ctrl+F shows the box, and keyboard focus goes to its editor.
    ASSERT_TRUE (runMessageLoopUntil ([&] { return pane->isSearchShowing(); }));
    EXPECT_TRUE (pane->getSearchBox().getEditor().hasKeyboardFocus (true));
    ASSERT_TRUE (xdotoolWhileRunning ({ "type", "--delay", "20", query }));

    // The rows must equal the tool's list exactly, in the same order.
    EXPECT_TRUE (runMessageLoopUntil ([&] { return shownPrograms (*pane) == expected; }))
        << pane->getProgramList().getNumRows() << " rows";
    // The count text is "n of 300", where n is the number of matches.
    EXPECT_EQ (pane->getSearchBox().getCountText(), juce::String (expected.size()) + " of 300");
    EXPECT_TRUE (pane->getSearchBox().getMessage().isEmpty());
    runMessageLoopFor (50);
    saveScreenshot (*window, "program-search-en");

    // The second row found becomes the current program.
    auto& table = pane->getProgramList().getTable();
    // Row 1 of the filtered table is the second program found, expected[1].
    const auto target = table.localPointToGlobal (table.getRowPosition (1, true).getCentre());
    ASSERT_TRUE (xdotoolWhileRunning (
        { "mousemove", "--sync", juce::String (target.x), juce::String (target.y), "click", "1" }));
    EXPECT_TRUE (runMessageLoopUntil (
        [&] {
            return ui::SelectedProgramStatus::instance().getSelectedProgramNumbers() ==
                   std::vector<int> { expected[1] };
        }));
    // The header's number counts from 1, padded to three digits; for example, expected[1] = 11
    // shows "Prog 012".
    const auto number = juce::String (expected[1] + 1).paddedLeft ('0', 3);
    EXPECT_TRUE (runMessageLoopUntil ([&] { return main.getHeader().getDisplayLine (0) == "Prog " + number; }))
        << main.getHeader().getDisplayLine (0);

    // A query that does not read says why and leaves the rows as they were.
    ASSERT_TRUE (xdotoolWhileRunning ({ "windowfocus", "--sync", windowId }));
    // The click moved focus to the table, so focus returns to the box before more is typed.
    pane->getSearchBox().getEditor().grabKeyboardFocus();
    // Typing " >" makes the query unreadable. A message shows, and the rows stay as they were.
    ASSERT_TRUE (xdotoolWhileRunning ({ "type", "--delay", "20", " >" }));
    EXPECT_TRUE (runMessageLoopUntil ([&] { return pane->getSearchBox().getMessage().isNotEmpty(); }));
    EXPECT_EQ (shownPrograms (*pane), expected);
    saveScreenshot (*window, "program-search-message-en");

    // The first Escape empties the box: all 300 rows come back while the box stays open.
    ASSERT_TRUE (xdotoolWhileRunning ({ "key", "Escape" }));
    EXPECT_TRUE (runMessageLoopUntil ([&] { return pane->getProgramList().getNumRows() == 300; }));
    EXPECT_TRUE (pane->isSearchShowing());
    EXPECT_EQ (pane->getSearchBox().getCountText(), "300 of 300");
    // The second Escape closes the box. The list fills the pane again, in unfiltered order, so row
    // 17 is program 17.
    ASSERT_TRUE (xdotoolWhileRunning ({ "key", "Escape" }));
    EXPECT_TRUE (runMessageLoopUntil ([&] { return !pane->isSearchShowing(); }));
    EXPECT_EQ (pane->getProgramList().getBounds(), pane->getLocalBounds());
    EXPECT_EQ (shownPrograms (*pane).size(), 300u);
    EXPECT_EQ (shownPrograms (*pane)[17], 17);
}

// The search box with a query, in both languages and at both row heights.
TEST_F (WindowCommands, SearchBoxScreenshots)
{
    // Screenshots of the search box and the name editor, in each language and at each row height.
    auto* window = x38200_ui::MainWindowManager::instance().getWindow();
    auto& main = window->getMainComponent();
    auto* pane = dynamic_cast<x38200_ui::ProgramListPane*> (main.getLeftPane().getProgramList());
    ASSERT_NE (pane, nullptr);
    ASSERT_TRUE (useFactoryLibrary());

    forEachLanguageAndRowHeight (
        [&] (const juce::String& suffix)
        {
            // Hiding and then showing gives each shot a freshly opened box.
            pane->hideSearch();
            pane->showSearch();
            // A query that reads filters the list; the one set after it yields a message instead.
            pane->getSearchBox().getEditor().setText ("osc1type = pulse pad", juce::sendNotification);
            runMessageLoopFor (50);
            EXPECT_LT (pane->getProgramList().getNumRows(), 300);
            saveScreenshot (*pane, "program-search-" + suffix);
            pane->getSearchBox().getEditor().setText ("osc1 = pulse", juce::sendNotification);
            runMessageLoopFor (50);
            EXPECT_TRUE (pane->getSearchBox().getMessage().isNotEmpty());
            saveScreenshot (*pane, "program-search-message-" + suffix);

            pane->hideSearch();
            // Rename opens on program 2. The text inserted next makes the editor show a message,
            // which the following screenshot captures.
            ASSERT_TRUE (pane->startRename (2));
            pane->getNameEditor().insertTextAtCaret (juce::CharPointer_UTF8 ("Caf\xc3\xa9"));
            runMessageLoopFor (50);
            EXPECT_TRUE (pane->getNameMessage().isNotEmpty());
            saveScreenshot (*pane, "rename-editor-" + suffix);
            // Escape ends the rename without writing anything.
            pane->getNameEditor().keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
            runMessageLoopFor (20);
            EXPECT_FALSE (pane->isRenaming());
        });
    pane->hideSearch();
}

// F2 opens the name editor over the selected program's name: a character the instrument cannot
// show is refused with a message and never written, Return gives the program the new name in
// one undo step, and the header shows it; one Ctrl+Z brings the old name back.
TEST_F (WindowCommands, F2RenamesTheSelectedProgramInOneUndoStep)
{
    if (!juce::File ("/usr/bin/xdotool").existsAsFile())
        GTEST_SKIP() << "needs xdotool";
    auto* window = x38200_ui::MainWindowManager::instance().getWindow();
    auto& main = window->getMainComponent();
    auto* pane = dynamic_cast<x38200_ui::ProgramListPane*> (main.getLeftPane().getProgramList());
    ASSERT_NE (pane, nullptr);
    // A known name with its md5 updated; the broadcast makes the list and the header show it.
    std::memcpy (library().getProgramData (5).rawData.bytes, "Old Name    ", 12);
    library().getProgramData (5).updateMD5();
    const auto before = library().getProgramData (5);
    data::DataChangeBroadcaster::instance().update();
    ui::SelectedProgramStatus::instance().setSelectedProgramNumbers ({ 5 });
    x38200_data::CurrentProgramData::instance().setProgramFromProgramList (5);
    ASSERT_TRUE (runMessageLoopUntil ([&] { return main.getHeader().getDisplayLine (1).contains ("Old Name"); }));

    const auto windowId = juce::String ((juce::pointer_sized_uint) window->getPeer()->getNativeHandle());
    ASSERT_TRUE (xdotoolWhileRunning ({ "windowfocus", "--sync", windowId }));
    // Focus on the table, so that F2 reaches the program list.
    pane->getProgramList().getTable().grabKeyboardFocus();
    ASSERT_TRUE (xdotoolWhileRunning ({ "key", "--clearmodifiers", "F2" }));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return pane->isRenaming(); }));
    EXPECT_EQ (pane->getNameEditor().getText(), "Old Name");

    // "~" is refused as it is typed: the editor keeps "Bright", and the message quotes the refused
    // character.
    ASSERT_TRUE (xdotoolWhileRunning ({ "type", "--delay", "20", "Bright~" }));
    EXPECT_TRUE (runMessageLoopUntil ([&] { return pane->getNameMessage().contains ("\"~\""); }))
        << pane->getNameMessage();
    EXPECT_EQ (pane->getNameEditor().getText(), "Bright");
    saveScreenshot (*window, "rename-editor-message-en");
    ASSERT_TRUE (xdotoolWhileRunning ({ "type", "--delay", "20", " Keys" }));
    // Typing further characters that are allowed clears the message.
    EXPECT_TRUE (runMessageLoopUntil ([&] { return pane->getNameMessage().isEmpty(); }));
    ASSERT_TRUE (xdotoolWhileRunning ({ "key", "Return" }));
    EXPECT_TRUE (runMessageLoopUntil ([&] { return !pane->isRenaming(); }));

    const auto& renamed = library().getProgramData (5);
    // The name is padded to 12 bytes: "Bright Keys" has 11 characters plus one space.
    EXPECT_EQ (renamed.getProgramName(), "Bright Keys ");
    // Only the 12 name bytes changed; the other 308 bytes are identical.
    EXPECT_EQ (0, std::memcmp (renamed.rawData.bytes + 12, before.rawData.bytes + 12, 320 - 12));
    // The md5 was recomputed for the new name.
    EXPECT_NE (renamed.md5, before.md5);
    EXPECT_EQ (undoManager().getUndoDescription(), "Rename Program");
    EXPECT_TRUE (runMessageLoopUntil ([&] { return main.getHeader().getDisplayLine (1).contains ("Bright Keys"); }))
        << main.getHeader().getDisplayLine (1);

    // A single Ctrl+Z brings back the old program. No further undo remains, so the rename was one
    // step.
    ASSERT_TRUE (xdotoolWhileRunning ({ "key", "--clearmodifiers", "ctrl+z" }));
    EXPECT_TRUE (runMessageLoopUntil ([&] { return library().getProgramData (5) == before; }));
    EXPECT_TRUE (runMessageLoopUntil ([&] { return main.getHeader().getDisplayLine (1).contains ("Old Name"); }));
    EXPECT_FALSE (undoManager().canUndo());

    // Escape leaves the name as it was.
    ASSERT_TRUE (pane->startRename (5));
    // Rename started directly, with text inserted and then Escape: the program must stay exactly
    // as it was.
    pane->getNameEditor().insertTextAtCaret ("Other");
    ASSERT_TRUE (xdotoolWhileRunning ({ "key", "Escape" }));
    EXPECT_TRUE (runMessageLoopUntil ([&] { return !pane->isRenaming(); }));
    EXPECT_EQ (library().getProgramData (5), before);
}

// A right click on a program's category offers the instrument's categories; the one chosen is
// the program's category, as one undo step.
TEST_F (WindowCommands, TheCategoryMenuSetsTheCategoryInOneUndoStep)
{
    if (!juce::File ("/usr/bin/xdotool").existsAsFile())
        GTEST_SKIP() << "needs xdotool";
    auto* window = x38200_ui::MainWindowManager::instance().getWindow();
    auto& main = window->getMainComponent();
    auto* pane = dynamic_cast<x38200_ui::ProgramListPane*> (main.getLeftPane().getProgramList());
    ASSERT_NE (pane, nullptr);
    const auto before = library().getProgramData (3);
    // Precondition: program 3 of the initialized library is in the Synth category.
    ASSERT_EQ (userparameter::GetProgramCategoryString (&before.rawData), "Synth");

    auto& table = pane->getProgramList().getTable();
    table.scrollToEnsureRowIsOnscreen (3);
    runMessageLoopFor (20);
    // The centre of the cell in column id 3, row 3, as JUCE's getCellPosition takes column id
    // first and row second.
    const auto target = table.localPointToGlobal (table.getCellPosition (3, 3, true).getCentre());
    // Button 3 is the right button.
    ASSERT_TRUE (xdotoolWhileRunning (
        { "mousemove", "--sync", juce::String (target.x), juce::String (target.y), "click", "3" }));
    ASSERT_TRUE (
        runMessageLoopUntil ([] { return juce::ModalComponentManager::getInstance()->getNumModalComponents() > 0; }));
    runMessageLoopFor (100);
    // The third of the nine items, Bass, as a mouse picks it.
    auto* menuWindow = juce::ModalComponentManager::getInstance()->getModalComponent (0);
    ASSERT_NE (menuWindow, nullptr);
    saveScreenshot (*menuWindow, "category-menu-en");
    const auto menuBounds = menuWindow->getScreenBounds();
    // The centre of the third of nine equal rows lies at 5/18 of the menu's height inside a
    // 4-pixel margin at top and bottom. Example: a height of 188 gives an inner 180, and 180 × 5 /
    // 18 = 50, so y = top + 54.
    const auto item =
        juce::Point<int> (menuBounds.getCentreX(), menuBounds.getY() + 4 + (menuBounds.getHeight() - 8) * 5 / 18);
    ASSERT_TRUE (xdotoolWhileRunning (
        { "mousemove", "--sync", juce::String (item.x), juce::String (item.y), "sleep", "0.2", "click", "1" }));
    EXPECT_TRUE (runMessageLoopUntil (
        [&] { return userparameter::GetProgramCategoryString (&library().getProgramData (3).rawData) == "Bass"; }));
    EXPECT_EQ (undoManager().getUndoDescription(), "Set Category");
    // Undo through the manager restores program 3 and leaves nothing to undo, so the category
    // change was one step.
    ASSERT_TRUE (undoManager().undo());
    EXPECT_EQ (library().getProgramData (3), before);
    EXPECT_FALSE (undoManager().canUndo());
}

namespace
{
// A library of 300 different sounds in which program 41 sounds like program 8 (under another
// name) and program 121 like program 31 (under the same name).
void makeLibraryWithTwoDuplicatePairs()
{
    // Each program i starts as makeProgram (i). Bytes 12 and 13 then hold i's low 7 bits and the
    // rest of i. Seeds 128 apart share their pattern, so without these two bytes programs 5 and
    // 133 would sound alike; with them byte 13 differs (0 against 1).
    for (int i = 0; i < x38200_data::LibraryData::NumPrograms; ++i)
    {
        auto program = makeProgram (i);
        program.rawData.bytes[12] = (std::uint8_t) (i & 0x7F);
        program.rawData.bytes[13] = (std::uint8_t) (i >> 7);
        program.updateMD5();
        library().getProgramData (i) = program;
    }
    // Program 40 is program 7 under another name, a duplicate by sound only.
    auto copy = library().getProgramData (7);
    std::memcpy (copy.rawData.bytes, "Copy of 8   ", 12);
    copy.updateMD5();
    library().getProgramData (40) = copy;
    // Program 120 is an exact copy of program 30.
    library().getProgramData (120) = library().getProgramData (30);
    data::DataChangeBroadcaster::instance().update();
}
} // namespace

// Edit > Select Duplicates, picked from the menu bar, selects exactly the later program of each
// pair that sounds the same, and those rows show the duplicate mark until the selection changes.
TEST_F (WindowCommands, SelectDuplicatesSelectsTheLaterProgramOfEachPair)
{
    if (!juce::File ("/usr/bin/xdotool").existsAsFile())
        GTEST_SKIP() << "needs xdotool";
    auto* window = x38200_ui::MainWindowManager::instance().getWindow();
    auto* pane = dynamic_cast<x38200_ui::ProgramListPane*> (window->getMainComponent().getLeftPane().getProgramList());
    ASSERT_NE (pane, nullptr);
    makeLibraryWithTwoDuplicatePairs();
    // A copy of the whole library, to show that selecting changes no data.
    const auto before = library();
    auto* menuBar = window->getMenuBarComponent();
    ASSERT_NE (menuBar, nullptr);

    // The Edit menu, the second of the bar, ends with Select Duplicates: Up from the bar picks it.
    const auto windowId = juce::String ((juce::pointer_sized_uint) window->getPeer()->getNativeHandle());
    ASSERT_TRUE (xdotoolWhileRunning ({ "windowfocus", "--sync", windowId }));
    // The centre of the second bar item: items are MenuBarItemWidth wide, so 1.5 widths lands in
    // the middle of Edit.
    const auto edit = menuBar->localPointToGlobal (
        juce::Point<int> (x38200_ui::DefaultLookAndFeel::MenuBarItemWidth * 3 / 2, menuBar->getHeight() / 2));
    ASSERT_TRUE (
        xdotoolWhileRunning ({ "mousemove", "--sync", juce::String (edit.x), juce::String (edit.y), "click", "1" }));
    ASSERT_TRUE (
        runMessageLoopUntil ([] { return juce::ModalComponentManager::getInstance()->getNumModalComponents() > 0; }));
    runMessageLoopFor (100);
    // Up from the opened menu moves to its last item, Select Duplicates, and Return picks it.
    ASSERT_TRUE (xdotoolWhileRunning ({ "key", "Up", "sleep", "0.1", "key", "Return" }));

    EXPECT_TRUE (runMessageLoopUntil (
        [] {
            // Only the later program of each pair is selected.
            return ui::SelectedProgramStatus::instance().getSelectedProgramNumbers() == std::vector<int> { 40, 120 };
        }))
        << ui::SelectedProgramStatus::instance().getNumSelectedItems() << " selected";
    auto& view = pane->getView();
    // A mark points from the later program to the earlier one; the earlier program carries no
    // mark.
    EXPECT_EQ (view.getShownDuplicateOf (40), 7);
    EXPECT_EQ (view.getShownDuplicateOf (120), 30);
    EXPECT_EQ (view.getShownDuplicateOf (7), -1);
    // The tip gives the earlier program's number counted from 1: index 7 shows as 8.
    EXPECT_EQ (pane->getProgramList().getCellTooltip (40, x38200_ui::ProgramListView::CategoryColumn),
               "Sounds the same as program 8");
    EXPECT_EQ (library(), before) << "a selection changes nothing";
    EXPECT_FALSE (undoManager().canUndo());

    // Another selection takes the marks away.
    select ({ 40 });
    // A selection made by other means removes the marks.
    EXPECT_EQ (view.getShownDuplicateOf (40), -1);

    // With no duplicates, a box says so and the selection stays.
    library().getProgramData (40) = before.getProgramData (41);
    // Program 40 takes program 41's bytes with byte 12 set to 40, so it matches neither program 41
    // nor program 7. Program 120 becomes seed 500, whose bytes 12 and 13 are not overwritten and
    // so differ from those of program 116, which shares its pattern.
    library().getProgramData (40).rawData.bytes[12] = 40;
    library().getProgramData (40).updateMD5();
    library().getProgramData (120) = makeProgram (500);
    data::DataChangeBroadcaster::instance().update();
    juce::String told;
    AlertDialog::ScopedResponder responder (
        [&] (int, const juce::String&, const juce::String& message)
        {
            told = message;
            return 1;
        });
    // With no duplicates left, a box says so, and the selection stays on program 40.
    invoke (CommandSelectDuplicates);
    EXPECT_TRUE (runMessageLoopUntil ([&] { return told.isNotEmpty(); }));
    EXPECT_EQ (ui::SelectedProgramStatus::instance().getSelectedProgramNumbers(), std::vector<int> { 40 });
}

// The duplicate marks in both languages and at both row heights.
TEST_F (WindowCommands, DuplicateMarkScreenshots)
{
    auto* window = x38200_ui::MainWindowManager::instance().getWindow();
    auto* pane = dynamic_cast<x38200_ui::ProgramListPane*> (window->getMainComponent().getLeftPane().getProgramList());
    ASSERT_NE (pane, nullptr);
    makeLibraryWithTwoDuplicatePairs();
    // Two more in the first rows, so that the screenshots show marks.
    library().getProgramData (3) = library().getProgramData (1);
    // Programs 3 and 5 copy program 1. Together with 40 and 120 that makes four later programs,
    // and both marks point to program 1.
    library().getProgramData (5) = library().getProgramData (1);
    data::DataChangeBroadcaster::instance().update();

    forEachLanguageAndRowHeight (
        [&] (const juce::String& suffix)
        {
            EXPECT_EQ (pane->selectDuplicates(), 4);
            pane->getProgramList().getTable().scrollToEnsureRowIsOnscreen (0);
            runMessageLoopFor (50);
            EXPECT_EQ (pane->getView().getShownDuplicateOf (5), 1);
            saveScreenshot (*pane, "duplicate-marks-" + suffix);
        });
}

// With two programs selected by the mouse, TarnOMBI > Compare Programs opens a window of the
// three parameters in which they differ, no more; it follows an edit of either program, copies
// its table as text, and closes with the main window.
TEST_F (WindowCommands, CompareProgramsListsExactlyTheParametersThatDiffer)
{
    if (!juce::File ("/usr/bin/xdotool").existsAsFile())
        GTEST_SKIP() << "needs xdotool";
    auto* window = x38200_ui::MainWindowManager::instance().getWindow();
    auto* pane = dynamic_cast<x38200_ui::ProgramListPane*> (window->getMainComponent().getLeftPane().getProgramList());
    ASSERT_NE (pane, nullptr);

    ::ProgramData first, second;
    // Both programs start from InitData and then get names. The second changes the three
    // parameters named by the comments below.
    userparameter::InitData (&first);
    userparameter::InitData (&second);
    std::memcpy (first.bytes, "Plain Init  ", 12);
    std::memcpy (second.bytes, "Three Apart ", 12);
    userparameter::SetParameterValueInternal (&second, { 0, 12 }, 3); // Category: Brass
    userparameter::SetParameterValueInternal (&second, { 8, 17 }, 0); // Step7
    userparameter::SetParameterValueInternal (&second, { 8, 18 }, 0); // Step8
    // The programs go into slots 2 and 4, which the window numbers 3 and 5.
    library().getProgramData (2).copyFromNativeData (first);
    library().getProgramData (4).copyFromNativeData (second);
    data::DataChangeBroadcaster::instance().update();
    // Program 0 is selected first, so that the two clicks below visibly change the selection.
    select ({ 0 });

    auto& table = pane->getProgramList().getTable();
    table.scrollToEnsureRowIsOnscreen (0);
    runMessageLoopFor (20);
    const auto windowId = juce::String ((juce::pointer_sized_uint) window->getPeer()->getNativeHandle());
    ASSERT_TRUE (xdotoolWhileRunning ({ "windowfocus", "--sync", windowId }));
    // Cells in column id 3 of rows 2 and 4. The second click holds Ctrl so that both rows end up
    // selected.
    const auto row2 = table.localPointToGlobal (table.getCellPosition (3, 2, true).getCentre());
    const auto row4 = table.localPointToGlobal (table.getCellPosition (3, 4, true).getCentre());
    ASSERT_TRUE (
        xdotoolWhileRunning ({ "mousemove", "--sync", juce::String (row2.x), juce::String (row2.y), "click", "1" }));
    ASSERT_TRUE (xdotoolWhileRunning ({ "mousemove", "--sync", juce::String (row4.x), juce::String (row4.y), "keydown",
                                        "ctrl", "click", "1", "keyup", "ctrl" }));
    ASSERT_TRUE (runMessageLoopUntil (
        [] {
            return ui::SelectedProgramStatus::instance().getSelectedProgramNumbers() == std::vector<int> { 2, 4 };
        }));

    // The instrument's menu, the third of the bar, ends with Compare Programs.
    auto* menuBar = window->getMenuBarComponent();
    ASSERT_NE (menuBar, nullptr);
    // The centre of the third bar item, 2.5 item widths from the left.
    const auto instrumentMenu = menuBar->localPointToGlobal (
        juce::Point<int> (x38200_ui::DefaultLookAndFeel::MenuBarItemWidth * 5 / 2, menuBar->getHeight() / 2));
    ASSERT_TRUE (xdotoolWhileRunning (
        { "mousemove", "--sync", juce::String (instrumentMenu.x), juce::String (instrumentMenu.y), "click", "1" }));
    ASSERT_TRUE (
        runMessageLoopUntil ([] { return juce::ModalComponentManager::getInstance()->getNumModalComponents() > 0; }));
    runMessageLoopFor (100);
    // Up from the opened menu reaches its last item, Compare Programs.
    ASSERT_TRUE (xdotoolWhileRunning ({ "key", "Up", "sleep", "0.1", "key", "Return" }));

    auto& manager = x38200_ui::ProgramComparisonWindowManager::instance();
    ASSERT_TRUE (runMessageLoopUntil ([&] { return manager.getWindow() != nullptr; }));
    auto& comparison = manager.getWindow()->getComparison();
    std::vector<std::string> names;
    for (const auto& d : comparison.getDifferences())
        names.push_back (d.name);
    // Exactly the three parameters that were changed, in this order, and nothing that InitData
    // gave both programs.
    EXPECT_EQ (names, (std::vector<std::string> { "Category", "Step7", "Step8" }));
    EXPECT_EQ (comparison.getCountText(), "3 parameters differ");
    // Each program is named by its number counted from 1 and its trimmed name.
    EXPECT_EQ (comparison.getNameText (0), "3 Plain Init");
    EXPECT_EQ (comparison.getNameText (1), "5 Three Apart");
    // Two areas' titles and the three parameters.
    EXPECT_EQ (comparison.getNumRows(), 5);

    // The copy puts a heading line and then tab-separated rows of parameter, first value and
    // second value on the clipboard.
    comparison.getCopyButton().triggerClick();
    runMessageLoopFor (50);
    const auto copied = juce::SystemClipboard::getTextFromClipboard();
    EXPECT_TRUE (copied.contains ("Category\tSynth\tBrass")) << copied;
    EXPECT_TRUE (copied.startsWith ("3 Plain Init / 5 Three Apart: 3 parameters differ")) << copied;

    // An edit of the second program reaches the open window.
    userparameter::SetParameterValueInternal (&library().getProgramData (4).rawData, { 0, 12 }, 0);
    // The category goes back to the first program's value, so the open window drops that row and
    // counts 2.
    library().getProgramData (4).updateMD5();
    data::DataChangeBroadcaster::instance().update();
    EXPECT_TRUE (runMessageLoopUntil ([&] { return comparison.getDifferences().size() == 2; }));
    EXPECT_EQ (comparison.getCountText(), "2 parameters differ");

    // It goes with the main window.
    x38200_ui::MainWindowManager::instance().close();
    // Closing the main window also closes the comparison window. The main window is reopened for
    // the tests that follow.
    EXPECT_EQ (manager.getWindow(), nullptr);
    x38200_ui::MainWindowManager::instance().open();
    runMessageLoopFor (50);
}

// The comparison window in both languages.
TEST_F (WindowCommands, ComparisonWindowScreenshots)
{
    ::ProgramData first, second;
    // The second program differs in category and in a step. Its layered setting brings further
    // parameters into effect, so more than three rows differ.
    userparameter::InitData (&first);
    userparameter::InitData (&second);
    std::memcpy (second.bytes, "Brass Lead  ", 12);
    userparameter::SetParameterValueInternal (&second, { 0, 12 }, 3);
    userparameter::SetParameterValueInternal (&second, { 0, 13 }, 1); // layered: other parameters come into effect
    userparameter::SetParameterValueInternal (&second, { 8, 18 }, 0);
    library().getProgramData (0).copyFromNativeData (first);
    library().getProgramData (1).copyFromNativeData (second);
    data::DataChangeBroadcaster::instance().update();
    runMessageLoopFor (20);

    auto& language = x38200_application::CurrentLanguageModel::instance();
    auto& manager = x38200_ui::ProgramComparisonWindowManager::instance();
    for (const auto lang :
         { x38200_application::CurrentLanguageModel::English, x38200_application::CurrentLanguageModel::Japanese })
    {
        language.setLanguage (lang);
        CPXRResource::instance().reload();
        x38200_application::searchDefaultFont();
        x38200_application::initializeFontLibrary();
        // The second members, 0 and 1, match the library slots written above.
        manager.open ({ -1, 0 }, { -1, 1 });
        ASSERT_NE (manager.getWindow(), nullptr);
        runMessageLoopFor (100);
        EXPECT_GT (manager.getWindow()->getComparison().getDifferences().size(), 3u);
        saveScreenshot (*manager.getWindow(),
                        juce::String ("compare-programs-") +
                            (lang == x38200_application::CurrentLanguageModel::Japanese ? "ja" : "en"));
    }
    // Closes the window and restores English with the same reload order used by
    // forEachLanguageAndRowHeight.
    manager.close();
    language.setLanguage (x38200_application::CurrentLanguageModel::English);
    CPXRResource::instance().reload();
    x38200_application::searchDefaultFont();
    x38200_application::initializeFontLibrary();
}

// File > Export Selected Programs...: three selected programs become a .syx of their dumps that
// reads back as the same programs in the same places; the dialog offers the first program's
// name; one program goes to a .toprog when that is the name chosen, and several are refused
// there with a message and nothing written.
TEST_F (WindowCommands, ExportSelectedProgramsWritesDumpsOrAProgramFile)
{
    // Programs 4, 9 and 250 get seeds 1004, 1009 and 1250, so the exported dumps can be
    // recognised.
    for (const int number : { 4, 9, 250 })
        library().getProgramData (number) = makeProgram (number + 1000);
    // A slash in the first program's name, which the offered file name must drop.
    std::memcpy (library().getProgramData (4).rawData.bytes, "Warm/Pad    ", 12);
    library().getProgramData (4).updateMD5();
    select ({ 4, 9, 250 });

    // Assigning replaces the queue. "three" has no extension and becomes three.syx.
    chooser->answers = { folder.getChildFile ("three") };
    invoke (CommandExportSelectedPrograms);
    ASSERT_EQ (chooser->asked.size(), 1u);
    EXPECT_TRUE (chooser->asked[0].save);
    EXPECT_EQ (chooser->asked[0].title, "Export selected programs");
    EXPECT_EQ (chooser->asked[0].name, "WarmPad.syx"); // no slash in a file name
    EXPECT_TRUE (chooser->asked[0].pattern.contains ("*.syx") && chooser->asked[0].pattern.contains ("*.toprog"))
        << chooser->asked[0].pattern;

    x38200_data::LibraryData readBack;
    juce::String error;
    // Reading back returns 3, the number of programs, and each lands in its original slot.
    EXPECT_EQ (x38200_midi::SysExFile::readLibraryFile (folder.getChildFile ("three.syx"), readBack, error), 3)
        << error;
    for (const int number : { 4, 9, 250 })
        EXPECT_EQ (readBack.getProgramData (number), library().getProgramData (number)) << number;

    // Several programs do not fit a program file.
    juce::String told;
    {
        // Scoped to this block, so that later boxes fall back to the fixture's catch-all.
        AlertDialog::ScopedResponder responder (
            [&] (int, const juce::String&, const juce::String& message)
            {
                told = message;
                return 1;
            });
        // Choosing a program file with three programs selected is refused with a message naming
        // .syx, and no file is written.
        chooser->answers = { folder.getChildFile ("three.toprog") };
        invoke (CommandExportSelectedPrograms);
    }
    EXPECT_TRUE (told.contains (".syx")) << told;
    EXPECT_FALSE (folder.getChildFile ("three.toprog").exists());

    // One program, as a program file.
    select ({ 9 });
    chooser->answers = { folder.getChildFile ("one.toprog") };
    invoke (CommandExportSelectedPrograms);
    // With one program selected, the offered name is that program's trimmed name plus ".toprog".
    EXPECT_EQ (chooser->asked.back().name, library().getProgramData (9).getProgramName().trim() + ".toprog");
    x38200_file::AnyFileContent one;
    ASSERT_EQ (x38200_file::readAnyFile (folder.getChildFile ("one.toprog"), one), 0);
    // The program file reads back as one program, which sits in slot 0.
    EXPECT_EQ (one.numPrograms, 1);
    EXPECT_EQ (one.library.getProgramData (0), library().getProgramData (9));

    // Cancel writes nothing.
    const auto filesBefore = folder.findChildFiles (juce::File::findFiles, false).size();
    // No answer is queued, which the test treats as Cancel: no file is added and nothing becomes
    // undoable.
    invoke (CommandExportSelectedPrograms);
    EXPECT_EQ (folder.findChildFiles (juce::File::findFiles, false).size(), filesBefore);
    EXPECT_FALSE (undoManager().canUndo());
}
