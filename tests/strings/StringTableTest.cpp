/*
 * Checks the embedded English and Japanese string tables and the resource store that serves them.
 * Each table is read straight from the embedded XML and parsed with JUCE. The tests check that the
 * two tables have the same keys, that the English texts match a fixed list, and that every literal
 * key passed to a lookup call in the sources exists in both tables. The last two tests go through
 * the store instead: they switch the current language, reload the store and compare what lookups
 * return. They also cover what a store without a table returns.
 */
#include "application/LanguageAndFontSetup.h"
#include "common/CPXRResource.h"
#include "common/CurrentLanguageModel.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>

using x38200_application::CurrentLanguageModel;

namespace
{
// The English texts the product's design fixes for its keys.
const std::map<juce::String, juce::String>& getFixedEnglishTexts()
{
    // A function-local static, so the map is built on the first call and shared by both tests that
    // use it. An empty text here, as for the Detail keys, is fixed on purpose, and the second loop
    // of EnglishTextsAreTheFixedOnes accepts it.
    static const std::map<juce::String, juce::String> texts {
        { "Common_Language", "en" },
        { "CommonApplicationName", "TarnOMBI Sound Librarian" },
        { "CommonErrorDialogTitle", "Error" },
        { "CommonOK", "OK" },
        { "CommonCancel", "Cancel" },
        { "CommonYes", "Yes" },
        { "CommonNo", "No" },
        { "CommonClose", "Close" },
        { "CommonInternalError", "Internal Error..." },
        { "CommonUntitledFileName", "Untitled" },
        { "CommonWindowTitleModified", "*" },
        { "MenuCategoryFile", "File" },
        { "MenuCategoryEdit", "Edit" },
        { "MenuCategoryMidi", "TarnOMBI" },
        { "MenuCategoryOption", "Option" },
        { "MenuFileNew", "New" },
        { "MenuFileOpen", "Open..." },
        { "MenuFileSave", "Save" },
        { "MenuFileSaveAs", "Save As..." },
        { "MenuFileLoadProgram", "Load Program Data..." },
        { "MenuFileSaveProgram", "Save Program Data..." },
        { "MenuFileSavePreset", "Make Preset File..." },
        { "MenuFileImportTimbrixEditorFile", "Import Timbrix Editor file" },
        { "MenuFileExit", "Quit" },
        { "MenuEditUndo", "Undo" },
        { "MenuEditRedo", "Redo" },
        { "MenuEditCut", "Cut" },
        { "MenuEditCopy", "Copy" },
        { "MenuEditPaste", "Paste" },
        { "MenuEditClear", "Clear" },
        { "MenuMidiReceiveLibrary", "Receive Library Data" },
        { "MenuMidiWriteLibrary", "Write Library Data" },
        { "MenuMidiReceiveProgram", "Receive Program Data" },
        { "MenuMidiWriteProgram", "Write Program Data" },
        { "MenuOptionPreferences", "Preferences..." },
        { "MenuOptionOpenPresetWindow", "Open Preset Window..." },
        { "MenuOptionDisableTwitterAccountWithNoName", "Disconnect from Twitter" },
        { "MenuOptionDisableTwitterAccountPrefix", "Disconnect from Twitter (" },
        { "MenuOptionDisableTwitterAccountSuffix", ")" },
        { "MenuOptionEnableTwitterAccount", "Authorize Twitter account..." },
        { "MenuOptionAbout", "About..." },
        { "MenuTwitterPostMovieTweet", "Tweet" },
        { "Menu_Quit", "Quit" },
        { "StartupFailedToStartApplication", "Cannot startup this application..." },
        { "StartupFailedToLaunchCoreMidiServer", "Failed to launch CoreMIDI server." },
        { "FileOpenLibraryTitle", "Open library file" },
        { "FileSaveLibraryTitle", "Save library file" },
        { "FileLoadProgramTitle", "Load program file" },
        { "FileSaveProgramTitle", "Save program file" },
        { "FileSavePresetTitle", "Save preset file" },
        { "FileImportTeTitle", "Import Timbrix Editor file" },
        { "FileDiscardCheckTitle", "Confirm" },
        { "FileDiscardCheckMessage", "Do you want to save the changes?" },
        { "ReadErrorNoError", "Succeeded." },
        { "ReadErrorOpenFile", "Failed to open the file." },
        { "ReadErrorInvalidType", "Invalid Type" },
        { "ReadErrorReadData", "Failed to read data from the file." },
        { "ReadErrorInvalidProgramNumber", "invalid program number" },
        { "ReadErrorDifferentTargetDevice", "This file is not TarnOMBI data file." },
        { "ReadErrorFailedToUncompressZipFile", "The file is not supported format file." },
        { "ReadErrorFailedToParseXmlDocument", "Failed to read XML data." },
        { "ReadErrorInvalidXmlDocument", "The file does not have enough information to read data." },
        { "ReadErrorFavoriteDataMissing", "The file does not have favorite data." },
        { "ReadErrorProgramDataMissing", "The file does not have program data." },
        { "ReadErrorPresetInformationMissing", "The file does not have preset information." },
        { "ReadErrorFailedToReadFavoriteData", "Failed to read favorite data from the file." },
        { "ReadErrorFailedToReadProgramBinary", "Failed to read program data from the file." },
        { "ReadErrorFailedToReadProgramInformation", "Failed to read program information from the file." },
        { "ReadErrorFailedToReadPresetInformation", "Failed to read preset information from the file." },
        { "ReadErrorFailedToImportPresetData", "Failed to import preset data." },
        { "WriteErrorNoError", "Succeeded." },
        { "WriteErrorDeleteFile", "Cannot delete the existing file." },
        { "WriteErrorOpenFile", "Failed to access the file." },
        { "WriteErrorWriteData", "Failed to write data to the file." },
        { "WriteWarningDialogTitle", "Warning" },
        { "WriteWarningDialogDontConfirmNext", "Do not confirm from next time" },
        { "WriteWarningDialogLine1", "This operation will rewrite data on the TarnOMBI." },
        { "WriteWarningDialogLine2", "Are you sure?" },
        { "ConnectionReceiveLibraryTitle", "Receive Library Data" },
        { "ConnectionWriteLibraryTitle", "Write Library Data" },
        { "ConnectionReceiveAllProgramTitle", "Receive all programs" },
        { "ConnectionWriteAllProgramTitle", "Write all programs" },
        { "ConnectionReceiveSelectedProgramTitle", "Receive Program Data" },
        { "ConnectionWriteSelectedProgramTitle", "Write Program Data" },
        { "ConnectionReceiveProgramTitle", "Receive program" },
        { "ConnectionWriteProgramTitle", "Write program" },
        { "ConnectionReceiveCurrentProgramTitle", "Receive from current program" },
        { "ConnectionTransmitCurrentProgramTitle", "Transmit to current program" },
        { "ConnectionReceiveFavoriteTitle", "Receive favorite data" },
        { "ConnectionWriteFavoriteTitle", "Write favorite data" },
        { "ConnectionErrorNotFoundTarnOmbi", "TarnOMBI is not connected." },
        { "ConnectionErrorFailedToOpenPort", "Failed to open the MIDI port." },
        { "MidiCommunicationNoError", "Succeeded." },
        { "MidiCommunicationCanceled", "Canceled." },
        { "MidiCommunicationErrorTimeout", "Timeout." },
        { "MidiCommunicationErrorFailedToOpenDialog", "Failed to start MIDI communication." },
        { "MidiCommunicationErrorTargetDevice", "The connected MIDI device is not TarnOMBI." },
        { "MidiCommunicationErrorReceiveNakOnReceive", "Failed to communicate with the TarnOMBI." },
        { "MidiCommunicationErrorReceiveNakOnWrite", "Error occurred while writing data." },
        { "MidiCommunicationErrorReceiveWriteError", "Failed to write data to the TarnOMBI." },
        { "MidiCommunicationErrorMessageBroken", "Received MIDI message is broken." },
        { "MidiCommunicationErrorOmbiUsbMidiDriver",
          "OMBI USB-MIDI Driver is not installed. Certain functions may not work correctly." },
        { "MidiCommunicationErrorOmbiUsbMidiDriverTitle", "Warning" },
        { "MidiCommunicationNoErrorDetail", "" },
        { "MidiCommunicationCanceledDetail", "" },
        { "MidiCommunicationErrorFailedToOpenDialogDetail", "" },
        { "MidiCommunicationErrorTimeoutDetail",
          "Please make sure of the MIDI port settings, and MIDI Filter SysEx setting of the TarnOMBI." },
        { "MidiCommunicationErrorTargetDeviceDetail", "Please make sure of the MIDI port settings." },
        { "MidiCommunicationErrorReceiveNakOnReceiveDetail", "" },
        { "MidiCommunicationErrorReceiveNakOnWriteDetail",
          "Please make sure the Write Protect setting of the TarnOMBI is OFF." },
        { "MidiCommunicationErrorReceiveWriteErrorDetail",
          "Please make sure the Write Protect setting of the TarnOMBI is OFF." },
        { "MidiCommunicationErrorMessageBrokenDetail", "" },
        { "CommunicationProcessReceiveLibrary", "Receiving all data from the TarnOMBI..." },
        { "CommunicationProcessReceiveSelectedProgram", "Receiving program from the TarnOMBI..." },
        { "CommunicationProcessWriteLibrary", "Writing all data to the TarnOMBI..." },
        { "CommunicationProcessWriteSelectedProgram", "Writing program to the TarnOMBI..." },
        { "CommunicationProcessReceiveCurrentProgram", "Receiving current program data from the TarnOMBI..." },
        { "CommunicationProcessTransmitCurrentProgram", "Transmitting program data to the TarnOMBI current program." },
        { "TooltipBrowserBack", "Back" },
        { "TwitterBrowserUnavailable",
          "This page cannot be shown here. Open it in your web browser with the button above." },
        { "TwitterBrowserLoadFailed", "The page could not be loaded." },
        { "TooltipBrowserForward", "Forward" },
        { "TooltipBrowserRefresh", "Refresh" },
        { "TooltipBrowserOpenInBrowser", "Open this page in web browser" },
        { "TooltipTwitterRefreshTweets", "Update Tweets" },
        { "TooltipTwitterRetweet", "Retweet" },
        { "TooltipTwitterDeleteTweet", "Delete Tweet" },
        { "PreferencesDialogTitle", "Preferences" },
        { "PreferencesDialogGroupMidiPort", "MIDI ports" },
        { "PreferencesDialogGroupOther", "Misc." },
        { "PreferencesDialogMidiPortManualSetting", "Specify MIDI ports manually" },
        { "PreferencesDialogMidiInPort", "MIDI IN" },
        { "PreferencesDialogMidiOutPort", "MIDI OUT" },
        { "PreferencesDialogAutoReceive", "Receive library data automatically" },
        { "PreferencesDialogWarningBeforeWriting", "Warn before writing data" },
        { "PreferencesDialogFontSize", "List font size" },
        { "PresetWindowTitle", "Preset Data" },
        { "PresetInformationEditTitle", "Preset Information" },
        { "AboutDialogTitle", "About" },
        { "ProgramListColumnProgramName", "Program Name" },
        { "ProgramListColumnCategory", "Category" },
        { "DeleteTwitterAccountConfirmDialogTitle", "Confirm" },
        { "DeleteTwitterAccountConfirm", "Disconnect from Twitter. Are you sure?" },
        { "MovieTweetDialogTitle", "Tweet" },
        { "MovieTweetDialogDescription", "Let's tweet about this program sounds!" },
        { "RetweetDialogTitle", "Retweet" },
        { "RetweetConfirm", "Are you sure?" },
        { "DeleteTweetDialogTitle", "Delete Tweet" },
        { "DeleteTweetConfirm", "Are you sure?" },
        { "TwitterAuthorizeDialogTitle", "Authorize Twitter account" },
        { "TwitterAccessingToServer", "Accessing to twitter server..." },
        { "TwitterAuthorizeDescription1",
          "Click the below link, and authorize accessing to your twitter account by TarnOMBI Sound Librarian." },
        { "TwitterAuthorizeDescription2", "Then enter the displayed 7-digit PIN code." },
        { "TwitterGettingAccountInformation", "Getting account information..." },
        { "TwitterFailedToUpdateTweetList", "Failed to update tweets" },
        { "TwitterErrorTweetLength", "Tweet message is too long. Please shorten the message." },
        { "TwitterErrorPresetPrefix",
          "This program's preset has no usable Twitter prefix, so other users could not find this tweet." },
        { "TwitterResultNoError", "Succeeded." },
        { "TwitterResultErrorInternal", "Internal Error..." },
        { "TwitterResultTimeout", "Timeout." },
        { "TwitterResultNetworkError", "Network Problem occurred" },
        { "TwitterResultErrorPinIsEmpty", "Please make sure the PIN code." },
        { "TwitterResultErrorNoAccessToken", "Twitter account is not authorized." },
        { "TwitterResultErrorAccountIsNotAuthorized", "Twitter account is not authorized." },
        { "TwitterResultFailedToOpenTokenFile", "Failed to load information of Twitter authorization." },
        { "TwitterResultFailedToWriteTokenFile", "Failed to save information of Twitter authorization." },
        { "TwitterResultErrorGetRequestToken", "Failed to authorize Twitter account." },
        { "TwitterResultErrorGetAccessToken", "Failed to authorize Twitter account." },
        { "TwitterResultErrorFailedToVerifyAccount", "Failed to verify Twitter account." },
        { "TwitterResultErrorEmptyAccountInformation", "No account information" },
        { "TwitterResultErrorTweetIsEmpty", "Input tweet." },
        { "TwitterResultErrorFailedToPostTweet", "Failed to tweet." },
        { "TwitterResultErrorSearchWordIsEmpty", "No search word." },
        { "TwitterResultErrorFailedToSearch", "Failed to search tweet." },
        { "TwitterResultErrorFailedToAnalyzeSearchResult", "Failed to analyze the search result." },
        { "TwitterResultErrorFailedToRetweet", "Failed to retweet." },
        { "TwitterResultErrorFailedToDeleteTweet", "Failed to delete the tweet." },
        { "TwitterResultErrorFailedToGetConfiguration", "Failed to get twitter configuration." },
        { "TwitterResultErrorUserIdIsEmpty", "No user ID information." },
        { "TwitterTaskAccountVerify", "AccountVerify" },
        { "TwitterTaskGetRequestToken", "GetRequestToken" },
        { "TwitterTaskGetAccessToken", "GetAccessToken" },
        { "TwitterTaskPostTweet", "PostTweet" },
        { "TwitterTaskSearch", "Search Tweets" },
        { "TwitterTaskGetProfileImage", "GetProfileImage" },
        { "TwitterTaskRetweet", "Retweet" },
        { "TwitterTaskDeleteTweet", "Delete Tweet" },
        { "TwitterTaskGetConfiguration", "GetConfiguration" },
        { "TwitterBeforeAuthorizeMessage1",
          "You can tweet and share information about each program sounds of TarnOMBI!" },
        { "TwitterBeforeAuthorizeMessage2", "Song title, artist name, music video, etc." },
        { "TwitterBeforeAuthorizeNotice",
          "* A dialog box allowing you to confirm the content of the tweet is always displayed before sending the "
          "tweet. TarnOMBI Sound Librarian will never tweet without your permission." },
        { "TwitterBeforeAuthorizeButton", "Authorize Twitter account" },
        { "TweetPrefixBeforeProgramName", "[TarnOMBI's " },
        { "TweetPrefixAfterProgramName", " sound] " },
        { "TweetSuffix", " " },
    };
    // Returned by reference; the map lives until the program ends, so callers may keep the
    // reference.
    return texts;
}

// Returns null when the embedded file is missing, and also when JUCE cannot parse it, so callers
// only need to check for null.
std::unique_ptr<juce::XmlElement> parseEmbeddedTable (const juce::String& language)
{
    int size = 0;
    // The name is built from the language code, so "en" looks up LocalizableStrings_en.xml; size
    // is filled in as the byte count of the data.
    const auto* data = CPXRResource::findEmbeddedFile ("LocalizableStrings_" + language + ".xml", size);
    if (data == nullptr)
        return nullptr;
    // The data is decoded as UTF-8 using the reported size, so it does not have to be
    // null-terminated.
    return juce::parseXML (juce::String::fromUTF8 (data, size));
}

// Keeps the child tag names in document order and keeps duplicates, which the duplicate check
// needs: a set would hide them.
std::vector<juce::String> getKeys (const juce::XmlElement& table)
{
    std::vector<juce::String> keys;
    for (auto* element : table.getChildIterator())
        keys.push_back (element->getTagName());
    return keys;
}

// Sets the language and then reloads the store; the ResourceStore test expects lookups to follow
// the language only after both steps.
void useLanguage (int language)
{
    CurrentLanguageModel::instance().setLanguage (language);
    CPXRResource::instance().reload();
}

// Switches back to English when it goes out of scope, even when an ASSERT leaves the test early,
// so later tests do not inherit Japanese.
struct EnglishAfterTest
{
    ~EnglishAfterTest() { useLanguage (CurrentLanguageModel::English); }
};
} // namespace

