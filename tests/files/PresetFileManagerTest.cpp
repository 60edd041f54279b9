// The preset folder: importing, replacing by data ID, safe file names, the index, and
// the factory preset at start-up.

#include "file/PresetFileManager.h"
#include "FileTestHelpers.h"
#include "application/FileAccessProcessor.h"
#include "common/PreferencesData.h"
#include "data/DataCenter.h"
#include "data/parameter/DescriptorTables.h"
#include "file/LibraryFiles.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>

using x38200_file::PresetFileManager;

namespace
{
// A fresh program run as far as the preset folder is concerned: no manager, no folder.
void startWithEmptyPresetFolder()
{
    // Checking exists() first keeps instance() from building a manager only to delete it again;
    // after the delete, the next instance() call constructs a fresh manager.
    if (PresetFileManager::exists())
        delete &PresetFileManager::instance();
    // Removing the whole "Preset Data" folder, index included, means the next manager finds
    // neither preset copies nor a saved index to load.
    x38200_preferences::PreferencesData::instance()
        .getPreferencesFolder()
        .getChildFile ("Preset Data")
        .deleteRecursively();
}

// The next start of the program: the manager is made again from the saved index.
void restartPresetFileManager()
{
    // Unlike the start-up helper this keeps the folder, so the next instance() call has to rebuild
    // its list from the index file on disk.
    delete &PresetFileManager::instance();
}

juce::File writePreset (const juce::String& dataID, const juce::String& name, int programByte = 1)
{
    // The static folder is made once and shared by every call; getNonexistentChildFile picks a new
    // name each time, so earlier source files are never overwritten.
    static const auto folder = tarnombi::test::makeTemporaryFolder ("preset-sources");
    x38200_data::PresetData preset;
    preset.information.dataID = dataID;
    preset.information.name = name;
    // Byte 20 of program 0 is set from programByte and the digest is refreshed afterwards so the
    // stored MD5 matches the changed bytes; every call here keeps the default of 1.
    preset.getProgramData (0).rawData.bytes[20] = (std::uint8_t) programByte;
    preset.getProgramData (0).updateMD5();
    auto file = folder.getNonexistentChildFile ("source", ".topreset", false);
    // The writer returns 0 on success; on failure the check is recorded but the file is still
    // returned, so the import that follows fails visibly.
    EXPECT_EQ (x38200_file::PresetFileWriter (preset).writeToFile (file), 0);
    return file;
}

x38200_data::PresetData readPreset (const juce::File& file)
{
    x38200_data::PresetData preset;
    // A non-zero reader code fails the check with the path attached, and the possibly half-filled
    // preset is still returned.
    EXPECT_EQ (x38200_file::PresetFileReader (preset).readFromFile (file), 0) << file.getFullPathName();
    return preset;
}
} // namespace

TEST (PresetFileManager, ImportAddsAndReplacesByDataIDIgnoringCase)
{
    startWithEmptyPresetFolder();
    auto& manager = PresetFileManager::instance();
    // A manager started over an emptied folder lists nothing and keeps its folder under the
    // preferences folder.
    EXPECT_EQ (manager.getNumPresetFiles(), 0);
    EXPECT_EQ (manager.getPresetFolder(),
               x38200_preferences::PreferencesData::instance().getPreferencesFolder().getChildFile ("Preset Data"));

    ASSERT_TRUE (manager.importPresetFile (writePreset ("MyPreset", "first")));
    ASSERT_EQ (manager.getNumPresetFiles(), 1);
    // The copy is named after the data ID plus ".itopreset", not after the source file.
    EXPECT_EQ (manager.getPresetFileName (0), "MyPreset.itopreset");
    EXPECT_TRUE (manager.getPresetFile (0).existsAsFile());
    // hasPreset matches "mypreset" against "MyPreset", so data ID lookups ignore letter case.
    EXPECT_TRUE (manager.hasPreset ("mypreset"));

    // The index on disk is already current after a single import, with one Preset element per
    // copy.
    const auto index = juce::XmlDocument::parse (manager.getPresetFileInformationFile());
    ASSERT_NE (index, nullptr);
    EXPECT_EQ (index->getTagName(), "TarnOMBI_PresetInformation");
    ASSERT_EQ (index->getNumChildElements(), 1);
    EXPECT_EQ (index->getChildElement (0)->getTagName(), "Preset");
    EXPECT_EQ (index->getChildElement (0)->getChildByName ("DataID")->getAllSubText(), "MyPreset");
    EXPECT_EQ (index->getChildElement (0)->getChildByName ("File")->getAllSubText(), "MyPreset.itopreset");

    // The same data ID in other letters replaces the copy under its existing name.
    ASSERT_TRUE (manager.importPresetFile (writePreset ("MYPRESET", "second")));
    ASSERT_EQ (manager.getNumPresetFiles(), 1);
    EXPECT_EQ (manager.getPresetFileName (0), "MyPreset.itopreset");
    // Replacing overwrites the file's content: the copy now carries the second preset's name while
    // the file name from the first import stays.
    EXPECT_EQ (readPreset (manager.getPresetFile (0)).information.name, "second");

    // A new data ID is appended at the end, so indices follow import order.
    ASSERT_TRUE (manager.importPresetFile (writePreset ("Other", "third")));
    EXPECT_EQ (manager.getNumPresetFiles(), 2);
    EXPECT_EQ (manager.getPresetFileName (1), "Other.itopreset");

    // Beyond the list: the non-existent file, which the reader refuses.
    EXPECT_EQ (manager.getPresetFileName (2), juce::String());
    // Index 2 is one past the end; both getters return default values instead of failing, and that
    // empty juce::File is what the reader is handed next.
    EXPECT_EQ (manager.getPresetFile (2), juce::File());
    x38200_data::PresetData preset;
    EXPECT_NE (x38200_file::PresetFileReader (preset).readFromFile (manager.getPresetFile (2)), 0);

    // The index survives a restart.
    restartPresetFileManager();
    // The new manager has read both entries back from the index in their saved order.
    EXPECT_EQ (PresetFileManager::instance().getNumPresetFiles(), 2);
    EXPECT_EQ (PresetFileManager::instance().getPresetFileName (1), "Other.itopreset");
}

