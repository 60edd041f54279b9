// The hint of the preset window's search box is never cut short: the box shows the longest of
// its hints that fits, at any width the window is given, in both languages.

#include "PresetsTestSupport.h"

#include "common/CPXRResource.h"
#include "common/PreferencesData.h"
#include "support/TestSupport.h"
#include "ui/presets/PresetListComponent.h"
#include "ui/presets/PresetWindow.h"

#include <gtest/gtest.h>

using namespace tarnombi::test;
using x38200_ui::PresetWindowManager;

namespace
{
// Runs xdotool while the window keeps handling its events.
[[nodiscard]] bool xdotoolWhileRunning (const juce::StringArray& arguments)
{
    juce::StringArray command { "/usr/bin/xdotool" };
    command.addArray (arguments);
    juce::ChildProcess process;
    if (!process.start (command))
        return false;
    return runMessageLoopUntil ([&] { return !process.isRunning(); }, 15000) && process.getExitCode() == 0;
}

// The width the editor's hint takes, and the room the editor gives it.
struct HintFit
{
    juce::String hint;
    float width;
    int room;
};

HintFit fitOf (juce::TextEditor& editor)
{
    const auto hint = editor.getTextToShowWhenEmpty();
    return { hint, editor.getFont().getStringWidthFloat (hint),
             editor.getWidth() - editor.getBorder().getLeftAndRight() - editor.getLeftIndent() };
}
} // namespace

TEST (PresetSearchHint, FitsTheBoxAtEveryWidthInBothLanguages)
{
    if (!hasDisplay() || !juce::File ("/usr/bin/xdotool").existsAsFile())
        GTEST_SKIP() << "needs an X display and xdotool";
    loopbackBackend(); // before the device manager exists
    for (const auto* lang : { "en_US.UTF-8", "ja_JP.UTF-8" })
    {
        SCOPED_TRACE (lang);
        startInterface (lang);
        auto& preferences = x38200_preferences::PreferencesData::instance();
        preferences.setValue (x38200_preferences::PreferencesPresetWindowWidth, 250);
        preferences.setValue (x38200_preferences::PreferencesPresetWindowHeight, 500);
        installPresets ({ makePreset ("FACTORY", "Factory Preset", "Factory"),
                          makePreset ("JP-1", juce::String::fromUTF8 ("和風プリセット 第一集"), "Wafu") });
        auto& manager = PresetWindowManager::instance();
        manager.openPresetWindow();
        auto* window = manager.getWindow();
        ASSERT_NE (window, nullptr);
        auto* list = dynamic_cast<PresetListComponent*> (window->getContentComponent());
        ASSERT_NE (list, nullptr);
        auto& editor = list->getSearchBox().getEditor();
        ASSERT_TRUE (runMessageLoopUntil ([&] { return list->getTreeView().getNumRowsInTree() == 602; }));
        const auto id = juce::String ((juce::pointer_sized_uint) window->getPeer()->getNativeHandle());

        // As the window opens, as wide as the user makes it, and as narrow.
        const struct
        {
            int width;
            const char* key;
        } widths[] = { { 250, "ProgramSearchPlaceholderShort" },
                       { 520, "ProgramSearchPlaceholder" },
                       { 130, "ProgramSearchPlaceholderShortest" } };
        for (const auto& w : widths)
        {
            SCOPED_TRACE (w.width);
            ASSERT_TRUE (xdotoolWhileRunning ({ "windowsize", "--sync", id, juce::String (w.width), "500" }));
            ASSERT_TRUE (runMessageLoopUntil ([&] { return window->getWidth() == w.width; }));
            ASSERT_TRUE (deliverQueuedMessages());
            const auto fit = fitOf (editor);
            EXPECT_LE (fit.width, (float) fit.room) << fit.hint;
            EXPECT_EQ (fit.hint, getLocalizedString (w.key));
            EXPECT_TRUE (list->getSearchBox().getCountText().isNotEmpty());
            saveScreenshot (*window, juce::String ("preset-search-hint-") + juce::String (lang).substring (0, 2) + "-" +
                                         juce::String (w.width));
        }
        manager.closePresetWindow();
        ASSERT_TRUE (runMessageLoopUntil ([&] { return !manager.isShowingPresetWindow(); }));
    }
    startInterface ("en_US.UTF-8");
}
