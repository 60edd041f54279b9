/*
 * Tests the alert box component and its modal window: how one-line, many-line and wrapping
 * messages are laid out, where the buttons of the message-box, OK/Cancel and Yes/No/Cancel kinds
 * sit and what they say, what the buttons, Escape and the close button return, and the About box.
 * The window tests act on each open dialog from a ModalDialogDriver callback, which reads the
 * window and then closes it, and only then check what the show call returned. The shared flag in
 * ModalDialogState must be held while a box shows and released after it. A box asked for while the
 * flag is held opens no window and counts as cancel.
 */
#include "support/DialogTestSupport.h"

#include "common/CPXRResource.h"
#include "common/CurrentLanguageModel.h"
#include "support/TestSupport.h"
#include "ui/dialogs/AboutComponent.h"
#include "ui/dialogs/AlertDialog.h"
#include "ui/dialogs/ModalDialogState.h"

#include <gtest/gtest.h>

using namespace tarnombi::test;

namespace
{
// Returns nullptr when the window's content is not an alert component, so callers assert on the
// result before using it.
AlertDialogComponent* findAlertComponent (juce::DialogWindow& window)
{
    return dynamic_cast<AlertDialogComponent*> (window.getContentComponent());
}

juce::String manyLines (int count)
{
    juce::StringArray lines;
    for (int i = 1; i <= count; ++i)
        lines.add ("Line " + juce::String (i) + " of a long message.");
    return lines.joinIntoString ("\n");
}

class AlertDialogWindowTest : public testing::Test
{
protected:
    // Skips without a display. English is set and the resources reloaded so that the expected
    // button texts and titles match.
    void SetUp() override
    {
        if (!hasDisplay())
            GTEST_SKIP() << "window tests need an X display (DISPLAY is not set)";
        x38200_application::CurrentLanguageModel::instance().setLanguage (
            x38200_application::CurrentLanguageModel::English);
        CPXRResource::instance().reload();
    }

    // Pumping the message loop for 20 ms lets any window that a driver closed finish going away
    // before the flag is checked.
    void TearDown() override
    {
        // Whatever happened, no dialog may keep the flag.
        runMessageLoopFor (20);
        EXPECT_FALSE (ui::ModalDialogState::instance().isShowing());
    }
};
} // namespace

// Builds components without opening windows, so it needs no display. It sets the language itself
// because it does not use the fixture.
TEST (AlertLayout, OneLineAndManyLineMessages)
{
    x38200_application::CurrentLanguageModel::instance().setLanguage (
        x38200_application::CurrentLanguageModel::English);
    CPXRResource::instance().reload();

    AlertDialogComponent oneLine (AlertDialogComponent::messageBox, "Failed to open the file.");
    auto& editor = oneLine.getMessageEditor();
    // Every expected vertical position is derived from the measured height of one line, so the
    // checks do not depend on the font size.
    const auto lineHeight = editor.getTextHeight();
    EXPECT_EQ (oneLine.getWidth(), 420);
    // The editor is inset 16 on both sides of the 420-wide box: 420 - 2 * 16 = 384.
    EXPECT_EQ (editor.getBounds(), juce::Rectangle<int> (16, 16, 384, 56));
    // The button's right edge, 312 + 88 = 400, lines up with the editor's right edge. Its top is
    // 25 below the text.
    EXPECT_EQ (oneLine.getButton (0).getBounds(), juce::Rectangle<int> (312, 16 + lineHeight + 25, 88, 24));
    // Height is the button top plus its 24 plus a 16 margin: (16 + lh + 25) + 24 + 16 = 24 + 16 +
    // lh + 41.
    EXPECT_EQ (oneLine.getHeight(), 24 + 16 + lineHeight + 41);
    EXPECT_EQ (oneLine.getButton (0).getBottom() + 16, oneLine.getHeight());
    // The buttons lie over the empty lower part of the transparent editor.
    EXPECT_LT (oneLine.getButton (0).getY(), editor.getBottom());
    EXPECT_TRUE (oneLine.getButton (0).isVisible());
    EXPECT_FALSE (oneLine.getButton (1).isVisible());
    EXPECT_FALSE (oneLine.getButton (2).isVisible());
    EXPECT_EQ (oneLine.getButton (0).getButtonText(), "OK");

    AlertDialogComponent tall (AlertDialogComponent::messageBox, manyLines (12));
    auto& tallEditor = tall.getMessageEditor();
    const auto textHeight = tallEditor.getTextHeight();
    // Twelve lines must measure well beyond six lines, so the height really comes from the text.
    EXPECT_GT (textHeight, 6 * lineHeight);
    EXPECT_EQ (tall.getButton (0).getY(), 16 + textHeight + 25);
    EXPECT_EQ (tall.getHeight(), 24 + 16 + textHeight + 41);
    // The editor grows with the text: every line is inside it, above the buttons.
    EXPECT_GE (tallEditor.getHeight() - 2, textHeight);
    EXPECT_LE (tallEditor.getBottom(), tall.getButton (0).getY());
    saveScreenshot (tall, "alert-many-lines");

    // A long line wraps instead of running out of the box.
    AlertDialogComponent wrapped (AlertDialogComponent::messageBox, juce::String::repeatedString ("wrap me ", 40));
    // Forty repeats of "wrap me " are wider than the 384-pixel editor, so the text takes more than
    // two lines while the box stays 420 wide.
    EXPECT_GT (wrapped.getMessageEditor().getTextHeight(), 2 * lineHeight);
    EXPECT_EQ (wrapped.getWidth(), 420);
}