TEST (PresetFileManager, FilesThatAreNoPresetsChangeNothing)
{
    startWithEmptyPresetFolder();
    auto& manager = PresetFileManager::instance();
    ASSERT_TRUE (manager.importPresetFile (writePreset ("Keep", "k")));
    // The index text is captured to show that refused imports leave it unchanged to the byte.
    const auto indexBefore = manager.getPresetFileInformationFile().loadFileAsString();

    const auto library = tarnombi::test::makeTemporaryFolder ("not-a-preset").getChildFile ("lib.tolib");
    // A library archive is a valid file of this program's own format but not a preset, so the
    // import has to refuse it.
    ASSERT_EQ (x38200_file::LibraryFileWriter (x38200_data::LibraryData()).writeToFile (library), 0);
    EXPECT_FALSE (manager.importPresetFile (library));
    EXPECT_FALSE (manager.importPresetFile (juce::File ("/nonexistent.topreset")));
    // importPresetFileData takes the bytes directly; plain text is refused the same way as the
    // files above.
    EXPECT_FALSE (manager.importPresetFileData (tarnombi::test::textBlock ("garbage")));

    EXPECT_EQ (manager.getNumPresetFiles(), 1);
    EXPECT_EQ (manager.getPresetFileInformationFile().loadFileAsString(), indexBefore);
    // Two files remain, the one preset copy and the index, so no refused input left a file in the
    // preset folder.
    EXPECT_EQ (manager.getPresetFolder().getNumberOfChildFiles (juce::File::findFiles), 2);
}

TEST (PresetFileManager, DataIDsBecomeSafeFileNamesInsideTheFolder)
{
    startWithEmptyPresetFolder();
    auto& manager = PresetFileManager::instance();
    const auto folder = manager.getPresetFolder();

    // The IDs cover path separators, parent references, characters some file systems reject, an
    // empty ID and a 400-character ID; "a/b" and "a_b" check that two IDs which could map to the
    // same name still get separate files.
    const juce::String ids[] = {
        "../../escape", "a/b", "a_b", "..", "", "with:colon*?", juce::String::repeatedString ("long", 100)
    };
    for (const auto& id : ids)
        ASSERT_TRUE (manager.importPresetFile (writePreset (id, id))) << id;

    // All seven IDs differ even ignoring case, so each import adds a new entry rather than
    // replacing one.
    ASSERT_EQ (manager.getNumPresetFiles(), (int) std::size (ids));
    juce::StringArray names;
    for (int i = 0; i < manager.getNumPresetFiles(); ++i)
    {
        const auto file = manager.getPresetFile (i);
        EXPECT_EQ (file.getParentDirectory(), folder) << manager.getPresetFileName (i);
        EXPECT_TRUE (file.existsAsFile());
        EXPECT_TRUE (file.hasFileExtension (".itopreset"));
        // 255 bytes is a common limit on file name length; the 400-character ID has to be
        // shortened to stay below it.
        EXPECT_LT (file.getFileName().getNumBytesAsUTF8(), 255);
        // A leading dot would hide the file on Unix-like systems; the IDs ".." and "../../escape"
        // both start with one.
        EXPECT_FALSE (file.getFileName().startsWithChar ('.'));
        // Index i matches ids[i] because entries follow import order; reading the data ID back
        // shows that no two IDs ended up overwriting one file.
        EXPECT_EQ (readPreset (file).information.dataID, ids[i]); // each copy is its own preset
        names.add (file.getFileName());
    }
    // Duplicates are removed ignoring case, so names that differ only in letter case count as
    // clashing too.
    names.removeDuplicates (true);
    EXPECT_EQ (names.size(), (int) std::size (ids));
    // Two levels above the folder is where "../../escape" would land if the ID were used as a path
    // unchanged.
    EXPECT_FALSE (folder.getParentDirectory().getParentDirectory().getChildFile ("escape.itopreset").exists());

    // Replacing keeps the name that the index records.
    ASSERT_TRUE (manager.importPresetFile (writePreset ("A/B", "again")));
    // "A/B" matches "a/b" ignoring case, so it replaces entry 1 in place and the count stays at
    // seven.
    EXPECT_EQ (manager.getNumPresetFiles(), (int) std::size (ids));
    EXPECT_EQ (readPreset (manager.getPresetFile (1)).information.name, "again");
}

