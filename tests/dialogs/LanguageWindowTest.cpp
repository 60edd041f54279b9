/*
 * Starts the interface under a Japanese and then a German locale, and for each one opens the
 * yes/no/cancel discard question. While the dialog is open, it reads the title, the message, the
 * three button labels and the message font, then closes the dialog with Escape. The driver
 * callback runs during the modal call, so ShownBox is filled before showYesNoCancelDialog returns.
 * The Japanese run expects Japanese texts and a Japanese font family; the German run expects
 * English texts and the system font family. LANG is saved at the start and put back at the end.
 */
#include "support/DialogTestSupport.h"
#include "support/WindowTestSupport.h"

#include "application/LanguageAndFontSetup.h"
#include "application/LaunchSequence.h"
#include "common/CPXRResource.h"
#include "common/CurrentLanguageModel.h"
#include "support/TestSupport.h"
#include "ui/dialogs/AlertDialog.h"
#include "ui/widgets/FontLibrary.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace tarnombi::test;
using x38200_application::CurrentLanguageModel;

namespace
{
// Holds what was read from the open dialog. It is filled inside the driver callback and read only
// after the modal call has returned.
struct ShownBox
{
    juce::String title, message, yes, no, cancel, fontFamily;
    juce::File screenshot;
};

ShownBox showDiscardQuestion (const juce::String& screenshotName)
{
    ShownBox shown;
    // This callback runs while the dialog is modal. ASSERT_NE only leaves the lambda, so if the
    // content is not an AlertDialogComponent, every field of shown stays empty.
    ModalDialogDriver driver (
        [&] (juce::DialogWindow& window)
        {
            auto* alert = dynamic_cast<AlertDialogComponent*> (window.getContentComponent());
            ASSERT_NE (alert, nullptr);
            shown.title = window.getName();
            shown.message = alert->getMessageEditor().getText();
            shown.yes = alert->getButton (0).getButtonText();
            shown.no = alert->getButton (1).getButtonText();
            shown.cancel = alert->getButton (2).getButtonText();
            shown.fontFamily = alert->getMessageEditor().getFont().getTypefacePtr()->getName();
            shown.screenshot = saveScreenshot (window, screenshotName);
            pressEscape (window);
        });
    // Escape was pressed inside the callback, and the test expects the modal call to report 0 for
    // that.
    EXPECT_EQ (AlertDialog::showYesNoCancelDialog (getLocalizedString ("FileDiscardCheckTitle"),
                                                   getLocalizedString ("FileDiscardCheckMessage")),
               0);
    // Fails if the callback never ran; otherwise the empty captured fields would go unnoticed.
    EXPECT_TRUE (driver.ran());
    return shown;
}
} // namespace

TEST (LanguageWindows, AlertBoxInJapaneseAndInGermanEnvironment)
{
    if (!hasDisplay())
        GTEST_SKIP() << "window tests need an X display (DISPLAY is not set)";

    // getenv's pointer can be overwritten by a later setenv, so its value is copied into a
    // std::string at once.
    const auto* savedLang = std::getenv ("LANG");
    const std::string restoreLang = savedLang != nullptr ? savedLang : "";

    startInterface ("ja_JP.UTF-8");
    ASSERT_TRUE (CurrentLanguageModel::instance().isJapanese());
    const auto japanese = showDiscardQuestion ("alert-ja_JP");
    EXPECT_EQ (japanese.title, juce::String::fromUTF8 ("確認"));
    EXPECT_EQ (japanese.message, juce::String::fromUTF8 ("変更内容を保存しますか？"));
    EXPECT_EQ (japanese.yes, juce::String::fromUTF8 ("はい"));
    EXPECT_EQ (japanese.no, juce::String::fromUTF8 ("いいえ"));
    EXPECT_EQ (japanese.cancel, juce::String::fromUTF8 ("キャンセル"));
    // Drawn with the Japanese family chosen at start-up, not a Latin-only one.
    EXPECT_EQ (japanese.fontFamily, CurrentLanguageModel::instance().getDefaultFontName());
    // The second argument makes the lookup ignore case, and the family name is printed if the
    // check fails.
    EXPECT_TRUE (x38200_application::getJapaneseFontFamilies().contains (japanese.fontFamily, true))
        << japanese.fontFamily;
    EXPECT_TRUE (japanese.screenshot.existsAsFile());

    startInterface ("de_DE.UTF-8");
    // German is not Japanese, so the texts below are the English fallback strings.
    ASSERT_FALSE (CurrentLanguageModel::instance().isJapanese());
    const auto german = showDiscardQuestion ("alert-de_DE");
    EXPECT_EQ (german.title, "Confirm");
    EXPECT_EQ (german.message, "Do you want to save the changes?");
    EXPECT_EQ (german.yes, "Yes");
    EXPECT_EQ (german.no, "No");
    EXPECT_EQ (german.cancel, "Cancel");
    EXPECT_EQ (german.fontFamily, x38200_application::getSystemFontFamily());
    EXPECT_TRUE (german.screenshot.existsAsFile());

    // An empty saved value means LANG was unset or empty, so it is removed rather than set to an
    // empty string.
    if (restoreLang.empty())
        ::unsetenv ("LANG");
    else
        ::setenv ("LANG", restoreLang.c_str(), 1);
}