TEST (AlertLayout, ButtonsOfTheThreeKinds)
{
    x38200_application::CurrentLanguageModel::instance().setLanguage (
        x38200_application::CurrentLanguageModel::English);
    CPXRResource::instance().reload();

    AlertDialogComponent okCancel (AlertDialogComponent::okCancel, "Disconnect from Twitter. Are you sure?");
    // One y serves both kinds, so both messages are taken to fit on a single line.
    const auto y = 16 + okCancel.getMessageEditor().getTextHeight() + 25;
    EXPECT_EQ (okCancel.getButton (0).getBounds(), juce::Rectangle<int> (312, y, 88, 24));
    // Cancel sits left of OK with a 16 gap: 312 - 16 - 88 = 208. Button 1 is hidden.
    EXPECT_EQ (okCancel.getButton (2).getBounds(), juce::Rectangle<int> (208, y, 88, 24));
    EXPECT_FALSE (okCancel.getButton (1).isVisible());
    EXPECT_EQ (okCancel.getButton (0).getButtonText(), "OK");
    EXPECT_EQ (okCancel.getButton (2).getButtonText(), "Cancel");

    AlertDialogComponent yesNo (AlertDialogComponent::yesNoCancel, "Do you want to save the changes?");
    // Yes and No start at the left, at 16 and 16 + 88 + 16 = 120, and Cancel stays at the right
    // edge, at 312.
    EXPECT_EQ (yesNo.getButton (0).getBounds(), juce::Rectangle<int> (16, y, 88, 24));
    EXPECT_EQ (yesNo.getButton (1).getBounds(), juce::Rectangle<int> (120, y, 88, 24));
    EXPECT_EQ (yesNo.getButton (2).getBounds(), juce::Rectangle<int> (312, y, 88, 24));
    EXPECT_EQ (yesNo.getButton (0).getButtonText(), "Yes");
    EXPECT_EQ (yesNo.getButton (1).getButtonText(), "No");
    EXPECT_EQ (yesNo.getButton (2).getButtonText(), "Cancel");

    // The empty text for the second button leaves "No" as it was.
    yesNo.setCustomButtonTexts ("Save", {}, "Back");
    EXPECT_EQ (yesNo.getButton (0).getButtonText(), "Save");
    EXPECT_EQ (yesNo.getButton (1).getButtonText(), "No");
    EXPECT_EQ (yesNo.getButton (2).getButtonText(), "Back");

    const auto& editor = yesNo.getMessageEditor();
    EXPECT_TRUE (editor.isReadOnly());
    EXPECT_FALSE (editor.isCaretVisible());
    EXPECT_FALSE (editor.isPopupMenuEnabled());
    EXPECT_EQ (editor.getName(), "new text editor");
}

