/*
 * Tests the preferences store kept in the test configuration folder. It covers where the file
 * lives and which values initializePreferences writes. It also checks the element order on save,
 * how odd or broken documents are read, and that a failed save leaves the old file in place. Two
 * more tests check how the list row height sets font sizes and that change notices are merged.
 * FreshPreferences reloads the shared instance from disk, so each test sets up its state by
 * writing the file first and then constructing one.
 */
#include "application/LanguageAndFontSetup.h"
#include "application/LaunchSequence.h"
#include "application/PreferencesDataUpdater.h"
#include "common/PreferencesData.h"
#include "support/TestSupport.h"
#include "ui/widgets/FontLibrary.h"

#include <gtest/gtest.h>

using namespace x38200_preferences;

namespace
{
// A fresh preferences object over whatever file the folder holds now.
struct FreshPreferences
{
    // Constructing this reloads the singleton from the file as it is now, so a test must write the
    // file before making the object.
    FreshPreferences() { PreferencesData::instance().loadPreferencesData(); }
    // Both operators hand back the same shared instance, so two FreshPreferences never hold
    // separate state.
    PreferencesData& operator*() { return PreferencesData::instance(); }
    PreferencesData* operator->() { return &PreferencesData::instance(); }
};
} // namespace

TEST (Preferences, LivesInTheTestConfigFolderNeverTheUsersOwn)
{
    const auto folder = PreferencesData::instance().getPreferencesFolder();
    EXPECT_TRUE (folder.isDirectory());
    EXPECT_EQ (folder.getFileName(), "OMBI TarnOMBI Sound Librarian");
    EXPECT_TRUE (folder.isAChildOf (tarnombi::test::getTestRootFolder()));
    EXPECT_EQ (PreferencesData::instance().getPreferencesFile().getFileName(), "PreferencesData.xml");
    // Fails only when the home is under /root and the folder sits inside /root/.config, that is,
    // when the store has reached that account's real configuration.
    EXPECT_FALSE (juce::String (getenv ("HOME")).startsWith ("/root") &&
                  folder.isAChildOf (juce::File ("/root/.config")));
}

TEST (Preferences, InitialValuesAndTheirFile)
{
    auto file = PreferencesData::instance().getPreferencesFile();
    // Removing the file makes every initial value below come from initializePreferences alone, not
    // from a file left by an earlier test.
    file.deleteFile();
    FreshPreferences preferences;
    x38200_application::initializePreferences();

    EXPECT_TRUE (preferences->getBoolValue (PreferencesAutoReceive, false));
    EXPECT_TRUE (preferences->getBoolValue (PreferencesMidiPortAutoScan, false));
    EXPECT_TRUE (preferences->getBoolValue (PreferencesWarnBeforeWriting, false));
    EXPECT_FALSE (preferences->getBoolValue (PreferencesShowPresetWindow, true));
    EXPECT_FALSE (preferences->getBoolValue (PreferencesTwitterEnable, true));
    EXPECT_EQ (preferences->getIntValue (PreferencesProgramListHeight, 0), 25);
    EXPECT_EQ (preferences->getIntValue (PreferencesTwitterMaxNumLogs, 0), 1000);
    EXPECT_EQ (preferences->getIntValue (PreferencesTwitterUrlLength, 0), 22);
    EXPECT_EQ (preferences->getIntValue (PreferencesTwitterUrlLengthHttps, 0), 23);
    EXPECT_TRUE (preferences->getBoolValue (PreferencesVerifyWrites, false));
    EXPECT_TRUE (preferences->getBoolValue (PreferencesShowInstrumentDifferences, false));
    EXPECT_EQ (preferences->getIntValue (PreferencesBackupsKept, 0), 50);
    EXPECT_EQ (preferences->getStringValue (PreferencesMidiInPort, "x"), "");
    EXPECT_TRUE (preferences->hasElement (PreferencesTwitterUserName));
    // Window and account-ID keys get no initial value: their readers supply defaults.
    EXPECT_FALSE (preferences->hasElement (PreferencesWindowWidth));
    EXPECT_FALSE (preferences->hasElement (PreferencesTwitterUserID));
    // A key with no element returns the caller's default, here -1.
    EXPECT_EQ (preferences->getIntValue (PreferencesWindowPositionX, -1), -1);

    preferences->setValue (PreferencesWindowWidth, 900);
    ASSERT_TRUE (preferences->save());
    const auto xml = juce::XmlDocument::parse (file);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "PreferencesData");
    // The width, set after initialization, lands last at index 16. The order follows insertion
    // rather than name: BackupsKept sits at 15, well after AutoReceive at 0.
    ASSERT_EQ (xml->getNumChildElements(), 17);
    EXPECT_EQ (xml->getChildElement (0)->getTagName(), "AutoReceive");
    // Booleans are stored as "1" or "0" in a Value attribute.
    EXPECT_EQ (xml->getChildElement (0)->getStringAttribute ("Value"), "1");
    EXPECT_EQ (xml->getChildElement (12)->getTagName(), "TwitterShortUrlLengthHttps");
    EXPECT_EQ (xml->getChildElement (13)->getTagName(), "VerifyWrites");
    EXPECT_EQ (xml->getChildElement (15)->getTagName(), "BackupsKept");
    EXPECT_EQ (xml->getChildElement (16)->getTagName(), "MainWindowWidth");
    EXPECT_EQ (xml->getChildElement (16)->getStringAttribute ("Value"), "900");
    // Nothing but the document is left in the folder.
    EXPECT_EQ (file.getParentDirectory().getNumberOfChildFiles (juce::File::findFiles), 1);
}

