// The desktop's own file dialog (zenity) as the real librarian opens it, driven as a user drives
// it: Save As and Open start in the folder last used, which the preferences keep across runs, and
// Save As offers the library's own name.

#include "LibrarianProcess.h"

#include "data/ProgramData.h"
#include "file/LibraryFiles.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace tarnombi::test;

namespace
{
juce::String storedFolder (const juce::XmlElement& preferences)
{
    const auto* element = preferences.getChildByName ("LastSavedFolder");
    return element != nullptr ? element->getStringAttribute ("Value") : juce::String ("<absent>");
}
} // namespace

TEST (DesktopFileDialog, SaveAsAndOpenStartInTheFolderLastUsedWithTheLibrarysName)
{
    if (!haveDisplay())
        GTEST_SKIP() << "needs an X display (scripts/test starts Xvfb)";
    if (!juce::File ("/usr/bin/zenity").existsAsFile())
        GTEST_SKIP() << "zenity is not installed (scripts/test installs it)";

    struct Case
    {
        const char* lang;
        juce::String saveTitle, openTitle;
    } cases[] = {
        { "en_US.UTF-8", "Save library file", "Open library file" },
        { "ja_JP.UTF-8", juce::String::fromUTF8 ("ライブラリファイルを保存"),
          juce::String::fromUTF8 ("ライブラリファイルを開く") },
    };
    for (const auto& c : cases)
    {
        const auto suffix = juce::String (c.lang).substring (0, 2);
        SCOPED_TRACE (suffix);
        const auto root = makeTemporaryFolder ("desktop-dialog-" + suffix);
        const auto opened = root.getChildFile ("Opened From").getChildFile ("Mine.tolib");
        const auto used = root.getChildFile ("Live Sets");
        ASSERT_TRUE (opened.getParentDirectory().createDirectory() && used.createDirectory());
        x38200_data::LibraryData library;
        library.initialize();
        ASSERT_EQ (x38200_file::LibraryFileWriter (library).writeToFile (opened), 0);

        // The folder used last time, as the preferences keep it; the library comes from elsewhere.
        Librarian librarian ("desktop-dialog");
        librarian.storePreferences ("<LastSavedFolder Value=\"" + used.getFullPathName() + "\"/>");
        const auto id = librarian.start (c.lang, { opened.getFullPathName() });
        ASSERT_TRUE (id.isNotEmpty()) << librarian.process.readOutput();
        ASSERT_TRUE (waitForTitle (id, "TarnOMBI Sound Librarian - Mine.tolib")) << titleOf (id);

        // Save As: Enter takes the offered name in the folder used.
        pressKeys (id, "ctrl+shift+s");
        auto dialog = waitForWindow ("^" + c.saveTitle + "$", 20000);
        ASSERT_TRUE (dialog.isNotEmpty()) << "the save dialog";
        readXdotool ({ "windowfocus", "--sync", dialog });
        screenshot ("desktop-save-dialog-" + suffix);
        readXdotool ({ "key", "Return" });
        const auto saved = used.getChildFile ("Mine.tolib");
        EXPECT_TRUE (runMessageLoopUntil ([&] { return saved.existsAsFile(); }, 20000))
            << "saved with its own name in the folder used";
        ASSERT_TRUE (waitForNoWindow ("^" + c.saveTitle + "$"));

        // Open starts there too; Escape leaves the library as it is.
        pressKeys (id, "ctrl+o");
        dialog = waitForWindow ("^" + c.openTitle + "$", 20000);
        ASSERT_TRUE (dialog.isNotEmpty()) << "the open dialog";
        readXdotool ({ "windowfocus", "--sync", dialog });
        screenshot ("desktop-open-dialog-" + suffix);
        readXdotool ({ "key", "Escape" });
        ASSERT_TRUE (waitForNoWindow ("^" + c.openTitle + "$"));

        EXPECT_EQ (librarian.closeWindow (id), 0);
        const auto preferences = librarian.readPreferences();
        ASSERT_NE (preferences, nullptr);
        EXPECT_EQ (storedFolder (*preferences), used.getFullPathName());
    }
}
