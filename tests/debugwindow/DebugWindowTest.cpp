// The developers' window: one window, deleted a turn after its close button; the tweet log,
// the factory preset's programs with their related tweets, rebuilt after a search; the name
// of the focused component.

#include "ui/debug/DebugWindow.h"
#include "application/ApplicationMenuCommands.h"
#include "application/MainWindowConnection.h"
#include "data/DataCenter.h"
#include "file/LibraryFiles.h"
#include "support/FactoryPreset.h"
#include "support/TestSupport.h"
#include "support/TweetsTestSupport.h"
#include "support/WindowTestSupport.h"
#include "twitter/PresetTweetHolders.h"
#include "twitter/TweetSearcher.h"
#include "twitter/TweetStocker.h"
#include "ui/debug/DebugParameterListComponent.h"
#include "ui/debug/DebugTweetComponents.h"

#include <gtest/gtest.h>

namespace
{
using namespace tarnombi::test;
using x38200_debug::DebugWindowManager;
using x38200_twitter::TweetStocker;

// Stored names are padded with spaces to 12 characters. The program rows show them without that
// padding, so trimEnd makes the expected text match.
juce::String programName (const x38200_data::PresetData& preset, int index)
{
    return preset.getProgramData (index).getProgramName().trimEnd();
}

// A tweet of the librarian's form about a factory preset program (number from 1).
twitter::Tweet factoryTweet (const juce::String& id, int programNumber, const juce::String& author = "other_user")
{
    // The tag pads the program number to three digits, so 12 gives "TOFP:012". Together with the
    // hashtag, the tests below show such a tweet related to program 12, which is row index 11.
    auto tweet =
        makeTweet (id, "[TarnOMBI's \"x\" sound] nice [TOFP:" + juce::String (programNumber).paddedLeft ('0', 3) +
                           "] #TarnOmbiLibrarian");
    tweet.fromUser.userId = "777";
    tweet.fromUser.name = "Other User";
    tweet.fromUser.screenName = author;
    // A date in the service's text form, so getDebugTweetDateText shows a date rather than dashes.
    tweet.date = "Wed Mar 09 10:00:00 +0000 2011";
    return tweet;
}

// Tells the searcher's listeners that a search has finished, as the searcher does.
void announceSearchFinished()
{
    // Relations are rebuilt first so the listeners called next see them. Calling handleAsyncUpdate
    // directly delivers the notice without waiting for the message loop.
    x38200_twitter::TweetStocker::instance().updatePresetTweetRelations();
    x38200_twitter::TweetSearcher::instance().handleAsyncUpdate();
}

class DebugWindowTest : public ::testing::Test
{
protected:
    // Each test starts with no installed presets and an empty tweet log. That is what the 300 rows
    // ending in "(0)" rely on.
    void SetUp() override
    {
        if (!hasDisplay())
            GTEST_SKIP() << "window tests need an X display (DISPLAY is not set)";
        startInterface ("en_US.UTF-8");
        resetTweetState();
        removeInstalledPresets();
    }

    void TearDown() override
    {
        // Deleting the window here lets the next test's openWindow build a new one.
        if (DebugWindowManager::exists())
            DebugWindowManager::instance().deleteWindow();
        removeInstalledPresets();
        resetTweetState();
    }

    // Opens the window or reuses the open one, and returns its content, which holds the three
    // tabs.
    static DebugMainComponent& openMain()
    {
        DebugWindowManager::instance().openWindow();
        auto* window = DebugWindowManager::instance().getWindow();
        EXPECT_NE (window, nullptr);
        auto* main = dynamic_cast<DebugMainComponent*> (window->getContentComponent());
        EXPECT_NE (main, nullptr);
        return *main;
    }

    template <class View> static View& tab (DebugMainComponent& main, int index)
    {
        auto* view = dynamic_cast<View*> (main.getTabs().getTabContentComponent (index));
        EXPECT_NE (view, nullptr);
        return *view;
    }