TEST (StringTables, BothLanguagesHaveTheSameKeysInTheSameForm)
{
    // Both tables are loaded before any check, because the loop below and the key comparison need
    // both.
    const auto english = parseEmbeddedTable ("en");
    const auto japanese = parseEmbeddedTable ("ja");
    ASSERT_NE (english, nullptr);
    ASSERT_NE (japanese, nullptr);

    // Runs the same structural checks on each table, paired with the language code it must
    // declare.
    for (const auto& [table, code] :
         { std::pair<juce::XmlElement*, const char*> { english.get(), "en" }, { japanese.get(), "ja" } })
    {
        // Tags each failure with "en" or "ja" so the message shows which table broke.
        SCOPED_TRACE (code);
        // Each table must have a Strings root with a Language attribute equal to its code, and its
        // first entry must be Common_Language with that same code as its text.
        EXPECT_EQ (table->getTagName(), "Strings");
        EXPECT_EQ (table->getStringAttribute ("Language"), code);
        // Stops the whole test if a table has no entries, because the next two lines would
        // dereference the first child.
        ASSERT_NE (table->getFirstChildElement(), nullptr);
        EXPECT_EQ (table->getFirstChildElement()->getTagName(), "Common_Language");
        EXPECT_EQ (table->getFirstChildElement()->getStringAttribute ("Text"), code);

        const auto keys = getKeys (*table);
        // A key repeated in the table makes the set smaller than the list: the keys A, B, A give a
        // set of 2 against 3 entries.
        EXPECT_EQ (std::set<juce::String> (keys.begin(), keys.end()).size(), keys.size()) << "a key appears twice";
        // An entry may have an empty Text, but the attribute must be present.
        for (auto* element : table->getChildIterator())
            EXPECT_TRUE (element->hasAttribute ("Text")) << element->getTagName();
    }

    const auto englishKeys = getKeys (*english);
    const auto japaneseKeys = getKeys (*japanese);
    // Compares the keys as sets, so only which keys exist is checked here, not their order.
    EXPECT_EQ (std::set<juce::String> (englishKeys.begin(), englishKeys.end()),
               std::set<juce::String> (japaneseKeys.begin(), japaneseKeys.end()));
    // Pins the exact key count, so adding or removing a key means updating this number.
    EXPECT_EQ (englishKeys.size(), 339u);

    // Japanese leaves no text empty that English fills, and translates the texts.
    int translated = 0;
    for (auto* element : english->getChildIterator())
    {
        const auto englishText = element->getStringAttribute ("Text");
        // Looks up each English key in the Japanese table by name; the set comparison above has
        // already required both tables to have the same keys.
        const auto japaneseText = japanese->getChildByName (element->getTagName())->getStringAttribute ("Text");
        // Only emptiness must agree: MidiCommunicationNoErrorDetail is empty in both tables, and a
        // text filled in one table must be filled in the other.
        EXPECT_EQ (englishText.isEmpty(), japaneseText.isEmpty()) << element->getTagName();
        // A text that is the same in both tables, such as CommonApplicationName, counts as
        // untranslated.
        if (japaneseText != englishText)
            ++translated;
    }
    // At least 151 of the texts must differ from English.
    EXPECT_GT (translated, 150);
}

