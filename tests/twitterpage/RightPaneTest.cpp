// The Twitter page in the librarian's window: the right pane's page 1, made once and kept, and
// the invitation's button that runs the Twitter account command.

#include "application/ApplicationMenuManager.h"
#include "application/LanguageAndFontSetup.h"
#include "application/LaunchSequence.h"
#include "application/MainWindowConnection.h"
#include "common/PreferencesData.h"
#include "data/ApplicationUndoManager.h"
#include "data/DataCenter.h"
#include "data/DataEditStatus.h"
#include "data/SelectedProgramStatus.h"
#include "support/DialogTestSupport.h"
#include "support/TestSupport.h"
#include "support/TwitterPageTestSupport.h"
#include "support/WindowTestSupport.h"
#include "twitter/TwitterClient.h"
#include "ui/dialogs/ModalDialogState.h"
#include "ui/mainwindow/MainAppWindow.h"
#include "ui/mainwindow/PaneComponents.h"
#include "ui/mainwindow/RightPanePageModel.h"
#include "ui/twitter/TwitterBeforeAuthorizeComponent.h"
#include "ui/twitter/TwitterPageComponent.h"

#include <gtest/gtest.h>

namespace
{
using namespace tarnombi::test;

// Depth-first search of the component tree: the parent itself is tested first, then each child's
// subtree in child order. It returns the first component of the type, or null when none is found.
template <class Type> Type* findChild (juce::Component& parent)
{
    // A pointer dynamic_cast yields null rather than throwing, so a component of another type
    // simply falls through to its children.
    if (auto* found = dynamic_cast<Type*> (&parent))
        return found;
    for (auto* child : parent.getChildren())
        if (auto* found = findChild<Type> (*child))
            return found;
    return nullptr;
}

// Brings up the librarian's main window as the application does. Preferences and library data are
// set up first, then the singleton models are made, and only then is the window connected and
// opened, so the window finds the models already in place.
void openLibrarianWindow()
{
    x38200_application::initializePreferences();
    x38200_data::DataCenter::instance().libraryData.initialize();
    // These instance() calls are made for their side effect of creating each singleton before the
    // window exists.
    ui::SelectedProgramStatus::instance();
    x38200_data::CurrentProgramData::instance();
    ui::ModalDialogState::instance();
    x38200_menu::ApplicationMenuManager::instance();
    application::DataEditStatus::instance();
    application::LastSavedFileStatus::instance();
    // The main window is connected before open(), so it is wired up as soon as it appears.
    x38200_application::connectMainWindow();
    x38200_ui::MainWindowManager::instance().open();
}
} // namespace

TEST (TwitterPageInWindow, IsTheRightPanesWebPageAndItsButtonAuthorizes)
{
    // Headless machines skip this test rather than fail it.
    if (!hasDisplay())
        GTEST_SKIP() << "window tests need an X display (DISPLAY is not set)";
    startInterface ("en_US.UTF-8");
    // The service starts without authorization (false), which is why the page below is expected on
    // the invitation.
    auto service = startTweetService ({}, false);
    ASSERT_TRUE (service->isRunning());
    openLibrarianWindow();
    auto* window = x38200_ui::MainWindowManager::instance().getWindow();
    ASSERT_NE (window, nullptr);
    auto* pane = findChild<x38200_ui::RightPaneComponent> (*window);
    ASSERT_NE (pane, nullptr);

    auto& pages = x38200_ui::RightPanePageModel::instance();
    pages.changePage (x38200_ui::RightPageWeb);
    // The right pane makes the Twitter page only when the web page is shown, so the wait covers
    // both its creation and its first showing.
    ASSERT_TRUE (runMessageLoopUntil (
        [pane] { return pane->getTwitterPage() != nullptr && pane->getTwitterPage()->isVisible(); }));
    auto* page = dynamic_cast<x38200_ui::TwitterPageComponent*> (pane->getTwitterPage());
    ASSERT_NE (page, nullptr);
    // The page fills the whole pane.
    EXPECT_EQ (page->getBounds(), pane->getLocalBounds());
    EXPECT_EQ (page->getKind(), x38200_ui::TwitterPageComponent::BeforeAuthorize);
    runMessageLoopFor (100);
    saveScreenshot (*window, "twitterpage-in-window");

    // Another page and back: the same page.
    pages.changePage (x38200_ui::RightPageFavorites);
    // Leaving the web page hides the page but keeps it alive.
    ASSERT_TRUE (runMessageLoopUntil ([page] { return !page->isVisible(); }));
    pages.changePage (x38200_ui::RightPageWeb);
    ASSERT_TRUE (runMessageLoopUntil ([page] { return page->isVisible(); }));
    // The pointer is unchanged, so showing the web page again reuses the kept page instead of
    // building a new one.
    EXPECT_EQ (pane->getTwitterPage(), page);

    // The invitation's button runs the Twitter account command: the authorization dialog.
    auto* panel = dynamic_cast<x38200_ui::TwitterBeforeAuthorizeComponent*> (page->getContent());
    ASSERT_NE (panel, nullptr);
    juce::String title;
    // The driver answers the modal dialog the button opens. It records the dialog's name and
    // closes the dialog with result 0, so the command started by the click can return.
    ModalDialogDriver driver (
        [&title] (juce::DialogWindow& dialog)
        {
            title = dialog.getName();
            dialog.exitModalState (0);
        });
    panel->getAuthorizeButton().triggerClick();
    // The dialog is reached through the message loop, so this wait allows up to 10 seconds.
    EXPECT_TRUE (runMessageLoopUntil ([&driver] { return driver.ran(); }, 10000));
    EXPECT_EQ (title, "Authorize Twitter account");
    runMessageLoopFor (50);

    // The window is closed and the model is put back on the favourites page. The account state is
    // then cleared, so the next test does not start on the web page.
    x38200_ui::MainWindowManager::instance().close();
    pages.changePage (x38200_ui::RightPageFavorites);
    runMessageLoopFor (20);
    resetTweetState();
}
