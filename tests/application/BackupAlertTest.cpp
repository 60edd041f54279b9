#include "application/InstrumentCommands.h"
#include "common/CPXRResource.h"
#include "data/ProgramData.h"
#include "file/LibraryBackups.h"
#include "support/TestSupport.h"
#include "ui/dialogs/AlertDialog.h"

#include <gtest/gtest.h>

// A received library whose backup cannot be written: the user hears of it in the window, once,
// with the folder, after the receive has ended; a backup that works says nothing.
TEST (BackupAlert, AnUnwritableBackupFolderIsToldOnceWithTheFolder)
{
    const auto folder = x38200_application::getBackupFolder();
    folder.deleteRecursively();
    x38200_data::LibraryData received;
    received.initialize();

    struct Alert
    {
        juce::String title, message;
    };
    std::vector<Alert> alerts;
    AlertDialog::ScopedResponder record (
        [&] (int, const juce::String& title, const juce::String& message)
        {
            alerts.push_back ({ title, message });
            return 1;
        });

    x38200_application::backUpReceivedLibrary (received);
    ASSERT_TRUE (tarnombi::test::deliverQueuedMessages (5000));
    EXPECT_TRUE (alerts.empty()) << alerts[0].message;
    EXPECT_EQ (x38200_file::findBackups (folder).size(), 1);

    // A file where the folder should be: nothing can be written there.
    ASSERT_TRUE (folder.deleteRecursively());
    ASSERT_TRUE (folder.replaceWithText ("not a folder"));
    x38200_application::backUpReceivedLibrary (received);
    EXPECT_TRUE (alerts.empty()) << "the alert waits until the receive has ended";
    ASSERT_TRUE (tarnombi::test::deliverQueuedMessages (5000));
    ASSERT_EQ (alerts.size(), 1u);
    EXPECT_EQ (alerts[0].title, getLocalizedString ("BackupFailedAlertTitle"));
    EXPECT_TRUE (alerts[0].message.contains ("\"" + folder.getFullPathName() + "\"")) << alerts[0].message;
    EXPECT_EQ (folder.loadFileAsString(), "not a folder");
    folder.deleteFile();
}
