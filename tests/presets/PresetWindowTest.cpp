#include "PresetsTestSupport.h"
#include "support/DialogTestSupport.h"

#include "application/FileAccessProcessor.h"
#include "application/PreferencesDataUpdater.h"
#include "application/PresetAndPreferencesCommands.h"
#include "common/PreferencesData.h"
#include "data/ApplicationUndoManager.h"
#include "data/DataCenter.h"
#include "data/SelectedProgramStatus.h"
#include "data/UndoActions.h"
#include "data/parameter/UserParameter.h"
#include "file/PresetFileManager.h"
#include "support/TestSupport.h"
#include "ui/compare/ProgramComparisonWindow.h"
#include "ui/presets/PresetListComponent.h"
#include "ui/presets/PresetListModel.h"
#include "ui/presets/PresetWindow.h"

#include <gtest/gtest.h>

using namespace tarnombi::test;
using namespace x38200_preferences;
using x38200_ui::PresetWindowManager;

namespace
{
// Every test starts from an English interface, a list height of 25, no stored window place and an
// empty preset folder.
class PresetWindowTest : public testing::Test
{
protected:
    void SetUp() override
    {
        if (!hasDisplay())
            GTEST_SKIP() << "window tests need an X display (DISPLAY is not set)";
        loopbackBackend(); // before the device manager exists
        startInterface ("en_US.UTF-8");
        auto& preferences = PreferencesData::instance();
        // 25 lies inside the 20 to 40 range, so each test starts from a known item height.
        preferences.setValue (PreferencesProgramListHeight, 25);
        // Dropping the Value attribute leaves the four place keys without a value, so the window
        // opens as if it had never been placed. That is why the next test sees the 250 by 500
        // default.
        for (const auto& key : { PreferencesPresetWindowX, PreferencesPresetWindowY, PreferencesPresetWindowWidth,
                                 PreferencesPresetWindowHeight })
            if (auto* element = preferences.getElement (key))
                element->removeAttribute (PreferencesData::ValueAttributeName);
        installPresets ({});
        // A short turn of the loop lets the messages queued by the install be delivered before the
        // test begins.
        runMessageLoopFor (10);
    }

    void TearDown() override
    {
        auto& manager = PresetWindowManager::instance();
        // Closing only finishes on a later turn of the loop, so TearDown waits for it before the
        // next test opens the window again.
        if (manager.isShowingPresetWindow())
        {
            manager.closePresetWindow();
            EXPECT_TRUE (runMessageLoopUntil ([&] { return !manager.isShowingPresetWindow(); }))
                << "the preset window closes";
        }
        // One test installs a transmitter that captures a local vector by reference, so it is
        // cleared here.
        x38200_data::CurrentProgramData::setTransmitter (nullptr);
    }

    // Opens the window, or keeps the one already open, and returns its content as the preset list.
    // EXPECT is used instead of ASSERT because gtest's ASSERT macros need a function returning
    // void.
    static PresetListComponent& openList()
    {
        PresetWindowManager::instance().openPresetWindow();
        auto* window = PresetWindowManager::instance().getWindow();
        EXPECT_NE (window, nullptr);
        auto* list = dynamic_cast<PresetListComponent*> (window->getContentComponent());
        EXPECT_NE (list, nullptr);
        return *list;
    }
};

// A flat view of the tree's top level: one branch per preset, how many program items each holds,
// and whether every branch is open.
struct TreeSummary
{
    int branches = 0;
    std::vector<int> itemsPerBranch;
    bool allOpen = true;
};

TreeSummary summarize (juce::TreeView& tree)
{
    TreeSummary summary;
    auto* root = tree.getRootItem();
    // With no root the summary reports zero branches, an empty vector and allOpen still true.
    if (root == nullptr)
        return summary;
    summary.branches = root->getNumSubItems();
    for (int i = 0; i < root->getNumSubItems(); ++i)
    {
        summary.itemsPerBranch.push_back (root->getSubItem (i)->getNumSubItems());
        // allOpen starts true and can only turn false, so a tree with no branches counts as all
        // open.
        summary.allOpen = summary.allOpen && root->getSubItem (i)->isOpen();
    }
    return summary;
}
} // namespace