    // Gathers each program row's text, "number: name(count)", skipping sub-items of other types.
    static juce::StringArray programRowTexts (DebugTwitterProgramTweetComponent& view)
    {
        juce::StringArray texts;
        auto& root = view.getRootItem();
        for (int i = 0; i < root.getNumSubItems(); ++i)
            if (auto* item = dynamic_cast<ProgramItem*> (root.getSubItem (i)))
                texts.add (ProgramItem::getText (item->getProgramIndex()));
        return texts;
    }
};

TEST_F (DebugWindowTest, OpensOnceAndGoesATurnAfterItsCloseButton)
{
    auto& manager = DebugWindowManager::instance();
    manager.openWindow();
    auto* window = manager.getWindow();
    ASSERT_NE (window, nullptr);
    // A second open must return the window already open.
    manager.openWindow();
    EXPECT_EQ (manager.getWindow(), window) << "a second open makes no second window";

    EXPECT_EQ (window->getName(), "Debug Window");
    EXPECT_TRUE (window->isOnDesktop());
    EXPECT_FALSE (window->isUsingNativeTitleBar());
    EXPECT_TRUE (window->isResizable());
    EXPECT_EQ (window->getCloseButton() != nullptr, true);
    EXPECT_EQ (window->getMinimiseButton(), nullptr);
    EXPECT_EQ (window->getMaximiseButton(), nullptr);

    auto& main = *dynamic_cast<DebugMainComponent*> (window->getContentComponent());
    EXPECT_EQ (main.getWidth(), 600);
    EXPECT_EQ (main.getHeight(), 400);
    auto& tabs = main.getTabs();
    EXPECT_EQ (tabs.getTabNames(), juce::StringArray ({ "All Tweets", "Program Tweet", "Status" }));
    EXPECT_EQ (tabs.getCurrentTabIndex(), 0);
    EXPECT_EQ (tabs.getTabBarDepth(), 30);
    EXPECT_EQ (tabs.getTabBackgroundColour (2), juce::Colours::lightgrey);

    // The window is deleted later from the message loop, not inside its own callback, so the
    // pointer stays valid until the loop runs.
    window->closeButtonPressed();
    EXPECT_EQ (manager.getWindow(), window) << "not deleted inside its own button's callback";
    ASSERT_TRUE (runMessageLoopUntil ([&] { return manager.getWindow() == nullptr; }));

    manager.openWindow();
    EXPECT_NE (manager.getWindow(), nullptr) << "opens again after closing";
}

TEST_F (DebugWindowTest, EmptyLogGivesNoTweetsAndThreeHundredProgramsWithoutTweets)
{
    // The factory preset supplies the names. With the log empty, every row's count is zero.
    x38200_data::DataCenter::instance().presetLibrary.add (loadFactoryPreset());
    auto& main = openMain();
    auto& all = tab<DebugTwitterSearchResultComponent> (main, 0);
    auto& programs = tab<DebugTwitterProgramTweetComponent> (main, 1);

    EXPECT_EQ (all.getRootItem().getNumSubItems(), 0);
    EXPECT_EQ (all.getTreeView().getName(), "new treeview");
    EXPECT_FALSE (all.getTreeView().isRootItemVisible());
    const auto texts = programRowTexts (programs);
    ASSERT_EQ (texts.size(), 300);
    for (const auto& text : texts)
        EXPECT_TRUE (text.endsWith ("(0)")) << text;
    EXPECT_EQ (programs.getTreeView().getName(), "new treeview");
}

TEST_F (DebugWindowTest, RelatedTweetsSitUnderTheirProgram)
{
    const auto factory = loadFactoryPreset();
    x38200_data::DataCenter::instance().presetLibrary.add (factory);
    auto& log = TweetStocker::instance();
    // Three tweets for program 12 and one for program 200 from another author. The ids all differ,
    // so addWithIdCheck accepts each.
    ASSERT_TRUE (log.addWithIdCheck (factoryTweet ("1000000000000000003", 12)));
    ASSERT_TRUE (log.addWithIdCheck (factoryTweet ("1000000000000000002", 12)));
    ASSERT_TRUE (log.addWithIdCheck (factoryTweet ("1000000000000000001", 12)));
    ASSERT_TRUE (log.addWithIdCheck (factoryTweet ("1000000000000000000", 200, "someone")));
    // Markup, no tag and no hashtag: it relates to no program, and its date text is not a date.
    auto own = makeTweet ("999", "<script>alert(1)</script> &amp; <b> no hashtag");
    own.fromUser.name = "Tarn User";
    own.fromUser.screenName = "tarn_user";
    own.date = "not a date";
    ASSERT_TRUE (log.addWithIdCheck (own));
    // Relations are built before the window opens, so both trees are filled from them.
    log.updatePresetTweetRelations();

    auto& main = openMain();
    auto& all = tab<DebugTwitterSearchResultComponent> (main, 0);
    auto& programs = tab<DebugTwitterProgramTweetComponent> (main, 1);

    // Every logged tweet, in log order.
    ASSERT_EQ (all.getRootItem().getNumSubItems(), log.getNumTweets());
    for (int i = 0; i < log.getNumTweets(); ++i)
    {
        auto* item = dynamic_cast<AllTweetItem*> (all.getRootItem().getSubItem (i));
        ASSERT_NE (item, nullptr);
        EXPECT_EQ (item->getTweet().id, log.getTweet (i).id);
        EXPECT_EQ (item->getItemHeight(), 72);
        // Every tweet row is open unless it has nothing to open.
        EXPECT_TRUE (item->isOpen() || !item->mightContainSubItems());
    }

    const auto texts = programRowTexts (programs);
    ASSERT_EQ (texts.size(), 300);
    // Row 11 is program 12 with its three tweets, row 199 is program 200 with one, and row 0 has
    // none.
    EXPECT_EQ (texts[11], "12: " + programName (factory, 11) + "(3)");
    EXPECT_EQ (texts[199], "200: " + programName (factory, 199) + "(1)");
    EXPECT_EQ (texts[0], "1: " + programName (factory, 0) + "(0)");
    EXPECT_TRUE (programName (factory, 11).isNotEmpty());

    auto* twelve = programs.getRootItem().getSubItem (11);
    EXPECT_EQ (twelve->getItemHeight(), 22);
    EXPECT_FALSE (twelve->isOpen()) << "program rows start closed";
    ASSERT_EQ (twelve->getNumSubItems(), 3);
    // The holder gives log positions, and the sub-items of row 12 must follow that list's order.
    const auto& relatedPositions =
        x38200_twitter::PresetTweetRelationHolder::instance().getTweetIndexesForPreset ("TOFP", 11);
    for (int i = 0; i < 3; ++i)
    {
        auto* item = dynamic_cast<TweetItem*> (twelve->getSubItem (i));
        ASSERT_NE (item, nullptr);
        EXPECT_EQ (item->getTweet().id, log.getTweet (relatedPositions[i]).id) << "in the relation's order";
        EXPECT_EQ (item->getItemHeight(), 72);
    }

    // Dates as a developer reads them; the service's text that is no date shows dashes.
    EXPECT_EQ (getDebugTweetDateText (own), "----");
    EXPECT_NE (getDebugTweetDateText (factoryTweet ("1", 1)), "----");

    // The window's three tabs, with program 12 opened.
    auto* window = DebugWindowManager::instance().getWindow();
    // A fixed position keeps the screenshots comparable.
    window->setTopLeftPosition (40, 40);
    saveScreenshot (main, "debug-window-all-tweets");
    // Row 12 is opened and its last tweet scrolled into view on the Program Tweet tab. The loop
    // then runs briefly so the tab is painted before the screenshot.
    twelve->setOpen (true);
    programs.getTreeView().scrollToKeepItemVisible (twelve->getSubItem (2));
    main.getTabs().setCurrentTabIndex (1);
    runMessageLoopFor (50);
    saveScreenshot (main, "debug-window-program-tweet");
}

TEST_F (DebugWindowTest, WithoutPresetsTheFallbackNamesShow)
{
    auto& main = openMain();
    auto& programs = tab<DebugTwitterProgramTweetComponent> (main, 1);
    // With no preset installed, the rows take their names from the library's preset 0.
    const auto& fallback = x38200_data::DataCenter::instance().presetLibrary.getPresetData (0);
    const auto texts = programRowTexts (programs);
    ASSERT_EQ (texts.size(), 300);
    EXPECT_EQ (texts[0], "1: " + fallback.getProgramData (0).getProgramName().trimEnd() + "(0)");
    EXPECT_EQ (texts[299], "300: " + fallback.getProgramData (299).getProgramName().trimEnd() + "(0)");
}

TEST_F (DebugWindowTest, BothTreesFollowAFinishedSearch)
{
    x38200_data::DataCenter::instance().presetLibrary.add (loadFactoryPreset());
    // A tweet service started for the test gives the searcher tweets to find.
    auto service = startTweetService ({ "--generate", "60" });
    ASSERT_TRUE (service->isRunning());

    auto& main = openMain();
    auto& all = tab<DebugTwitterSearchResultComponent> (main, 0);
    auto& programs = tab<DebugTwitterProgramTweetComponent> (main, 1);
    ASSERT_EQ (all.getRootItem().getNumSubItems(), 0);

    auto& searcher = x38200_twitter::TweetSearcher::instance();
    searcher.executeSearch();
    // The searcher is first waited for until it reports Finished. The rows are then waited for
    // separately, since the trees are rebuilt only after the finish notice.
    ASSERT_TRUE (
        runMessageLoopUntil ([&] { return searcher.getState() == x38200_twitter::TweetSearcher::Finished; }, 30000));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return all.getRootItem().getNumSubItems() > 0; }));

    const auto& log = TweetStocker::instance();
    EXPECT_EQ (all.getRootItem().getNumSubItems(), log.getNumTweets());
    int related = 0, shown = 0;
    // The sum of relations over all 300 programs must equal the tweets shown under the rows, so
    // each relation appears once.
    for (int i = 0; i < 300; ++i)
    {
        related += x38200_twitter::PresetTweetRelationHolder::instance().getTweetIndexesForPreset ("TOFP", i).size();
        shown += programs.getRootItem().getSubItem (i)->getNumSubItems();
    }
    EXPECT_GT (related, 0);
    EXPECT_EQ (shown, related);

    // Also after a second search, from scratch (the log is the same, nothing doubles).
    announceSearchFinished();
    EXPECT_EQ (all.getRootItem().getNumSubItems(), log.getNumTweets());
}

