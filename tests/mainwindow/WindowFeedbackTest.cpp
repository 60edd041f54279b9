// What the main window keeps and says while the user works, driven with real keys and clicks in
// this process: a search that hides the current program's row, the search box's tip over its own
// message, a name that reaches its twelve characters, the folders the file dialogs start in, and
// the Compare Programs window.

#include "MainWindowTestSupport.h"
#include "WindowTestSupport.h"

#include "application/ApplicationMenuManager.h"
#include "application/FileChooserService.h"
#include "application/LanguageAndFontSetup.h"
#include "common/CPXRResource.h"
#include "common/CurrentLanguageModel.h"
#include "common/PreferencesData.h"
#include "data/ApplicationUndoManager.h"
#include "data/DataCenter.h"
#include "data/DataEditStatus.h"
#include "data/SelectedProgramStatus.h"
#include "data/parameter/UserParameter.h"
#include "file/LibraryFiles.h"
#include "support/Process.h"
#include "support/TestSupport.h"
#include "support/WindowTestSupport.h"
#include "ui/compare/ProgramComparisonWindow.h"
#include "ui/dialogs/AlertDialog.h"
#include "ui/dialogs/ModalDialogState.h"
#include "ui/mainwindow/MainAppWindow.h"
#include "ui/mainwindow/TooltipWindowManager.h"
#include "ui/programlist/ProgramListPane.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace tarnombi::test;

namespace
{
using Language = x38200_application::CurrentLanguageModel::Language;

auto& library()
{
    return x38200_data::DataCenter::instance().libraryData;
}

auto& current()
{
    return x38200_data::CurrentProgramData::instance();
}

auto& selection()
{
    return ui::SelectedProgramStatus::instance();
}

bool haveXdotool()
{
    return juce::File ("/usr/bin/xdotool").existsAsFile();
}

// Runs xdotool while the window keeps handling its events.
[[nodiscard]] bool xdotoolWhileRunning (const juce::StringArray& arguments)
{
    juce::StringArray command { "/usr/bin/xdotool" };
    command.addArray (arguments);
    juce::ChildProcess process;
    if (!process.start (command))
        return false;
    return runMessageLoopUntil ([&] { return !process.isRunning(); }, 15000) && process.getExitCode() == 0;
}

// A click at a point of the component. The pointer first leaves the point: xdotool's "--sync" waits
// for the pointer to move, and would wait for ever where it already is.
[[nodiscard]] bool clickOn (juce::Component& component, juce::Point<int> local)
{
    const auto point = component.localPointToGlobal (local);
    return xdotoolWhileRunning ({ "mousemove", juce::String (point.x + 5), juce::String (point.y + 5) }) &&
           xdotoolWhileRunning (
               { "mousemove", "--sync", juce::String (point.x), juce::String (point.y), "click", "1" });
}

void useLanguage (Language lang)
{
    x38200_application::CurrentLanguageModel::instance().setLanguage (lang);
    CPXRResource::instance().reload();
    x38200_application::searchDefaultFont();
    x38200_application::initializeFontLibrary();
    // The list and the header read their texts again, as after the preferences dialog.
    application::PreferencesDataChangeBroadcaster::instance().update();
}

const char* suffixOf (Language lang)
{
    return lang == x38200_application::CurrentLanguageModel::Japanese ? "ja" : "en";
}

// A picture of the whole screen, with the tips and the windows over the main window.
juce::File screenshotOfTheScreen (const juce::String& name)
{
    const auto file = getTestOutputFolder().getChildFile (name + ".png");
    juce::ChildProcess import;
    if (import.start (juce::StringArray { "/usr/bin/import", "-window", "root", file.getFullPathName() }))
    {
        EXPECT_TRUE (runMessageLoopUntil ([&] { return !import.isRunning(); }, 20000));
    }
    return file;
}

void nameProgram (int number, const char* name)
{
    auto& program = library().getProgramData (number);
    const auto padded = juce::String (name).paddedRight (' ', 12);
    std::memcpy (program.rawData.bytes, padded.toRawUTF8(), 12);
    program.updateMD5();
}

// Hands in files instead of a person and records where each dialog started and what it offered.
class RecordingChooser : public x38200_application::FileChooserService
{
public:
    struct Asked
    {
        bool save;
        juce::File folder;
        juce::String name;
    };

    juce::File chooseFileToOpen (const juce::String&, const juce::String&) override { return next (false, {}, {}); }
    juce::File chooseFileToOpenIn (const juce::File& folder, const juce::String&, const juce::String&) override
    {
        return next (false, folder, {});
    }
    juce::File chooseFileToSave (const juce::String&, const juce::String&) override { return next (true, {}, {}); }
    juce::File chooseFileToSaveIn (const juce::File& folder, const juce::String&, const juce::String&,
                                   const juce::String& name) override
    {
        return next (true, folder, name);
    }