TEST_F (PresetWindowTest, NoPresetsGiveAnEmptyTreeAndTwoPresetsTwoOpenBranches)
{
    auto& list = openList();
    auto& tree = list.getTreeView();
    EXPECT_EQ (tree.getName(), "Preset List");
    EXPECT_EQ (tree.findColour (juce::TreeView::backgroundColourId), juce::Colours::black);
    // With no presets the root has no branches and the tree shows no rows.
    EXPECT_EQ (summarize (tree).branches, 0);
    EXPECT_EQ (tree.getNumRowsInTree(), 0);

    installPresets ({ makePreset ("FACTORY-1", "Factory", "Fac"), makePreset ("USER-7", "User Sounds", "Usr") });
    // The installed presets reach the tree asynchronously, so the test waits for the second
    // branch.
    ASSERT_TRUE (runMessageLoopUntil ([&] { return summarize (tree).branches == 2; }));
    const auto summary = summarize (tree);
    EXPECT_EQ (summary.itemsPerBranch, (std::vector<int> { 300, 300 }));
    EXPECT_TRUE (summary.allOpen);
    // 602 rows are 2 branch rows plus 2 × 300 program rows, which are all counted because both
    // branches are open.
    EXPECT_EQ (tree.getNumRowsInTree(), 602);

    auto* root = tree.getRootItem();
    // Branch unique names are the presets' data IDs, in install order.
    EXPECT_EQ (root->getSubItem (0)->getUniqueName(), "FACTORY-1");
    EXPECT_EQ (root->getSubItem (1)->getUniqueName(), "USER-7");
    auto* first = dynamic_cast<PresetDataItem*> (root->getSubItem (1)->getSubItem (0));
    auto* last = dynamic_cast<PresetDataItem*> (root->getSubItem (1)->getSubItem (299));
    ASSERT_NE (first, nullptr);
    ASSERT_NE (last, nullptr);
    // Program items are named by presetlist::programItemUniqueName, so the second preset's items
    // carry index 1.
    EXPECT_EQ (first->getUniqueName(), "Preset:1-0");
    EXPECT_EQ (last->getUniqueName(), "Preset:1-299");
    const auto& programs = x38200_data::DataCenter::instance().presetLibrary.getPresetData (1);
    // The expected names show the program names padded with spaces to twelve characters after the
    // one-based number.
    EXPECT_EQ (x38200_ui::presetlist::programItemText (0, programs.getProgramData (0).getProgramName()),
               "[001] Usr 001     ");
    EXPECT_EQ (x38200_ui::presetlist::programItemText (299, programs.getProgramData (299).getProgramName()),
               "[300] Usr 300     ");
    // The item's drag description must equal the helper's, so any drop target that parses it sees
    // preset 1, program 0.
    EXPECT_EQ (first->getDragSourceDescription(), x38200_ui::presetlist::makeDragDescription (1, 0));
}

TEST_F (PresetWindowTest, ItemHeightsFollowTheListHeightPreference)
{
    installPresets ({ makePreset ("A", "A", "A") });
    auto& tree = openList().getTreeView();
    // One preset gives 301 rows: one branch row and 300 program rows.
    ASSERT_TRUE (runMessageLoopUntil ([&] { return tree.getNumRowsInTree() == 301; }));

    // All three values lie inside the 20 to 40 range, so the stored height and the expected height
    // are the same.
    for (const auto& [stored, expected] : { std::pair { 30, 30 }, std::pair { 40, 40 }, std::pair { 20, 20 } })
    {
        PreferencesData::instance().setValue (PreferencesProgramListHeight, stored);
        // The updater pushes the new preference to the open tree. The wait below then checks the
        // height of a row as laid out, not just the value the item returns.
        PreferencesDataUpdater().updateProgramListSize();
        ASSERT_TRUE (runMessageLoopUntil (
            [&]
            {
                // The root and its branch are checked first in case the tree is not yet rebuilt
                // when the condition runs.
                return tree.getRootItem() != nullptr && tree.getRootItem()->getNumSubItems() == 1 &&
                       tree.getRootItem()->getSubItem (0)->getSubItem (5)->getItemPosition (false).getHeight() ==
                           expected;
            }))
            << stored;
        // The branch row follows the preference as well as the program rows.
        EXPECT_EQ (tree.getRootItem()->getSubItem (0)->getItemHeight(), expected);
        // Row 10 is program 9 of the only preset, a row the wait above did not check.
        EXPECT_EQ (tree.getItemOnRow (10)->getItemPosition (false).getHeight(), expected);
    }
}

