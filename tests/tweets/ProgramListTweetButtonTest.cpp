// The program list's tweet button and count of new tweets: shown on the right rows, and a
// click opens the tweet dialog about that program, which posts to the service.

#include "application/MainWindowConnection.h"
#include "data/DataCenter.h"
#include "data/SelectedProgramStatus.h"
#include "file/LibraryFiles.h"
#include "support/DialogTestSupport.h"
#include "support/FactoryPreset.h"
#include "support/TestSupport.h"
#include "support/TweetsTestSupport.h"
#include "twitter/PresetTweetHolders.h"
#include "twitter/TwitterClient.h"
#include "ui/dialogs/ModalDialogState.h"
#include "ui/programlist/ProgramListItemComponent.h"
#include "ui/programlist/ProgramListPane.h"
#include "ui/twitter/PostMovieTweetComponent.h"

#include <gtest/gtest.h>

namespace
{
using namespace tarnombi::test;

// Fixture that fills library rows 3 and 7 with factory programs, shows the program list pane in a
// real window and restores the shared library, presets, tweet state and access token afterwards.
class ProgramListTweetButton : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // TearDown checks the same condition, because a skipped SetUp built no window or pane and
        // saved no library.
        if (!hasDisplay())
            GTEST_SKIP() << "window tests need an X display (DISPLAY is not set)";
        startInterface ("en_US.UTF-8");
        // Installed presets are removed first, so the factory preset added next is the one the
        // list matches rows against.
        removeInstalledPresets();
        factory = loadFactoryPreset();
        x38200_data::DataCenter::instance().presetLibrary.add (factory);

        // Library programs 4 and 8 are factory programs 12 and 200; the others come from no preset.
        auto& library = x38200_data::DataCenter::instance().libraryData;
        // DataCenter is a shared singleton, so the library is copied here and put back in
        // TearDown; otherwise later tests would see the rows changed below.
        savedLibrary = library;
        library.initialize();
        // Indexes are zero-based: row 3 gets factory index 11, which the tweet suffix shows as
        // "012", and row 7 gets index 199.
        library.getProgramData (3) = factory.getProgramData (11);
        library.getProgramData (7) = factory.getProgramData (199);

        x38200_application::connectMainWindow();
        window = std::make_unique<juce::DocumentWindow> ("List", juce::Colours::black, 0, true);
        pane = std::make_unique<x38200_ui::ProgramListPane>();
        // The window does not own the pane, which the unique_ptr owns; TearDown therefore destroys
        // the window before the pane, so the window never refers to deleted content.
        window->setContentNonOwned (pane.get(), false);
        pane->setSize (330, 400);
        window->setContentComponentSize (330, 400);
        window->setTopLeftPosition (40, 40);
        window->setVisible (true);
    }

    void TearDown() override
    {
        if (!hasDisplay())
            return;
        // Clearing the selection and running the loop lets row components react before the pane
        // goes away.
        ui::SelectedProgramStatus::instance().setSelectedProgramNumbers ({});
        runMessageLoopFor (20);
        // The window goes first because it holds a non-owning pointer to the pane.
        window = nullptr;
        pane = nullptr;
        x38200_data::DataCenter::instance().libraryData = savedLibrary;
        removeInstalledPresets();
        resetTweetState();
        // Checked with exists() so that tearing down does not create the client only to delete a
        // token.
        if (twitter::TwitterClient::exists())
            twitter::TwitterClient::instance().deleteAccessToken();
    }

    // Sets the shared selection and waits until the table shows it; the extra 20 ms lets the rows
    // update their buttons and counts. A failed ASSERT here returns only from this helper.
    void select (int programNumber)
    {
        ui::SelectedProgramStatus::instance().setSelectedProgramNumbers ({ programNumber });
        ASSERT_TRUE (runMessageLoopUntil ([&] { return table().isRowSelected (programNumber); }));
        runMessageLoopFor (20);
    }

    ui::DraggableTableListBox& table() { return pane->getProgramList().getTable(); }

    ProgramListItemComponent& cell (int row)
    {
        // Column 2 holds the item component with the tweet button and the new-tweets label.
        auto* item = dynamic_cast<ProgramListItemComponent*> (table().getCellComponent (2, row));
        EXPECT_NE (item, nullptr) << row;
        return *item;
    }

    // Rows whose tweet button shows, and the counts that show (row → text).
    juce::StringArray visibleButtonsAndCounts()
    {
        juce::StringArray seen;
        // Only rows 0 to 11 are read, button before count for each row, so the expected arrays are
        // in row order.
        for (int row = 0; row < 12; ++row)
        {
            auto& item = cell (row);
            if (item.getTweetButton().isVisible())
                seen.add ("button " + juce::String (row));
            if (item.getNewTweetsLabel().isVisible())
                seen.add ("count " + juce::String (row) + "=" + item.getNewTweetsLabel().getText());
        }
        return seen;
    }

    x38200_data::PresetData factory;
    x38200_data::LibraryData savedLibrary;
    std::unique_ptr<x38200_ui::ProgramListPane> pane;
    std::unique_ptr<juce::DocumentWindow> window;
    // Kept in the fixture so the service process runs for the whole test.
    std::unique_ptr<TwitterServiceProcess> service;
};