    juce::File answer;
    std::vector<Asked> asked;

private:
    juce::File next (bool save, const juce::File& folder, const juce::String& name)
    {
        asked.push_back ({ save, folder, name });
        return std::exchange (answer, juce::File());
    }
};

class WindowFeedback : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!hasDisplay())
            GTEST_SKIP() << "needs an X display (scripts/test starts Xvfb)";
        startMainWindowOnce();
        window = x38200_ui::MainWindowManager::instance().getWindow();
        ASSERT_NE (window, nullptr);
        pane = dynamic_cast<x38200_ui::ProgramListPane*> (window->getMainComponent().getLeftPane().getProgramList());
        ASSERT_NE (pane, nullptr);

        library().initialize();
        data::DataChangeBroadcaster::instance().update();
        application::ApplicationUndoManager::instance().clearUndoHistory();
        application::DataEditStatus::instance().clearEdited();
        application::LastSavedFileStatus::instance().setSavedFile ({});
        pane->hideSearch();
        select (0);
        unexpectedBoxes = std::make_unique<AlertDialog::ScopedResponder> (
            [] (int, const juce::String& title, const juce::String& message)
            {
                ADD_FAILURE() << "unexpected box: " << title << ": " << message;
                return 0;
            });
    }

    void TearDown() override
    {
        unexpectedBoxes.reset();
        x38200_application::FileChooserService::set (nullptr);
        if (pane != nullptr)
            pane->hideSearch();
        if (juce::Component::getCurrentlyModalComponent() == nullptr && ui::ModalDialogState::exists())
            ui::ModalDialogState::instance().setShowing (false);
        if (x38200_application::CurrentLanguageModel::instance().getLanguage() !=
            x38200_application::CurrentLanguageModel::English)
            useLanguage (x38200_application::CurrentLanguageModel::English);
    }

    // Selects the program as a click on its row does.
    void select (int number)
    {
        selection().setSelectedProgramNumbers ({ number });
        pane->getController().selectedProgramsChanged();
        EXPECT_TRUE (deliverQueuedMessages());
    }

    juce::String windowId() const
    {
        return juce::String ((juce::pointer_sized_uint) window->getPeer()->getNativeHandle());
    }

    juce::String headerLine (int index) const { return window->getMainComponent().getHeader().getDisplayLine (index); }

    std::vector<int> shownPrograms() const
    {
        std::vector<int> numbers;
        const auto& rows = pane->getRowTable();
        for (int row = 0; row < rows.getNumRows (x38200_data::LibraryData::NumPrograms); ++row)
            numbers.push_back (rows.getProgramNumberFromRow (row));
        return numbers;
    }

    x38200_ui::MainAppWindow* window = nullptr;
    x38200_ui::ProgramListPane* pane = nullptr;
    std::unique_ptr<AlertDialog::ScopedResponder> unexpectedBoxes;
};
} // namespace