TEST_F (PresetWindowTest, SelectingAProgramMakesItTheCurrentProgram)
{
    installPresets ({ makePreset ("A", "A", "Alpha"), makePreset ("B", "B", "Beta") });
    auto& tree = openList().getTreeView();
    ASSERT_TRUE (runMessageLoopUntil ([&] { return tree.getNumRowsInTree() == 602; }));

    std::vector<juce::String> sent;
    // Records the name of every program sent to the instrument, in order.
    x38200_data::CurrentProgramData::setTransmitter ([&] (const x38200_data::ProgramData& program)
                                                     { sent.push_back (program.getProgramName()); });
    // Selects library programs 3 and 4 beforehand, so the test can check that a click in the
    // preset list clears that selection.
    ui::SelectedProgramStatus::instance().setSelectedProgramNumbers ({ 3, 4 });

    // A click on row 1 + 300 + 1 + 12: the second preset's program 13.
    auto* item = tree.getItemOnRow (314);
    ASSERT_NE (item, nullptr);
    EXPECT_EQ (item->getUniqueName(), "Preset:1-12");
    // Scrolls the row into the viewport so the click below lands on a row that has a component.
    tree.scrollToKeepItemVisible (item);
    // The tree makes the components of the rows it shows on a later turn of the loop.
    runMessageLoopFor (200);
    const auto position = item->getItemPosition (false);
    // getItemPosition (false) is relative to the viewport's viewed component, so the click goes to
    // that component at the same point.
    clickAt (*tree.getViewport()->getViewedComponent(), position.getCentre());

    auto& current = x38200_data::CurrentProgramData::instance();
    // Selection is handled on the message loop, so the test waits until the current program's
    // source becomes preset data.
    ASSERT_TRUE (
        runMessageLoopUntil ([&] { return current.getSource() == x38200_data::CurrentProgramData::PresetData; }));
    EXPECT_EQ (current.getPresetIndex(), 1);
    EXPECT_EQ (current.getProgramNumber(), 12);
    EXPECT_EQ (ui::SelectedProgramStatus::instance().getNumSelectedItems(), 0) << "the list's selection is cleared";
    // Exactly one transmission is expected: the second preset's program 13, named "Beta 013".
    EXPECT_EQ (sent, (std::vector<juce::String> { "Beta 013    " })) << "the program goes to the instrument";
    EXPECT_TRUE (item->isSelected());
    saveScreenshot (*PresetWindowManager::instance().getWindow(), "preset-window-selected");
}

TEST_F (PresetWindowTest, AnImportAddsThePresetAtTheEndWithEveryBranchOpen)
{
    // The preset folder starts with one preset.
    auto& folder = x38200_file::PresetFileManager::instance();
    // Resets the library so that both saved preset files hold known content.
    x38200_data::DataCenter::instance().libraryData.initialize();
    const auto first = makeTemporaryFolder ("import-first").getChildFile ("first.topreset");
    const auto second = makeTemporaryFolder ("import-second").getChildFile ("second.topreset");
    x38200_data::PresetInformation information;
    information.dataID = "IMPORT-FIRST";
    information.name = "First";
    information.version = 1;
    x38200_application::FileAccessProcessor files;
    // The test treats a zero return from the file processor as success.
    ASSERT_EQ (files.executeSaveLibraryAsPreset (first, information), 0);
    information.dataID = "IMPORT-SECOND";
    information.name = "Second";
    ASSERT_EQ (files.executeSaveLibraryAsPreset (second, information), 0);
    // The first preset is imported before the window opens. before counts every preset file the
    // folder then holds, that one included.
    ASSERT_EQ (files.executeImportPreset (first), 0);
    const int before = folder.getNumPresetFiles();

    auto& tree = openList().getTreeView();
    ASSERT_TRUE (runMessageLoopUntil ([&] { return summarize (tree).branches == before; }));
    // Closes the first branch so the check after the second import shows that the import opens
    // every branch again.
    tree.getRootItem()->getSubItem (0)->setOpen (false);

    ASSERT_EQ (files.executeImportPreset (second), 0);
    ASSERT_TRUE (runMessageLoopUntil ([&] { return summarize (tree).branches == before + 1; }));
    const auto summary = summarize (tree);
    EXPECT_TRUE (summary.allOpen);
    // The newly imported preset lands after all existing branches, at index before.
    EXPECT_EQ (tree.getRootItem()->getSubItem (before)->getUniqueName(), "IMPORT-SECOND");
}

