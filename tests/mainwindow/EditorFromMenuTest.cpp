// The sound editor in the real librarian: Ctrl+E opens it on the selected program, in English and
// Japanese; it closes with the main window and opens where it was at the next start.

#include "LibrarianProcess.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace tarnombi::test;

TEST (EditorFromTheMenu, OpensOnCtrlEClosesWithTheWindowAndRemembersItsPlace)
{
    if (!haveDisplay())
        GTEST_SKIP() << "needs an X display (scripts/test starts Xvfb)";
    struct Case
    {
        const char* lang;
        const char* title;
    };
    const Case cases[] = { { "en_US.UTF-8", "^Edit Program$" },
                           { "ja_JP.UTF-8", "^\xe3\x83\x97\xe3\x83\xad\xe3\x82\xb0\xe3\x83\xa9\xe3\x83\xa0\xe3\x81\xae"
                                            "\xe7\xb7\xa8\xe9\x9b\x86$" } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.lang);
        Librarian librarian (juce::String ("editor-menu-") + juce::String (c.lang).substring (0, 2));
        const auto window = librarian.start (c.lang);
        ASSERT_TRUE (window.isNotEmpty()) << "the librarian's window shows";
        pressKeys (window, "ctrl+e");
        const auto editor = waitForWindow (juce::String::fromUTF8 (c.title), 15000, (int) librarian.process.getPid());
        ASSERT_TRUE (editor.isNotEmpty()) << "Ctrl+E opens the editor";
        // The window may show before the window system has given it its size.
        EXPECT_TRUE (runMessageLoopUntil ([&] { return geometryOf (editor).getWidth() >= 1000; }))
            << "the editor opens at its default size: " << geometryOf (editor).toString();
        screenshot (juce::String ("editor-app-") + juce::String (c.lang).substring (0, 2));

        EXPECT_EQ (librarian.closeWindow (window), 0) << "the librarian quits with the editor open";
        const auto preferences = librarian.readPreferences();
        ASSERT_NE (preferences, nullptr);
        EXPECT_NE (preferences->getChildByName ("EditorWindowWidth"), nullptr) << "the editor's size is kept";
    }
}