TEST_F (ProgramListTweetButton, ShowsOnTheSelectedPresetProgramWhileAuthorized)
{
    // Started with false, and the test sets the access token itself further down, so the first
    // check sees the unauthorized state.
    service = startTweetService ({ "--store" }, false);
    ASSERT_TRUE (service->isRunning());
    // Two adds for index 199 give row 7 the count 2; the one add for index 11 gives row 3 the
    // count 1, shown only while row 3 is not selected.
    x38200_twitter::NewPresetTweetHolder::instance().add ("TOFP", 199);
    x38200_twitter::NewPresetTweetHolder::instance().add ("TOFP", 199);
    x38200_twitter::NewPresetTweetHolder::instance().add ("TOFP", 11);

    // Not authorized: neither button nor counts.
    select (3);
    EXPECT_EQ (visibleButtonsAndCounts(), juce::StringArray());

    // Authorized: the button on the selected row of a preset program; counts on the other
    // preset rows (the selected row hides its count).
    ASSERT_TRUE (twitter::TwitterClient::instance().setAndSaveAccessToken (TwitterServiceProcess::AccessTokenKey,
                                                                           TwitterServiceProcess::AccessTokenSecret));
    // The authorization change reaches the rows asynchronously, so the test waits for the button
    // before comparing.
    ASSERT_TRUE (runMessageLoopUntil ([&] { return cell (3).getTweetButton().isVisible(); }));
    EXPECT_EQ (visibleButtonsAndCounts(), juce::StringArray ({ "button 3", "count 7=2" }));
    saveScreenshot (*pane, "programlist-tweet-button");

    select (7);
    EXPECT_EQ (visibleButtonsAndCounts(), juce::StringArray ({ "count 3=1", "button 7" }));
    select (0);
    // Row 0 holds no preset program, so with it selected only the counts of rows 3 and 7 remain.
    EXPECT_EQ (visibleButtonsAndCounts(), juce::StringArray ({ "count 3=1", "count 7=2" }))
        << "a program from no preset has no button";

    // A count that changes shows at once.
    x38200_twitter::NewPresetTweetHolder::instance().clear ("TOFP", 199);
    // Clearing index 199 empties row 7's count, and its label hides without any new selection.
    ASSERT_TRUE (runMessageLoopUntil ([&] { return !cell (7).getNewTweetsLabel().isVisible(); }));

    // Disconnected: everything goes.
    twitter::TwitterClient::instance().deleteAccessToken();
    // Row 0 is still selected here, so row 3 shows its count until the token is deleted.
    ASSERT_TRUE (runMessageLoopUntil ([&] { return !cell (3).getNewTweetsLabel().isVisible(); }));
    select (3);
    EXPECT_EQ (visibleButtonsAndCounts(), juce::StringArray());
}

TEST_F (ProgramListTweetButton, AClickOpensTheTweetDialogAboutThatProgram)
{
    // No token is set in this test, yet the button is expected right after selecting row 3.
    service = startTweetService ({ "--store" });
    ASSERT_TRUE (service->isRunning());
    select (3);
    auto& item = cell (3);
    ASSERT_TRUE (item.getTweetButton().isVisible());

    // A click on the row beside the button reaches the row, not the button.
    EXPECT_FALSE (item.hitTest (20, item.getHeight() / 2));

    // Trimmed because the expected dialog prefix quotes the name without surrounding spaces.
    const auto name = factory.getProgramData (11).getProgramName().trim();
    juce::String prefix, suffix;
    // The callback runs on the modal dialog the click opens: it records the prefix and suffix,
    // types a message and presses OK, which posts the tweet.
    ModalDialogDriver driver (
        [&] (juce::DialogWindow& dialogWindow)
        {
            EXPECT_EQ (dialogWindow.getName(), "Tweet");
            auto* dialog = dynamic_cast<x38200_ui::PostMovieTweetComponent*> (dialogWindow.getContentComponent());
            ASSERT_NE (dialog, nullptr);
            prefix = dialog->getPrefixView().getText();
            suffix = dialog->getSuffixView().getText();
            dialog->getMessageEditor().insertTextAtCaret ("from the list");
            dialog->getOkButton().triggerClick();
        });
    // The driver has to exist before this click, since the click is what shows the dialog.
    clickAt (item.getTweetButton(), item.getTweetButton().getLocalBounds().getCentre());
    EXPECT_TRUE (driver.ran());
    EXPECT_FALSE (driver.timedOut());
    EXPECT_EQ (prefix, "[TarnOMBI's \"" + name + "\" sound]");
    // Index 11 appears one-based and padded to three digits as "012".
    EXPECT_EQ (suffix, "[TOFP:012] #TarnOmbiLibrarian");
    EXPECT_EQ (service->countLogLines ("statuses/update.json"), 1);
    // The posted status carries the suffix URL-encoded, the colon appearing as %3A.
    EXPECT_EQ (service->countLogLines ("TOFP%3A012"), 1) << service->getLog().joinIntoString ("\n");

    // While another dialog shows, a click opens nothing.
    {
        // The lock marks another dialog as showing; the 50 ms below gives any dialog a chance to
        // appear before the test checks that none did.
        ui::ScopedModalDialogStateLock lock;
        clickAt (item.getTweetButton(), item.getTweetButton().getLocalBounds().getCentre());
        runMessageLoopFor (50);
        EXPECT_EQ (findShowingDialogWindow(), nullptr);
    }
}
} // namespace