namespace
{
// Stands in for the program list until both lists share a window: accepts a preset
// program and copies it into the library in one undo step, as the list does.
class DropTarget : public juce::Component, public juce::DragAndDropTarget
{
public:
    // Takes part only in drags whose description parses as a preset program.
    bool isInterestedInDragSource (const SourceDetails& details) override
    {
        int preset = 0, program = 0;
        return x38200_ui::presetlist::parseDragDescription (details.description, preset, program);
    }

    void itemDropped (const SourceDetails& details) override
    {
        int preset = 0, program = 0;
        // The description is parsed again on drop to get the preset and program numbers.
        if (!x38200_ui::presetlist::parseDragDescription (details.description, preset, program))
            return;
        // Kept so the test can wait for the drop and compare the description it carried.
        dropped = details.description;
        auto& undo = application::ApplicationUndoManager::instance();
        // A new transaction makes the copy one step that a single undo reverts.
        undo.beginNewTransaction ("DropPreset");
        // Copies the dragged program over library program 0.
        undo.perform (new x38200_action::SetProgramDataAction (
            0, x38200_data::DataCenter::instance().presetLibrary.getPresetData (preset).getProgramData (program)));
    }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::darkgrey); }

    juce::var dropped;
};

// Feeds a synthetic mouse event straight to the window's peer, with the position in window
// coordinates. down holds the left button. Callers pass a time that rises with each event.
void sendMouse (juce::ComponentPeer& peer, juce::Point<float> position, bool down, juce::int64 time)
{
    peer.handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position,
                           down ? juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier) : juce::ModifierKeys(),
                           juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, time);
}
} // namespace

TEST_F (PresetWindowTest, ADragFromTheTreeCopiesTheProgramAndUndoRestoresIt)
{
    installPresets ({ makePreset ("A", "A", "Alpha") });
    auto& library = x38200_data::DataCenter::instance().libraryData;
    library.initialize();
    const auto before = library.getProgramData (0);
    // Clears the undo history so that the single undo at the end reverts the drop and nothing from
    // earlier.
    application::ApplicationUndoManager::instance().clearUndoHistory();

    auto& list = openList();
    auto& tree = list.getTreeView();
    ASSERT_TRUE (runMessageLoopUntil ([&] { return tree.getNumRowsInTree() == 301; }));
    auto* window = PresetWindowManager::instance().getWindow();
    // The window at 50,50 and the target at 600,100 are separate desktop windows, so the drag has
    // to cross from one to the other.
    window->setTopLeftPosition (50, 50);

    DropTarget target;
    target.setSize (300, 200);
    target.addToDesktop (juce::ComponentPeer::windowIsTemporary);
    target.setTopLeftPosition (600, 100);
    target.setVisible (true);
    // Gives the new target window a few turns of the loop to appear before the drag starts.
    runMessageLoopFor (50);

    // Press on program 5 (row 6) and drag it onto the target, as the mouse would.
    auto* item = tree.getItemOnRow (6);
    ASSERT_NE (item, nullptr);
    auto* peer = window->getPeer();
    ASSERT_NE (peer, nullptr);
    // Converts the row centre from the viewed component's coordinates to the window's, which the
    // peer expects.
    const auto start =
        window->getLocalPoint (tree.getViewport()->getViewedComponent(), item->getItemPosition (false).getCentre())
            .toFloat();
    // The target centre, expressed in the preset window's coordinates, can lie outside that
    // window's bounds.
    const auto targetCentre = window->getLocalPoint (&target, target.getLocalBounds().getCentre()).toFloat();
    auto time = juce::Time::currentTimeMillis();
    // A move without the button, then a press, at the same point on program 5.
    sendMouse (*peer, start, false, time++);
    sendMouse (*peer, start, true, time++);
    // Twenty moves along the straight line, where step 20 reaches the target centre exactly. The
    // loop turns between moves let the drag start and follow the mouse.
    for (int step = 1; step <= 20; ++step)
    {
        sendMouse (*peer, start + (targetCentre - start) * ((float) step / 20.0f), true, time++);
        runMessageLoopFor (5);
    }
    // The release must come only once the list reports an active drag, or no drop would take
    // place.
    ASSERT_TRUE (runMessageLoopUntil ([&] { return list.isDragAndDropActive(); }));
    sendMouse (*peer, targetCentre, true, time++);
    runMessageLoopFor (20);
    // Releasing the button over the target performs the drop.
    sendMouse (*peer, targetCentre, false, time++);
    ASSERT_TRUE (runMessageLoopUntil ([&] { return !target.dropped.isVoid(); }));

    // The drag image fades out on a desktop window of its own; it must be gone before the
    // framework shuts down.
    EXPECT_TRUE (runMessageLoopUntil ([] { return !juce::Desktop::getInstance().getAnimator().isAnimating(); }));

    // Row 6 is program index 5 of preset 0, because row 0 is the branch.
    EXPECT_EQ (target.dropped, x38200_ui::presetlist::makeDragDescription (0, 5));
    // Library program 0 now holds the dragged program, the sixth of preset "Alpha".
    EXPECT_EQ (library.getProgramData (0).getProgramName(), "Alpha 006   ");
    ASSERT_TRUE (application::ApplicationUndoManager::instance().undo());
    // One undo brings library program 0 back to exactly its state before the drop.
    EXPECT_TRUE (library.getProgramData (0) == before);
}