TEST_F (DebugWindowTest, StatusShowsTheFocusedComponentsName)
{
    auto& main = openMain();
    auto* window = DebugWindowManager::instance().getWindow();
    window->setTopLeftPosition (700, 40);
    main.getTabs().setCurrentTabIndex (2);
    auto& status = tab<DebugParameterListComponent> (main, 2);
    // The Status tab is a table of one row and one column, 500 wide.
    EXPECT_EQ (status.getTable().getName(), "new component");
    EXPECT_EQ (status.getNumRows(), 1);
    EXPECT_EQ (status.getTable().getHeader().getNumColumns (true), 1);
    EXPECT_EQ (status.getTable().getHeader().getColumnWidth (1), 500);

    // The row has been painted by a refresh before the focus moves.
    ASSERT_TRUE (runMessageLoopUntil ([&] { return status.getNumRefreshes() >= 1; }, 3000));
    runMessageLoopFor (20);

    // A text field in another window takes the focus.
    juce::DocumentWindow other ("Other", juce::Colours::white, juce::DocumentWindow::closeButton, true);
    auto* editor = new juce::TextEditor ("ProgramNameEditorForTheTest");
    editor->setSize (300, 24);
    other.setContentOwned (editor, true);
    other.setTopLeftPosition (40, 40);
    other.setVisible (true);
    other.toFront (true);
    // The window system's focus arrives late on a bare X server and hands the keyboard focus
    // to the window itself; the editor takes it back whenever that happens.
    int ticksBefore = 0;
    // Whenever the editor has lost the focus it takes it back. The refresh count is sampled again
    // at that moment, so the check below counts ticks from the latest grab.
    const auto focusEditor = [&]
    {
        if (!editor->hasKeyboardFocus (false))
        {
            editor->grabKeyboardFocus();
            ticksBefore = status.getNumRefreshes();
        }
    };
    ASSERT_TRUE (runMessageLoopUntil (
        [&]
        {
            focusEditor();
            return editor->hasKeyboardFocus (false) && status.getLastShownText() == "ProgramNameEditorForTheTest";
        },
        5000))
        << "shown: " << status.getLastShownText();
    // The editor's name must appear within one refresh of the editor taking the focus.
    EXPECT_LE (status.getNumRefreshes() - ticksBefore, 1) << "shown by the next tick";
    saveScreenshot (main, "debug-window-status");
}
} // namespace

namespace
{
TEST_F (DebugWindowTest, CommandOpensItAndShutDownDeletesIt)
{
    // The main window is connected before the menu commands run. The command reports success each
    // time and reuses the open window.
    x38200_application::connectMainWindow();
    x38200_menu::ApplicationMenuCommands commands;
    EXPECT_TRUE (commands.executeOpenDebugWindow());
    auto* window = DebugWindowManager::instance().getWindow();
    ASSERT_NE (window, nullptr);
    EXPECT_TRUE (commands.executeOpenDebugWindow());
    EXPECT_EQ (DebugWindowManager::instance().getWindow(), window);

    // The manager goes at shut-down and takes an open window with it.
    juce::Component::SafePointer<juce::Component> watch (window);
    // Deleting the manager instance stands for shutdown; afterwards exists() must report no
    // manager.
    delete &DebugWindowManager::instance();
    EXPECT_EQ (watch.getComponent(), nullptr);
    EXPECT_FALSE (DebugWindowManager::exists());
}
} // namespace