TEST (StringTables, EnglishTextsAreTheFixedOnes)
{
    // Checks every fixed key first, then checks every key in the table, fixed or not.
    const auto english = parseEmbeddedTable ("en");
    ASSERT_NE (english, nullptr);
    for (const auto& [key, text] : getFixedEnglishTexts())
    {
        const auto* element = english->getChildByName (key);
        // Stops at the first missing key, because the next line would otherwise dereference null.
        ASSERT_NE (element, nullptr) << key;
        EXPECT_EQ (element->getStringAttribute ("Text"), text) << key;
    }
    // The keys without a fixed text still say something.
    for (auto* element : english->getChildIterator())
    {
        // A key with a fixed text may be empty if its fixed text is empty. Every other key must
        // have some text.
        const auto fixed = getFixedEnglishTexts().count (element->getTagName()) > 0;
        EXPECT_TRUE (fixed || element->getStringAttribute ("Text").isNotEmpty()) << element->getTagName();
    }
}

TEST (StringTables, EveryKeyTheCodeAsksForIsInBothTables)
{
    const auto english = parseEmbeddedTable ("en");
    const auto japanese = parseEmbeddedTable ("ja");
    ASSERT_NE (english, nullptr);
    ASSERT_NE (japanese, nullptr);

    // Captures the contents of the first double-quoted literal passed to getLocalizedString or
    // GetLocalizedString, with optional spaces around the parenthesis. For example,
    // getLocalizedString ("CommonOK") yields CommonOK. A call whose argument is not a string
    // literal does not match.
    const std::regex lookup (R"((?:getLocalizedString|GetLocalizedString)\s*\(\s*"([^"]*)\")");
    std::set<std::string> keys;
    // Searches the source and tools folders recursively under the source directory, reading only
    // .cpp and .h files.
    for (const auto* folder : { "source", "tools" })
    {
        for (const auto& entry :
             juce::RangedDirectoryIterator (juce::File (TARNOMBI_SOURCE_DIR).getChildFile (folder), true, "*.cpp;*.h"))
        {
            // Each file is read whole, so a call split across lines is still matched, because \s
            // also matches newlines.
            const auto text = entry.getFile().loadFileAsString().toStdString();
            for (std::sregex_iterator match (text.begin(), text.end(), lookup), end; match != end; ++match)
            {
                const auto key = (*match)[1].str();
                keys.insert (key);
                // Each match is checked against both tables. The message names the key and the
                // file so a failure can be traced to its source.
                EXPECT_NE (english->getChildByName (key), nullptr) << key << " in " << entry.getFile().getFileName();
                EXPECT_NE (japanese->getChildByName (key), nullptr) << key << " in " << entry.getFile().getFileName();
            }
        }
    }
    // Makes sure the search did run: with no files found or no matches, the loops above would pass
    // without checking anything.
    EXPECT_FALSE (keys.empty()) << "the search found no lookups at all";
}

TEST (ResourceStore, LooksUpTheTableOfTheCurrentLanguage)
{
    // Declared first so that, whatever happens below, the language is English again when the test
    // ends.
    EnglishAfterTest restore;

    useLanguage (CurrentLanguageModel::English);
    // After a reload in English, the store must report that it has a table.
    EXPECT_TRUE (CPXRResource::instance().hasStringTable());
    EXPECT_EQ (getLocalizedString ("CommonCancel"), "Cancel");
    EXPECT_EQ (getLocalizedString ("Common_Language"), "en");
    // The leading and trailing spaces must come back unchanged.
    EXPECT_EQ (getLocalizedString ("TweetPrefixAfterProgramName"), " sound] ");

    useLanguage (CurrentLanguageModel::Japanese);
    EXPECT_EQ (getLocalizedString ("CommonCancel"), juce::String::fromUTF8 ("キャンセル"));
    EXPECT_EQ (getLocalizedString ("Common_Language"), "ja");
    // The application name is the same in the Japanese table, which shows that lookups return the
    // table's text as stored.
    EXPECT_EQ (getLocalizedString ("CommonApplicationName"), "TarnOMBI Sound Librarian");

    // An empty text, an unknown key and a key that is not even a valid name all give nothing.
    for (const auto* key : { "MidiCommunicationNoErrorDetail", "NoSuchKey", "", "not a key" })
        EXPECT_EQ (getLocalizedString (key), juce::String()) << key;
}

TEST (ResourceStore, MissingTableGivesEmptyTexts)
{
    // A store built for a table name that does not exist has no table, and its lookups give empty
    // strings.
    CPXRResource missing ("NoSuchStrings");
    EXPECT_FALSE (missing.hasStringTable());
    EXPECT_EQ (missing.GetLocalizedString ("CommonOK"), juce::String());
    // LoadXml gives null for a missing resource rather than an empty element.
    EXPECT_EQ (missing.LoadXml ("NoSuchStrings", "xml"), nullptr);

    int size = 0;
    char byte = 0;
    // For a missing resource, Load copies nothing, returns 0 and sets size to -1.
    EXPECT_EQ (missing.Load ("NoSuchStrings", "xml", &byte, 1, &size), 0);
    EXPECT_EQ (size, -1);

    // A partial read reports the whole size and copies no more than asked for.
    char head[6] = {};
    // With a limit of 5, Load returns 5 but reports the whole resource size in size, which is
    // larger. The five bytes copied are the start of the XML declaration.
    EXPECT_EQ (missing.Load ("LocalizableStrings", "xml", head, 5, &size), 5);
    EXPECT_GT (size, 5);
    EXPECT_STREQ (head, "<?xml");
}