TEST_F (PresetWindowTest, OpenCloseAndShutDownRecordWhetherItShows)
{
    auto& preferences = PreferencesData::instance();
    // Starting from false shows that opening the window itself records it as shown.
    preferences.setValue (PreferencesShowPresetWindow, false);
    auto& manager = PresetWindowManager::instance();

    manager.openPresetWindow();
    auto* window = manager.getWindow();
    ASSERT_NE (window, nullptr);
    EXPECT_TRUE (preferences.getBoolValue (PreferencesShowPresetWindow, false));
    EXPECT_EQ (window->getName(), "Preset Data");
    EXPECT_TRUE (window->isUsingNativeTitleBar());
    EXPECT_TRUE (window->isResizable());
    // With no stored place, the content opens at 250 by 500.
    EXPECT_EQ (window->getContentComponent()->getWidth(), 250);
    EXPECT_EQ (window->getContentComponent()->getHeight(), 500);
    manager.openPresetWindow();
    EXPECT_EQ (manager.getWindow(), window) << "a second open does nothing";

    // These bounds should be stored when the window closes.
    window->setBounds (120, 90, 300, 420);
    window->closeButtonPressed();
    // closeButtonPressed only schedules the close, so the window still counts as showing right
    // after the call.
    EXPECT_TRUE (manager.isShowingPresetWindow()) << "closing waits for the next turn of the loop";
    ASSERT_TRUE (runMessageLoopUntil ([&] { return !manager.isShowingPresetWindow(); }));
    EXPECT_FALSE (preferences.getBoolValue (PreferencesShowPresetWindow, true));
    // The window's position and size at the moment of closing are stored in the four place keys.
    EXPECT_EQ (preferences.getIntValue (PreferencesPresetWindowX, -1), 120);
    EXPECT_EQ (preferences.getIntValue (PreferencesPresetWindowY, -1), 90);
    EXPECT_EQ (preferences.getIntValue (PreferencesPresetWindowWidth, -1), 300);
    EXPECT_EQ (preferences.getIntValue (PreferencesPresetWindowHeight, -1), 420);

    // Opened again, it comes back where it was; the shut-down keeps "ShowPresetWindow" true.
    manager.openPresetWindow();
    // Opening it again uses the stored bounds unchanged.
    EXPECT_EQ (manager.getWindow()->getBounds(), juce::Rectangle<int> (120, 90, 300, 420));
    // Deleting the singleton stands for shut-down. Unlike a close by its button, the test expects
    // ShowPresetWindow to stay true afterwards.
    delete &manager;
    EXPECT_FALSE (PresetWindowManager::exists());
    EXPECT_TRUE (preferences.getBoolValue (PreferencesShowPresetWindow, false));
}