TEST_F (AlertDialogWindowTest, ButtonsEscapeAndCloseButtonGiveTheirResults)
{
    enum class Action
    {
        first,
        second,
        third,
        escape,
        closeButton
    };
    struct Case
    {
        int type;
        Action action;
        int expected;
    };
    // The expected results are 1 for the first button and 2 for the second of Yes/No/Cancel.
    // Cancel, Escape and the close button all give 0.
    const Case cases[] {
        { AlertDialogComponent::okCancel, Action::first, 1 },
        { AlertDialogComponent::okCancel, Action::third, 0 },
        { AlertDialogComponent::okCancel, Action::escape, 0 },
        { AlertDialogComponent::okCancel, Action::closeButton, 0 },
        { AlertDialogComponent::yesNoCancel, Action::first, 1 },
        { AlertDialogComponent::yesNoCancel, Action::second, 2 },
        { AlertDialogComponent::yesNoCancel, Action::third, 0 },
        { AlertDialogComponent::yesNoCancel, Action::escape, 0 },
        { AlertDialogComponent::yesNoCancel, Action::closeButton, 0 },
        { AlertDialogComponent::messageBox, Action::first, 1 },
        { AlertDialogComponent::messageBox, Action::escape, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("type " + std::to_string (c.type) + ", action " + std::to_string ((int) c.action));
        bool showingWhileOpen = false;
        juce::String title;
        // The callback runs while the window is open. It records the flag and the title before it
        // acts, because after the click the window is gone.
        ModalDialogDriver driver (
            [&] (juce::DialogWindow& window)
            {
                showingWhileOpen = ui::ModalDialogState::instance().isShowing();
                title = window.getName();
                auto* alert = findAlertComponent (window);
                ASSERT_NE (alert, nullptr);
                switch (c.action)
                {
                    case Action::first:
                        alert->getButton (0).triggerClick();
                        break;
                    case Action::second:
                        alert->getButton (1).triggerClick();
                        break;
                    case Action::third:
                        alert->getButton (2).triggerClick();
                        break;
                    case Action::escape:
                        pressEscape (window);
                        break;
                    case Action::closeButton:
                        window.getCloseButton()->triggerClick();
                        break;
                }
            });

        int result = -1;
        if (c.type == AlertDialogComponent::okCancel)
            result = AlertDialog::showOkCancelDialog ("Confirm", "Are you sure?") ? 1 : 0;
        else if (c.type == AlertDialogComponent::yesNoCancel)
            result = AlertDialog::showYesNoCancelDialog ("Confirm", "Do you want to save the changes?");
        else
        {
            AlertDialog::showMessageBox ("Error", "Failed to open the file.");
            result = c.expected; // a message box has no result; it must merely close
        }

        EXPECT_TRUE (driver.ran());
        EXPECT_FALSE (driver.timedOut());
        EXPECT_TRUE (showingWhileOpen);
        EXPECT_TRUE (title == "Confirm" || title == "Error") << title;
        EXPECT_EQ (result, c.expected);
        // After each case no dialog window may still be showing.
        EXPECT_EQ (findShowingDialogWindow(), nullptr);
    }
}

TEST_F (AlertDialogWindowTest, SecondBoxWhileOneShowsIsSkippedAsCancel)
{
    bool nestedOk = true;
    int nestedYesNo = -1;
    int windowsBefore = 0, windowsAfter = 0;
    ModalDialogDriver driver (
        [&] (juce::DialogWindow& window)
        {
            windowsBefore = juce::Desktop::getInstance().getNumComponents();
            nestedOk = AlertDialog::showOkCancelDialog ("Confirm", "A second box");
            nestedYesNo = AlertDialog::showYesNoCancelDialog ("Confirm", "A third box");
            AlertDialog::showMessageBox ("Error", "A fourth box");
            windowsAfter = juce::Desktop::getInstance().getNumComponents();
            // The outer box still holds the flag.
            EXPECT_TRUE (ui::ModalDialogState::instance().isShowing());
            // Button 1 is No, so the outer Yes/No/Cancel call returns 2.
            findAlertComponent (window)->getButton (1).triggerClick();
        });

    EXPECT_EQ (AlertDialog::showYesNoCancelDialog ("Confirm", "The first box"), 2);
    EXPECT_TRUE (driver.ran());
    // Each nested box returns the cancel result: false, 0, and for the message box merely returns.
    EXPECT_FALSE (nestedOk);
    EXPECT_EQ (nestedYesNo, 0);
    EXPECT_EQ (windowsAfter, windowsBefore);
    EXPECT_FALSE (ui::ModalDialogState::instance().isShowing());
}

TEST_F (AlertDialogWindowTest, ErrorBoxWhileAnotherDialogHoldsTheFlagIsNotShown)
{
    // Another dialog (the preferences, say) has taken the flag.
    ui::ScopedModalDialogStateLock preferencesDialog;
    ASSERT_FALSE (preferencesDialog.wasAlreadyLocked());

    // Should a box open anyway, the callback ends it with -1, so the test fails through
    // driver.ran() instead of blocking.
    ModalDialogDriver driver ([] (juce::DialogWindow& window) { window.exitModalState (-1); }, 2000);
    AlertDialog::showMessageBox ("Error", "Failed to open the file.");
    EXPECT_FALSE (AlertDialog::showOkCancelDialog ("Confirm", "Are you sure?"));
    EXPECT_EQ (AlertDialog::showYesNoCancelDialog ("Confirm", "Do you want to save the changes?"), 0);
    // Pumping for 50 ms gives a window opened late the chance to run the driver before ran() is
    // checked.
    runMessageLoopFor (50);
    EXPECT_FALSE (driver.ran()) << "no box may open";
    EXPECT_TRUE (ui::ModalDialogState::instance().isShowing()) << "the other dialog keeps its flag";
}

// Clicks at two different points inside the About box, and either must close it.
TEST_F (AlertDialogWindowTest, AboutBoxShowsVersionAndClosesOnAClick)
{
    for (const auto& where : { juce::Point<int> (300, 200), juce::Point<int> (500, 380) })
    {
        SCOPED_TRACE (where.toString());
        juce::String title, version, copyright;
        bool pictureShown = false, showingWhileOpen = false;
        ModalDialogDriver driver (
            [&] (juce::DialogWindow& window)
            {
                auto* about = dynamic_cast<AboutComponent*> (window.getContentComponent());
                ASSERT_NE (about, nullptr);
                showingWhileOpen = ui::ModalDialogState::instance().isShowing();
                title = window.getName();
                version = about->getVersionLabel().getText();
                copyright = about->getCopyrightLabel().getText();
                // The picture and the component must both be 600 by 400, so the picture fills the
                // box.
                pictureShown = about->getPicture().isValid() && about->getPicture().getWidth() == 600 &&
                               about->getPicture().getHeight() == 400 && about->getWidth() == 600 &&
                               about->getHeight() == 400;
                // Only the first pass takes the screenshot, so the file is written once.
                if (where.x == 300)
                    saveScreenshot (window, "about-box");
                clickAt (*about, where);
            });

        AboutComponent::showAboutBox();
        EXPECT_TRUE (driver.ran());
        // A timeout here means the window stayed open after the click.
        EXPECT_FALSE (driver.timedOut()) << "the click did not close the box";
        EXPECT_TRUE (showingWhileOpen);
        EXPECT_EQ (title, "About");
        EXPECT_EQ (version, "version: 1.0.0.28");
        EXPECT_TRUE (copyright.isNotEmpty());
        EXPECT_TRUE (pictureShown);
    }
}