// A search whose results leave out the current program: the program stays the current one and
// the header keeps showing it, nothing is selected that the list does not show, and once the
// search no longer hides it, its row is selected again. A program picked among the results
// becomes current as before, and stays so when the search box closes.
TEST_F (WindowFeedback, ASearchThatHidesTheCurrentProgramKeepsItCurrent)
{
    if (!haveXdotool())
        GTEST_SKIP() << "needs xdotool";
    nameProgram (1, "Warm Pad");
    nameProgram (2, "Dark Pad");
    nameProgram (4, "Bright Keys");
    data::DataChangeBroadcaster::instance().update();

    for (const auto lang :
         { x38200_application::CurrentLanguageModel::English, x38200_application::CurrentLanguageModel::Japanese })
    {
        SCOPED_TRACE (suffixOf (lang));
        useLanguage (lang);
        select (4);
        ASSERT_TRUE (runMessageLoopUntil ([&] { return headerLine (1).contains ("Bright Keys"); })) << headerLine (1);
        const auto numberLine = headerLine (0);

        ASSERT_TRUE (xdotoolWhileRunning ({ "windowfocus", "--sync", windowId() }));
        pane->getProgramList().getTable().grabKeyboardFocus();
        ASSERT_TRUE (xdotoolWhileRunning ({ "key", "--clearmodifiers", "ctrl+f" }));
        ASSERT_TRUE (runMessageLoopUntil ([&] { return pane->isSearchShowing(); }));
        ASSERT_TRUE (xdotoolWhileRunning ({ "type", "--delay", "20", "pad" }));
        ASSERT_TRUE (runMessageLoopUntil ([&] { return shownPrograms() == std::vector<int> { 1, 2 }; }));
        ASSERT_TRUE (deliverQueuedMessages());

        EXPECT_TRUE (selection().getSelectedProgramNumbers().empty()) << "commands act on what is shown";
        EXPECT_EQ (current().getSource(), x38200_data::CurrentProgramData::ProgramList);
        EXPECT_EQ (current().getProgramNumber(), 4);
        EXPECT_EQ (headerLine (0), numberLine);
        EXPECT_TRUE (headerLine (1).contains ("Bright Keys")) << headerLine (1);
        saveScreenshot (*window, juce::String ("search-keeps-current-") + suffixOf (lang));

        // Escape empties the box: the row shows again, selected.
        ASSERT_TRUE (xdotoolWhileRunning ({ "key", "Escape" }));
        ASSERT_TRUE (runMessageLoopUntil ([&] { return shownPrograms().size() == 300u; }));
        EXPECT_TRUE (
            runMessageLoopUntil ([&] { return selection().getSelectedProgramNumbers() == std::vector<int> { 4 }; }));
        EXPECT_TRUE (pane->getProgramList().getTable().isRowSelected (4));
        EXPECT_EQ (current().getProgramNumber(), 4);

        // A program picked among the results is current, also after the box closes.
        ASSERT_TRUE (xdotoolWhileRunning ({ "type", "--delay", "20", "pad" }));
        ASSERT_TRUE (runMessageLoopUntil ([&] { return shownPrograms() == std::vector<int> { 1, 2 }; }));
        auto& table = pane->getProgramList().getTable();
        ASSERT_TRUE (clickOn (table, table.getRowPosition (1, true).getCentre()));
        EXPECT_TRUE (runMessageLoopUntil ([&] { return headerLine (1).contains ("Dark Pad"); })) << headerLine (1);
        ASSERT_TRUE (xdotoolWhileRunning ({ "windowfocus", "--sync", windowId() }));
        pane->getSearchBox().getEditor().grabKeyboardFocus();
        ASSERT_TRUE (xdotoolWhileRunning ({ "key", "Escape", "key", "Escape" }));
        ASSERT_TRUE (runMessageLoopUntil ([&] { return !pane->isSearchShowing(); }));
        EXPECT_TRUE (
            runMessageLoopUntil ([&] { return selection().getSelectedProgramNumbers() == std::vector<int> { 2 }; }));
        EXPECT_EQ (current().getProgramNumber(), 2);
    }
}

// The tip of the search box opens below the pointer, over the line that says why a query does
// not read: the tip itself begins with that message, so that it can be read while the pointer
// rests on the box; with a query that reads, the tip is the help alone.
TEST_F (WindowFeedback, TheSearchBoxTipLeadsWithTheMessageItCovers)
{
    if (!haveXdotool())
        GTEST_SKIP() << "needs xdotool";
    for (const auto lang :
         { x38200_application::CurrentLanguageModel::English, x38200_application::CurrentLanguageModel::Japanese })
    {
        SCOPED_TRACE (suffixOf (lang));
        useLanguage (lang);
        pane->showSearch();
        auto& box = pane->getSearchBox();
        auto& editor = box.getEditor();
        editor.setText ("osc1 = pulse", juce::sendNotification);
        ASSERT_TRUE (runMessageLoopUntil ([&] { return box.getMessage().isNotEmpty(); }));
        const auto message = box.getMessage();

        ASSERT_TRUE (clickOn (window->getMainComponent(), { 1, 1 })); // the pointer away first
        ASSERT_TRUE (xdotoolWhileRunning ({ "mousemove", juce::String (editor.getScreenX() + 40),
                                            juce::String (editor.getScreenY() + editor.getHeight() / 2) }));
        auto& tips = x38200_ui::TooltipWindowManager::instance();
        ASSERT_TRUE (runMessageLoopUntil ([&] { return tips.getTipShowing().isNotEmpty(); }, 5000));
        EXPECT_TRUE (tips.getTipShowing().startsWith (message)) << tips.getTipShowing();
        EXPECT_TRUE (tips.getTipShowing().contains (getLocalizedString ("ProgramSearchTooltip")));
        runMessageLoopFor (100);
        screenshotOfTheScreen (juce::String ("search-tip-with-message-") + suffixOf (lang));

        editor.setText ("pad", juce::sendNotification);
        ASSERT_TRUE (runMessageLoopUntil ([&] { return box.getMessage().isEmpty(); }));
        EXPECT_EQ (editor.getTooltip(), getLocalizedString ("ProgramSearchTooltip"));
        pane->hideSearch();
    }
}