TEST_F (PresetWindowTest, APlaceOffEveryScreenOpensCentred)
{
    auto& preferences = PreferencesData::instance();
    // 9000,9000 lies off every screen, so the test expects the window centred on the primary
    // display while keeping the stored 260 by 480 size.
    preferences.setValue (PreferencesPresetWindowX, 9000);
    preferences.setValue (PreferencesPresetWindowY, 9000);
    preferences.setValue (PreferencesPresetWindowWidth, 260);
    preferences.setValue (PreferencesPresetWindowHeight, 480);
    PresetWindowManager::instance().openPresetWindow();
    auto* window = PresetWindowManager::instance().getWindow();
    const auto screen = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->totalArea;
    EXPECT_EQ (window->getBounds().getCentre(), screen.getCentre());
    EXPECT_EQ (window->getWidth(), 260);
    EXPECT_EQ (window->getHeight(), 480);
}

TEST_F (PresetWindowTest, StartUpOpensItWhenItWasOpenAndThenRaisesTheMainWindow)
{
    auto& preferences = PreferencesData::instance();
    // Runs the closed case first. The raise callback must run only when the window opens, and only
    // once it is already showing.
    for (const bool wasOpen : { false, true })
    {
        preferences.setValue (PreferencesShowPresetWindow, wasOpen);
        bool raisedWithWindowOpen = false, raised = false;
        x38200_application::openPresetWindowAtStartup (
            [&]
            {
                raised = true;
                raisedWithWindowOpen = PresetWindowManager::instance().isShowingPresetWindow();
            });
        EXPECT_EQ (PresetWindowManager::instance().isShowingPresetWindow(), wasOpen);
        EXPECT_EQ (raised, wasOpen);
        EXPECT_EQ (raisedWithWindowOpen, wasOpen);
    }

    // The command raises the open window instead of opening a second one.
    auto* window = PresetWindowManager::instance().getWindow();
    // With the window already open, the command returns true and keeps the same window.
    EXPECT_TRUE (x38200_application::executeOpenPresetWindow());
    EXPECT_EQ (PresetWindowManager::instance().getWindow(), window);
}

TEST_F (PresetWindowTest, Screenshots)
{
    for (const auto* lang : { "en_US.UTF-8", "ja_JP.UTF-8" })
    {
        // Restarts the interface in each language before building the same two presets.
        startInterface (lang);
        installPresets ({ makePreset ("FACTORY", "Factory Preset", "Factory"),
                          makePreset ("JP-1", juce::String::fromUTF8 ("和風プリセット 第一集"), "Wafu") });
        auto& tree = openList().getTreeView();
        ASSERT_TRUE (runMessageLoopUntil ([&] { return tree.getNumRowsInTree() == 602; }));
        // Selects row 3 so the screenshot shows a selected program.
        tree.getItemOnRow (3)->setSelected (true, true);
        // Row 310 is program 8 of the second preset (its branch is row 301), so the view scrolls
        // into the second branch.
        tree.scrollToKeepItemVisible (tree.getItemOnRow (310));
        runMessageLoopFor (50);
        saveScreenshot (*PresetWindowManager::instance().getWindow(),
                        juce::String ("preset-window-") + juce::String (lang).substring (0, 2));
        auto& manager = PresetWindowManager::instance();
        manager.closePresetWindow();
        ASSERT_TRUE (runMessageLoopUntil ([&] { return !manager.isShowingPresetWindow(); }));
    }
    // Leaves the interface in English for the tests that follow.
    startInterface ("en_US.UTF-8");
}

namespace
{
// Two presets in which programs 6 of the first and 8 and 9 of the second are basses.
std::vector<x38200_data::PresetData> presetsWithThreeBasses()
{
    auto factory = makePreset ("FACTORY", "Factory Preset", "Factory");
    auto user = makePreset ("USER-7", "User Sounds", "Usr");
    // Zero-based indices 5, 7 and 8 are programs 6 of the first preset and 8 and 9 of the second.
    for (auto* program : { &factory.getProgramData (5), &user.getProgramData (7), &user.getProgramData (8) })
    {
        userparameter::SetParameterValueInternal (&program->rawData, { 0, 12 }, 2); // Bass
        // Recomputes the program's hash after its raw data was changed in place.
        program->updateMD5();
    }
    return { factory, user };
}

// Lists the unique names of every row the tree shows, top to bottom, so a filtered tree can be
// compared in one check.
std::vector<juce::String> shownItems (juce::TreeView& tree)
{
    std::vector<juce::String> names;
    for (int row = 0; row < tree.getNumRowsInTree(); ++row)
        names.push_back (tree.getItemOnRow (row)->getUniqueName());
    return names;
}
} // namespace

