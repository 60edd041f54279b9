/*
 * Checks that the file read and write error functions each raise exactly one message box, with the
 * title and message for the code in the current language. An AlertDialog::ScopedResponder answers
 * in place of a window and records what it is given. Codes the texts do not cover give a generic
 * internal-error message. While a ScopedModalDialogStateLock is held, the responder is never asked
 * and OK/Cancel returns false; once the lock goes, boxes reach it again.
 */
#include "application/FileErrorDialogs.h"
#include "common/CPXRResource.h"
#include "common/CurrentLanguageModel.h"
#include "ui/dialogs/AlertDialog.h"
#include "ui/dialogs/ModalDialogState.h"

#include <gtest/gtest.h>

using x38200_application::CurrentLanguageModel;

namespace
{
// The type defaults to -1, which matches no box kind, so an entry the responder never filled in
// cannot pass the type check.
struct Box
{
    int type = -1;
    juce::String title, message;
};
} // namespace

TEST (FileErrorBoxes, ShowTheTextOfTheCodeInAMessageBox)
{
    struct Case
    {
        bool write;
        int code;
        int language;
        const char* title;
        const char* message;
    };
    const Case cases[] {
        { false, 1, CurrentLanguageModel::English, "Error", "Failed to open the file." },
        { false, 16, CurrentLanguageModel::English, "Error", "Failed to import preset data." },
        { true, 1, CurrentLanguageModel::English, "Error", "Cannot delete the existing file." },
        { true, 3, CurrentLanguageModel::English, "Error", "Failed to write data to the file." },
        { false, 1, CurrentLanguageModel::Japanese, "エラー", "ファイルを開けませんでした。" },
        { true, 2, CurrentLanguageModel::Japanese, "エラー", "ファイルにアクセスできませんでした。" },
        // Codes no reader or writer returns still give a sensible box.
        { false, 17, CurrentLanguageModel::English, "Error", "Internal Error..." },
        { false, -1, CurrentLanguageModel::English, "Error", "Internal Error..." },
        { true, 4, CurrentLanguageModel::English, "Error", "Internal Error..." },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ((c.write ? "write " : "read ") + std::to_string (c.code));
        CurrentLanguageModel::instance().setLanguage (c.language);
        CPXRResource::instance().reload();

        std::vector<Box> shown;
        bool flagWhileShowing = false;
        // The responder receives the box in place of a window. It checks the shared flag at that
        // moment and answers 1.
        AlertDialog::ScopedResponder responder (
            [&] (int type, const juce::String& title, const juce::String& message)
            {
                flagWhileShowing = ui::ModalDialogState::instance().isShowing();
                shown.push_back ({ type, title, message });
                return 1;
            });

        if (c.write)
            x38200_application::showFileWriteErrorDialog (c.code);
        else
            x38200_application::showFileReadErrorDialog (c.code);

        // Exactly one box per call; the assert stops the case before shown[0] is read when none
        // came.
        ASSERT_EQ (shown.size(), 1u);
        EXPECT_EQ (shown[0].type, AlertDialogComponent::messageBox);
        EXPECT_EQ (shown[0].title, juce::String::fromUTF8 (c.title));
        EXPECT_EQ (shown[0].message, juce::String::fromUTF8 (c.message));
        EXPECT_TRUE (flagWhileShowing);
        // The flag must be released once the box has been answered.
        EXPECT_FALSE (ui::ModalDialogState::instance().isShowing());
    }

    // Restores English so that later tests see English texts.
    CurrentLanguageModel::instance().setLanguage (CurrentLanguageModel::English);
    CPXRResource::instance().reload();
}

TEST (FileErrorBoxes, SkippedWhileAnotherDialogShows)
{
    int asked = 0;
    // The comma expression counts each box the responder is asked about and answers 1, which
    // OK/Cancel turns into true.
    AlertDialog::ScopedResponder responder ([&] (int, const juce::String&, const juce::String&) { return ++asked, 1; });
    {
        // Holding the lock in this inner scope marks another dialog as showing; it is released at
        // the closing brace.
        ui::ScopedModalDialogStateLock otherDialog;
        x38200_application::showFileReadErrorDialog (1);
        EXPECT_FALSE (AlertDialog::showOkCancelDialog ("Confirm", "Are you sure?"));
    }
    // Neither the error box nor the OK/Cancel box reached the responder while the lock was held.
    EXPECT_EQ (asked, 0);
    EXPECT_TRUE (AlertDialog::showOkCancelDialog ("Confirm", "Are you sure?"));
    EXPECT_EQ (asked, 1);
}