// Typing past twelve characters into the name editor says that a name holds twelve, as a
// refused character says what it refused; the name keeps its first twelve.
TEST_F (WindowFeedback, ANameThatReachesTwelveCharactersSaysSo)
{
    if (!haveXdotool())
        GTEST_SKIP() << "needs xdotool";
    nameProgram (5, "Old Name");
    data::DataChangeBroadcaster::instance().update();
    for (const auto lang :
         { x38200_application::CurrentLanguageModel::English, x38200_application::CurrentLanguageModel::Japanese })
    {
        SCOPED_TRACE (suffixOf (lang));
        useLanguage (lang);
        select (5);
        ASSERT_TRUE (xdotoolWhileRunning ({ "windowfocus", "--sync", windowId() }));
        pane->getProgramList().getTable().grabKeyboardFocus();
        ASSERT_TRUE (xdotoolWhileRunning ({ "key", "--clearmodifiers", "F2" }));
        ASSERT_TRUE (runMessageLoopUntil ([&] { return pane->isRenaming(); }));

        // Over the selected old name, then on at its end.
        ASSERT_TRUE (xdotoolWhileRunning ({ "type", "--delay", "20", "Strings Ense" }));
        EXPECT_TRUE (runMessageLoopUntil ([&] { return pane->getNameEditor().getText() == "Strings Ense"; }));
        EXPECT_TRUE (pane->getNameMessage().isEmpty()) << pane->getNameMessage();
        ASSERT_TRUE (xdotoolWhileRunning ({ "type", "--delay", "20", "mble" }));
        EXPECT_TRUE (
            runMessageLoopUntil ([&] { return pane->getNameMessage() == getLocalizedString ("ProgramNameTooLong"); }))
            << pane->getNameMessage();
        EXPECT_EQ (pane->getNameEditor().getText(), "Strings Ense");
        EXPECT_TRUE (pane->getNameMessage().contains ("12"));
        runMessageLoopFor (50);
        saveScreenshot (*window, juce::String ("rename-too-long-") + suffixOf (lang));

        ASSERT_TRUE (xdotoolWhileRunning ({ "key", "Escape" }));
        EXPECT_TRUE (runMessageLoopUntil ([&] { return !pane->isRenaming(); }));
    }
}

// The file dialogs start in the folder the user last chose a file in, kept in the preferences'
// "LastSavedFolder"; Save As offers the library's own name. The backups' folder is not the
// user's and is not remembered; a remembered folder that is gone gives way to the library's.
TEST_F (WindowFeedback, FileDialogsStartInTheFolderLastUsedWithTheLibrarysName)
{
    auto chooser = std::make_unique<RecordingChooser>();
    auto& asked = chooser->asked;
    auto* answering = chooser.get();
    x38200_application::FileChooserService::set (std::move (chooser));
    auto& preferences = x38200_preferences::PreferencesData::instance();
    preferences.setValue (x38200_preferences::PreferencesLastSavedFolder, juce::String());
    auto& commands = x38200_menu::ApplicationMenuManager::instance().getCommandManager();
    const auto run = [&] (int command, const juce::File& answer)
    {
        answering->answer = answer;
        commands.invokeDirectly (command, false);
    };
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    const auto sets = makeTemporaryFolder ("dialog-folders").getChildFile ("Live Sets");
    const auto other = sets.getSiblingFile ("Other");
    ASSERT_TRUE (sets.createDirectory() && other.createDirectory());
    x38200_data::LibraryData stored;
    stored.initialize();
    ASSERT_EQ (x38200_file::LibraryFileWriter (stored).writeToFile (other.getChildFile ("Band.tolib")), 0);

    // Nothing used yet: the home folder, and the name of a library without a file.
    run (x38200_menu::CommandSaveAs, sets.getChildFile ("Club Night"));
    ASSERT_EQ (asked.size(), 1u);
    EXPECT_TRUE (asked[0].save);
    EXPECT_EQ (asked[0].folder, home);
    EXPECT_EQ (asked[0].name, "Untitled.tolib");
    EXPECT_EQ (preferences.getStringValue (x38200_preferences::PreferencesLastSavedFolder, {}), sets.getFullPathName());

    // Then where the library went, with its name.
    run (x38200_menu::CommandSaveAs, {});
    EXPECT_EQ (asked.back().folder, sets);
    EXPECT_EQ (asked.back().name, "Club Night.tolib");
    run (x38200_menu::CommandOpen, other.getChildFile ("Band.tolib"));
    EXPECT_FALSE (asked.back().save);
    EXPECT_EQ (asked.back().folder, sets);
    EXPECT_EQ (preferences.getStringValue (x38200_preferences::PreferencesLastSavedFolder, {}),
               other.getFullPathName());
    run (x38200_menu::CommandSavePreset, {});
    EXPECT_EQ (asked.back().folder, other);
    EXPECT_EQ (asked.back().name, "Band.topreset");
    select (3);
    nameProgram (3, "Solo Horn");
    run (x38200_menu::CommandSaveProgram, {});
    EXPECT_EQ (asked.back().folder, other);
    EXPECT_EQ (asked.back().name, "Solo Horn.toprog");

    // The backups' folder is the librarian's own: Open Backup does not change the folder used.
    run (x38200_menu::CommandOpenBackup, {});
    EXPECT_NE (asked.back().folder, other);
    run (x38200_menu::CommandOpen, {});
    EXPECT_EQ (asked.back().folder, other);

    // A folder used that is gone: the library's folder.
    preferences.setValue (x38200_preferences::PreferencesLastSavedFolder, sets.getChildFile ("gone").getFullPathName());
    run (x38200_menu::CommandLoadProgram, {});
    EXPECT_EQ (asked.back().folder, other);
}