// The program list's search box over every preset: a query leaves the programs of every preset
// that match, under their presets, with the count over all of them; a preset without a match is
// left out; a query that does not read says why and keeps the tree; an empty box shows all.
TEST_F (PresetWindowTest, TheSearchBoxFindsTheProgramsOfEveryPreset)
{
    auto& list = openList();
    auto& tree = list.getTreeView();
    installPresets (presetsWithThreeBasses());
    ASSERT_TRUE (runMessageLoopUntil ([&] { return tree.getNumRowsInTree() == 602; }));
    // The search box sits at the top of the list, with the tree directly below it.
    EXPECT_EQ (list.getSearchBox().getBounds().getY(), 0);
    EXPECT_EQ (tree.getY(), list.getSearchBox().getBottom());

    // Ctrl+F in the tree puts the keyboard focus into the box.
    tree.grabKeyboardFocus();
    // keyPressed must report Ctrl+F as handled while the tree has focus.
    EXPECT_TRUE (list.keyPressed (juce::KeyPress ('f', juce::ModifierKeys::commandModifier, 0)));
    auto& editor = list.getSearchBox().getEditor();
    editor.setText ("category = bass", juce::sendNotification);
    // A short turn of the loop lets the filtered tree be rebuilt.
    runMessageLoopFor (20);
    // Only matching programs stay, each under its preset's branch.
    EXPECT_EQ (shownItems (tree),
               (std::vector<juce::String> { "FACTORY", "Preset:0-5", "USER-7", "Preset:1-7", "Preset:1-8" }));
    // The count is taken over the 600 programs of both presets, not per branch.
    EXPECT_EQ (list.getSearchBox().getCountText(), "3 of 600");

    // The extra word narrows the result, and the test expects only the second preset's two basses
    // with its branch.
    editor.setText ("category = bass usr", juce::sendNotification);
    runMessageLoopFor (20);
    EXPECT_EQ (shownItems (tree), (std::vector<juce::String> { "USER-7", "Preset:1-7", "Preset:1-8" }));

    // A query that does not parse shows a message and keeps the three rows of the previous result.
    editor.setText ("category = bas usr >", juce::sendNotification);
    runMessageLoopFor (20);
    EXPECT_TRUE (list.getSearchBox().getMessage().isNotEmpty());
    EXPECT_EQ (tree.getNumRowsInTree(), 3);

    // The presets changing keep the query.
    installPresets (presetsWithThreeBasses());
    // After the presets are installed again, the bass query is set once more and filters the new
    // presets.
    editor.setText ("category = bass", juce::sendNotification);
    runMessageLoopFor (20);
    // Five rows are two branches plus three programs.
    EXPECT_EQ (tree.getNumRowsInTree(), 5);
    // The shown-program count leaves the branch rows out.
    EXPECT_EQ (list.getNumShownPrograms(), 3);

    // An empty box shows every row again, and the count reads 600 of 600.
    editor.setText ({}, juce::sendNotification);
    runMessageLoopFor (20);
    EXPECT_EQ (tree.getNumRowsInTree(), 602);
    EXPECT_EQ (list.getSearchBox().getCountText(), "600 of 600");
}