TEST (PresetFileManager, ImportsFromMemoryUseTheirOwnTemporaryFile)
{
    startWithEmptyPresetFolder();
    // The preset is read into memory first so that only the byte-based import below is exercised.
    const auto block = tarnombi::test::readWholeFile (writePreset ("FromMemory", "m"));

    // A private temporary folder, with something in the way under a fixed name.
    const auto temp = tarnombi::test::makeTemporaryFolder ("tmpdir");
    // The earlier value is saved so the environment can be put back; an empty value and an unset
    // variable are both restored as unset.
    const juce::String previous (std::getenv ("TMPDIR") != nullptr ? std::getenv ("TMPDIR") : "");
    ::setenv ("TMPDIR", temp.getFullPathName().toRawUTF8(), 1);
    // A directory now occupies the name TempPresetData.topreset in the temporary folder, so an
    // import that insisted on writing exactly there would fail.
    temp.getChildFile ("TempPresetData.topreset").createDirectory();

    // The result is only stored here so that TMPDIR is restored before any ASSERT can leave the
    // test early.
    const bool imported = PresetFileManager::instance().importPresetFileData (block);

    if (previous.isEmpty())
        ::unsetenv ("TMPDIR");
    else
        ::setenv ("TMPDIR", previous.toRawUTF8(), 1);

    ASSERT_TRUE (imported);
    EXPECT_TRUE (PresetFileManager::instance().hasPreset ("FromMemory"));
    // findFiles does not count the blocking directory, so zero means the import's own temporary
    // file was removed afterwards.
    EXPECT_EQ (temp.getNumberOfChildFiles (juce::File::findFiles), 0); // the temporary file is gone
}

TEST (PresetFileManager, BrokenIndexStartsEmpty)
{
    startWithEmptyPresetFolder();
    const auto folder =
        x38200_preferences::PreferencesData::instance().getPreferencesFolder().getChildFile ("Preset Data");
    folder.createDirectory();
    // The index exists but is not XML, as a damaged file would be.
    folder.getChildFile ("PresetFileInformation.xml").replaceWithText ("<not xml");

    // An unreadable index yields an empty list instead of an error.
    EXPECT_EQ (PresetFileManager::instance().getNumPresetFiles(), 0);
    ASSERT_TRUE (PresetFileManager::instance().importPresetFile (writePreset ("AfterBrokenIndex", "x")));
    EXPECT_EQ (PresetFileManager::instance().getNumPresetFiles(), 1);
    // The first import after that rewrites the index as parseable XML.
    EXPECT_NE (juce::XmlDocument::parse (folder.getChildFile ("PresetFileInformation.xml")), nullptr);
}