// The Compare Programs window: its columns fit its width at any size (no sideways scroll bar),
// "Show all parameters" lists every parameter with the differing ones among them, and Escape
// closes it.
TEST_F (WindowFeedback, TheComparisonWindowFitsShowsAllParametersAndClosesWithEscape)
{
    if (!haveXdotool())
        GTEST_SKIP() << "needs xdotool";
    ::ProgramData first, second;
    userparameter::InitData (&first);
    userparameter::InitData (&second);
    std::memcpy (second.bytes, "Brass Lead  ", 12);
    userparameter::SetParameterValueInternal (&second, { 0, 12 }, 3);
    userparameter::SetParameterValueInternal (&second, { 8, 18 }, 0);
    library().getProgramData (0).copyFromNativeData (first);
    library().getProgramData (1).copyFromNativeData (second);
    data::DataChangeBroadcaster::instance().update();

    auto& manager = x38200_ui::ProgramComparisonWindowManager::instance();
    for (const auto lang :
         { x38200_application::CurrentLanguageModel::English, x38200_application::CurrentLanguageModel::Japanese })
    {
        SCOPED_TRACE (suffixOf (lang));
        useLanguage (lang);
        manager.open ({ -1, 0 }, { -1, 1 });
        auto* compareWindow = manager.getWindow();
        ASSERT_NE (compareWindow, nullptr);
        auto& comparison = compareWindow->getComparison();
        auto& table = comparison.getTable();
        const auto differing = comparison.getDifferences().size();
        ASSERT_GT (differing, 0u);
        EXPECT_EQ (comparison.getListedParameters().size(), differing);

        for (const int width : { 620, 360, 900 })
        {
            compareWindow->setSize (width, compareWindow->getHeight());
            ASSERT_TRUE (deliverQueuedMessages());
            EXPECT_FALSE (table.getHorizontalScrollBar().isVisible()) << width;
            EXPECT_LE (table.getHeader().getTotalWidth(), table.getVisibleContentWidth()) << width;
        }
        compareWindow->setSize (620, 480);

        const auto windowId = juce::String ((juce::pointer_sized_uint) compareWindow->getPeer()->getNativeHandle());
        ASSERT_TRUE (xdotoolWhileRunning ({ "windowfocus", "--sync", windowId }));
        auto& showAll = comparison.getShowAllButton();
        ASSERT_TRUE (clickOn (showAll, { 10, showAll.getHeight() / 2 }));
        ASSERT_TRUE (runMessageLoopUntil ([&] { return comparison.getListedParameters().size() > differing; }));
        size_t marked = 0;
        for (const auto& parameter : comparison.getListedParameters())
            marked += parameter.differs ? 1u : 0u;
        EXPECT_EQ (marked, differing);
        EXPECT_EQ (comparison.getDifferences().size(), differing) << "the count stays that of the differences";
        EXPECT_FALSE (table.getHorizontalScrollBar().isVisible());
        runMessageLoopFor (100);
        saveScreenshot (*compareWindow, juce::String ("compare-all-parameters-") + suffixOf (lang));

        ASSERT_TRUE (xdotoolWhileRunning ({ "windowfocus", "--sync", windowId }));
        ASSERT_TRUE (xdotoolWhileRunning ({ "key", "Escape" }));
        EXPECT_TRUE (runMessageLoopUntil ([&] { return manager.getWindow() == nullptr; }));
    }
}