// From a preset program's context menu: the program selected in the library with this one.
TEST_F (PresetWindowTest, ComparingAPresetProgramWithTheSelectedLibraryProgram)
{
    auto& tree = openList().getTreeView();
    installPresets (presetsWithThreeBasses());
    ASSERT_TRUE (runMessageLoopUntil ([&] { return tree.getNumRowsInTree() == 602; }));
    auto& library = x38200_data::DataCenter::instance().libraryData;
    // Library program 2 becomes a copy of preset 0's program 4, so comparing it with preset 0's
    // program 5 leaves few differences.
    library.getProgramData (2) = x38200_data::DataCenter::instance().presetLibrary.getPresetData (0).getProgramData (4);
    // The item for preset 0's program 5, one of the basses.
    auto* item = dynamic_cast<PresetDataItem*> (tree.getRootItem()->getSubItem (0)->getSubItem (5));
    ASSERT_NE (item, nullptr);

    auto& comparisons = x38200_ui::ProgramComparisonWindowManager::instance();
    ui::SelectedProgramStatus::instance().setSelectedProgramNumbers ({ 1, 2 });
    // With two library programs selected, no comparison is made and no window opens.
    EXPECT_FALSE (item->compareWithSelectedLibraryProgram()) << "two library programs selected";
    EXPECT_EQ (comparisons.getWindow(), nullptr);

    ui::SelectedProgramStatus::instance().setSelectedProgramNumbers ({ 2 });
    // With exactly one library program selected, the comparison window opens.
    ASSERT_TRUE (item->compareWithSelectedLibraryProgram());
    ASSERT_NE (comparisons.getWindow(), nullptr);
    auto& comparison = comparisons.getWindow()->getComparison();
    // The library side shows its one-based number. The preset side shows the preset name, then its
    // one-based number and program name.
    EXPECT_EQ (comparison.getNameText (0), "3 Factory 005");
    EXPECT_EQ (comparison.getNameText (1), "Factory Preset: 6 Factory 006");
    // The category, and the byte in which every program of the made preset differs.
    ASSERT_EQ (comparison.getDifferences().size(), 2u);
    // Category comes first among the two differences, because the bass setting differs between the
    // two programs.
    EXPECT_EQ (comparison.getDifferences()[0].name, "Category");
    saveScreenshot (*comparisons.getWindow(), "compare-preset-program-en");

    // The preset before it closed: the comparison still finds its preset; the preset gone, it
    // says so and lists nothing.
    auto user = presetsWithThreeBasses()[1];
    // The same presets in reverse order: the comparison must still find its preset, now at index
    // 1.
    installPresets ({ user, presetsWithThreeBasses()[0] });
    EXPECT_TRUE (runMessageLoopUntil ([&] { return comparison.getNameText (1) == "Factory Preset: 6 Factory 006"; }));
    EXPECT_EQ (comparison.getDifferences().size(), 2u);
    // Only the user preset is left, so the comparison's preset is gone and it lists no
    // differences.
    installPresets ({ user });
    EXPECT_TRUE (runMessageLoopUntil ([&] { return comparison.getDifferences().empty(); }));
    EXPECT_EQ (comparison.getCountText(), "One of the programs is no longer loaded.");
    // Closes the comparison window so it does not outlive the test.
    comparisons.close();
}

// The box with a query, in both languages.
TEST_F (PresetWindowTest, SearchScreenshots)
{
    for (const auto* lang : { "en_US.UTF-8", "ja_JP.UTF-8" })
    {
        startInterface (lang);
        auto& list = openList();
        installPresets (presetsWithThreeBasses());
        ASSERT_TRUE (runMessageLoopUntil ([&] { return list.getTreeView().getNumRowsInTree() == 602; }));
        // A query that matches, for the first screenshot in each language.
        list.getSearchBox().getEditor().setText ("category = bass", juce::sendNotification);
        runMessageLoopFor (50);
        saveScreenshot (*PresetWindowManager::instance().getWindow(),
                        juce::String ("preset-search-") + juce::String (lang).substring (0, 2));
        // The second query is expected to produce a message, shown in the second screenshot.
        list.getSearchBox().getEditor().setText ("category = flute", juce::sendNotification);
        runMessageLoopFor (50);
        saveScreenshot (*PresetWindowManager::instance().getWindow(),
                        juce::String ("preset-search-message-") + juce::String (lang).substring (0, 2));
        auto& manager = PresetWindowManager::instance();
        // Closes the window and waits, so the next language starts without it.
        manager.closePresetWindow();
        ASSERT_TRUE (runMessageLoopUntil ([&] { return !manager.isShowingPresetWindow(); }));
    }
    // Leaves the interface in English for the tests that follow.
    startInterface ("en_US.UTF-8");
}