TEST (PresetFileManager, FactoryPresetIsImportedOnceIntoAnEmptyFolder)
{
    startWithEmptyPresetFolder();
    // With the folder empty, initializePresetData installs the factory preset as the single copy.
    x38200_application::initializePresetData();
    auto& manager = PresetFileManager::instance();
    ASSERT_EQ (manager.getNumPresetFiles(), 1);
    const auto installed = manager.getPresetFile (0);

    // The next start finds a preset and imports nothing.
    restartPresetFileManager();
    // With one copy already listed it imports nothing, so the count stays at one and the same file
    // is kept.
    x38200_application::initializePresetData();
    EXPECT_EQ (PresetFileManager::instance().getNumPresetFiles(), 1);
    EXPECT_EQ (PresetFileManager::instance().getPresetFile (0), installed);

    const auto preset = readPreset (installed);
    EXPECT_EQ (preset.information.prefix, "TOFP");
    EXPECT_EQ (preset.information.version, 1);
    EXPECT_TRUE (preset.information.dataID.isNotEmpty());
    EXPECT_TRUE (preset.information.name.isNotEmpty());

    // 300 distinct programs with distinct names; every category; the default category
    // jumps land on programs of their category.
    juce::StringArray names, digests;
    std::set<int> categories;
    // The factory preset holds 300 programs; names are trimmed before the distinct check because
    // they are padded to 12 characters, which the length check confirms.
    for (int i = 0; i < 300; ++i)
    {
        const auto& program = preset.getProgramData (i);
        names.addIfNotAlreadyThere (program.getProgramName().trimEnd());
        digests.addIfNotAlreadyThere (program.md5);
        // Byte 12 of each program is the category collected here; the set must cover exactly 0 to
        // 8.
        categories.insert (program.rawData.bytes[12]);
        EXPECT_EQ (program.getProgramName().length(), 12);
    }
    EXPECT_EQ (names.size(), 300);
    EXPECT_EQ (digests.size(), 300);
    EXPECT_EQ (categories, (std::set<int> { 0, 1, 2, 3, 4, 5, 6, 7, 8 }));
    // A default FavoriteData is used; for bank 0 each slot s must name a program whose category
    // byte equals s.
    const x38200_data::FavoriteData favorites;
    for (int slot = 0; slot < 8; ++slot)
        EXPECT_EQ (preset.getProgramData (favorites.getFavoriteData (0, slot)).rawData.bytes[12], slot);

    // Every parameter of every program lies inside its range.
    for (int i = 0; i < 300; ++i)
    {
        const auto* record = &preset.getProgramData (i).rawData;
        // Each program area's descriptor table gives its row count, and every row is one parameter
        // to check.
        for (std::int16_t mainID = 0; mainID < userparameter::NumProgramAreas; ++mainID)
        {
            for (std::int16_t subID = 0; subID < userparameter::descriptor::ProgramDescriptorTables[mainID].numRows;
                 ++subID)
            {
                UserParameterDescriptor descriptor;
                const UserParameterID id { mainID, subID };
                // Rows without a descriptor or without any bytes hold no value, so there is
                // nothing to range-check.
                if (!userparameter::descriptor::GetDescriptor (record, id, descriptor) || descriptor.byteCount == 0)
                    continue;
                const auto value = userparameter::descriptor::GetParameter (record->bytes, id, descriptor);
                EXPECT_TRUE (value >= descriptor.minimum && value <= descriptor.maximum)
                    << "program " << i << " main " << mainID << " sub " << subID << " (" << descriptor.name
                    << ") = " << value;
            }
        }
    }

    // The embedded copy is the committed file.
    EXPECT_EQ (
        tarnombi::test::readWholeFile (installed),
        tarnombi::test::readWholeFile (juce::File (TARNOMBI_SOURCE_DIR "/resources/embedded/FactoryPreset.topreset")));

    // After the user removed every preset, the next start installs it again.
    startWithEmptyPresetFolder();
    // startWithEmptyPresetFolder deleted both the manager and the folder, the same state as a user
    // who removed every preset.
    x38200_application::initializePresetData();
    EXPECT_EQ (PresetFileManager::instance().getNumPresetFiles(), 1);
}

TEST (PresetFileManager, ReloadStopsAtTheFirstBrokenFile)
{
    startWithEmptyPresetFolder();
    auto& manager = PresetFileManager::instance();
    ASSERT_TRUE (manager.importPresetFile (writePreset ("First", "1")));
    ASSERT_TRUE (manager.importPresetFile (writePreset ("Second", "2")));

    x38200_application::FileAccessProcessor processor;
    auto& presets = x38200_data::DataCenter::instance().presetLibrary;
    // A reload copies every listed preset file into the DataCenter's preset library in index
    // order.
    ASSERT_EQ (processor.executeReloadPresetFiles(), 0);
    ASSERT_EQ (presets.getNumPresetData(), 2);
    EXPECT_EQ (presets.getPresetData (1).information.name, "2");

    // Only the first copy is damaged; the second stays valid.
    manager.getPresetFile (0).replaceWithText ("broken");
    EXPECT_EQ (processor.executeReloadPresetFiles(), x38200_file::ReadErrorFailedToUncompressZipFile);
    // The library is left empty rather than holding the still-valid second preset, so a failed
    // reload replaces the previous contents with nothing.
    EXPECT_EQ (presets.getNumPresetData(), 0);

    // Importing a file that is no preset reports code 16.
    EXPECT_EQ (processor.executeImportPreset (juce::File ("/nonexistent.topreset")),
               x38200_file::ReadErrorFailedToImportPresetData);
    // Importing a good one replaces the broken copy and reloads both.
    EXPECT_EQ (processor.executeImportPreset (writePreset ("FIRST", "1 again")), 0);
    // "FIRST" matches "First" ignoring case, so it overwrites the broken file, and the reload that
    // follows succeeds again for both.
    ASSERT_EQ (presets.getNumPresetData(), 2);
    EXPECT_EQ (presets.getPresetData (0).information.name, "1 again");
}