TEST (Preferences, ReadingRules)
{
    auto file = PreferencesData::instance().getPreferencesFile();
    struct Case
    {
        const char* what;
        const char* document;
        bool autoReceive; // read with default true
        int height;       // read with default 7
    };
    // Every unreadable case falls back to the caller's defaults (true, 7) instead of failing. A
    // foreign root tag is still read. "40px" reads as 40, because only the leading number counts.
    const Case cases[] = {
        { "zero is false",
          R"(<PreferencesData><AutoReceive Value="0"/><ProgramListHeight Value="30"/></PreferencesData>)", false, 30 },
        { "foreign root is used unchanged",
          R"(<Settings><AutoReceive Value="0"/><ProgramListHeight Value="35"/></Settings>)", false, 35 },
        { "element without the attribute", R"(<PreferencesData><AutoReceive/><ProgramListHeight/></PreferencesData>)",
          true, 7 },
        { "text where a number belongs", R"(<PreferencesData><ProgramListHeight Value="40px"/></PreferencesData>)",
          true, 40 },
        { "broken document", R"(<PreferencesData><AutoReceive Value="0")", true, 7 },
        { "empty file", "", true, 7 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Written before FreshPreferences is built, since its constructor is what reads the file.
        ASSERT_TRUE (file.replaceWithText (c.document));
        FreshPreferences preferences;
        EXPECT_EQ (preferences->getBoolValue (PreferencesAutoReceive, true), c.autoReceive);
        EXPECT_EQ (preferences->getIntValue (PreferencesProgramListHeight, 7), c.height);
    }

    // setInitValue never overwrites a stored value; setValue does.
    ASSERT_TRUE (file.replaceWithText (R"(<PreferencesData><ProgramListHeight Value="40"/></PreferencesData>)"));
    FreshPreferences preferences;
    // Initialization runs over a file already holding 40, so the next check shows that it left the
    // stored value alone.
    x38200_application::initializePreferences();
    EXPECT_EQ (preferences->getIntValue (PreferencesProgramListHeight, 0), 40);
    preferences->setInitValue (PreferencesProgramListHeight, 20);
    EXPECT_EQ (preferences->getIntValue (PreferencesProgramListHeight, 0), 40);
    preferences->setValue (PreferencesProgramListHeight, 20);
    EXPECT_EQ (preferences->getIntValue (PreferencesProgramListHeight, 0), 20);
    preferences->setValue (PreferencesMidiInPort, "TarnOMBI - MIDI 1");
    EXPECT_EQ (preferences->getStringValue (PreferencesMidiInPort, {}), "TarnOMBI - MIDI 1");
    preferences->setValue (PreferencesTwitterEnable, true);
    // A boolean set to true reads back through the integer getter as 1, and the default 5 is
    // ignored.
    EXPECT_EQ (preferences->getIntValue (PreferencesTwitterEnable, 5), 1);
}

TEST (Preferences, AFailedSaveKeepsThePreviousFile)
{
    auto file = PreferencesData::instance().getPreferencesFile();
    ASSERT_TRUE (file.replaceWithText (R"(<PreferencesData><AutoReceive Value="0"/></PreferencesData>)"));
    FreshPreferences preferences;
    // Changes only the loaded value; the file still says 0 until a save succeeds.
    preferences->setValue (PreferencesAutoReceive, true);

    // A folder that cannot be written to: the new file cannot be made.
    const auto folder = file.getParentDirectory();
    // With the folder read-only the new file cannot be created, so the save is expected to fail
    // and leave the old contents.
    folder.setReadOnly (true);
    const bool savedWhileReadOnly = preferences->save();
    // Restored before any assertion, so a failing check cannot leave the folder read-only for
    // later tests.
    folder.setReadOnly (false);
    // Root ignores the read-only bit, so the save may succeed there; the failure checks run only
    // for other users.
    if (getuid() != 0) // root writes anyway
    {
        EXPECT_FALSE (savedWhileReadOnly);
        EXPECT_TRUE (file.loadFileAsString().contains ("Value=\"0\""));
    }
    // Once the folder is writable again, the same loaded value is saved and the file's 0 becomes
    // 1.
    EXPECT_TRUE (preferences->save());
    EXPECT_TRUE (file.loadFileAsString().contains ("Value=\"1\""));
}

TEST (Preferences, ListRowHeightSetsTheListFontSizes)
{
    // The named fonts must exist before the list sizes can be applied to them.
    x38200_application::initializeFontLibrary();
    auto& fonts = ui::FontLibrary::instance();
    const struct
    {
        int rowHeight, fontHeight;
    } cases[] = { { 30, 18 }, { 25, 15 }, { 20, 12 }, { 35, 21 }, { 40, 24 } };
    for (const auto& c : cases)
    {
        PreferencesData::instance().setValue (PreferencesProgramListHeight, c.rowHeight);
        // Reads the stored row height and resizes every named list font; all five are expected at
        // the same height.
        PreferencesDataUpdater().updateProgramListSize();
        for (const auto* name : { "ProgramListNumber", "ProgramListName", "ProgramListCategory",
                                  "PresetListItemPresetData", "PresetListItemProgram" })
            EXPECT_EQ ((int) fonts.getFont (name).getHeight(), c.fontHeight) << name << " at " << c.rowHeight;
    }
    // Lets any messages posted by the updates run before the next test starts.
    tarnombi::test::runMessageLoopFor (20);
}

TEST (Preferences, ChangeBroadcasterCoalesces)
{
    struct Observer : application::PreferencesDataChangeBroadcasterObserver
    {
        int calls = 0;
        void preferencesDataChanged() override { ++calls; }
    } observer;
    auto& broadcaster = application::PreferencesDataChangeBroadcaster::instance();
    broadcaster.addListener (&observer);
    // Three triggers in a row follow: startup, update, and a direct callback with no source. After
    // the loop has run they are expected to reach the observer only once.
    PreferencesDataUpdater().startup();
    broadcaster.update();
    broadcaster.changeListenerCallback (nullptr);
    tarnombi::test::runMessageLoopFor (50);
    EXPECT_EQ (observer.calls, 1);
    // Removed before the stack-local observer ends, since the broadcaster is a singleton that
    // outlives it.
    broadcaster.removeListener (&observer);
}
