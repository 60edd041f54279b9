// The readers and writers of library, program and preset files, the extension
// checker, the error texts, and saving that never destroys the previous file nor leaves
// a killed save's temporary file for ever.

#include "file/LibraryFiles.h"
#include "FileTestHelpers.h"
#include "common/CPXRResource.h"
#include "common/SafeFileReplacement.h"
#include "file/ZipLibraryFile.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace x38200_file;

// Each reader is given the archive kind it expects and also the other kinds, to show which entries
// it requires.
TEST (LibraryFiles, ReadersTakeWhatTheyNeedFromAnyArchive)
{
    const auto folder = tarnombi::test::makeTemporaryFolder ("readers");
    const auto library = tarnombi::test::makeSampleLibrary (11);
    const auto libraryFile = folder.getChildFile ("lib.tolib");
    ASSERT_EQ (LibraryFileWriter (library).writeToFile (libraryFile), 0);

    x38200_data::PresetData preset;
    preset.information.dataID = "p";
    const auto presetFile = folder.getChildFile ("p.topreset");
    ASSERT_EQ (PresetFileWriter (preset).writeToFile (presetFile), 0);

    // A preset file is no library (no favorites) and a library no preset.
    x38200_data::LibraryData libraryTarget;
    // A preset file has no favorites entry, so the library reader fails on that entry first.
    EXPECT_EQ (LibraryFileReader (libraryTarget).readFromFile (presetFile), ReadErrorFavoriteDataMissing);
    x38200_data::PresetData presetTarget;
    EXPECT_EQ (PresetFileReader (presetTarget).readFromFile (libraryFile), ReadErrorPresetInformationMissing);

    // The program reader takes program 0 of a library.
    x38200_data::ProgramData program;
    // Reading a library with the program reader yields the library's program at index 0.
    ASSERT_EQ (ProgramFileReader (program).readFromFile (libraryFile), 0);
    EXPECT_TRUE (program == library.getProgramData (0));

    // A program file round trip, and a program file given to the library reader.
    const auto programFile = folder.getChildFile ("one.toprog");
    ASSERT_EQ (ProgramFileWriter (library.getProgramData (42)).writeToFile (programFile), 0);
    x38200_data::ProgramData readProgram;
    ASSERT_EQ (ProgramFileReader (readProgram).readFromFile (programFile), 0);
    EXPECT_TRUE (readProgram == library.getProgramData (42));
    // The MD5 is compared on its own as well, so the round trip must reproduce the checksum and
    // not only the data compared by ==.
    EXPECT_EQ (readProgram.md5, library.getProgramData (42).md5);
    // A program file has no favorites either, so the library reader fails with the same code as
    // for a preset.
    EXPECT_EQ (LibraryFileReader (libraryTarget).readFromFile (programFile), ReadErrorFavoriteDataMissing);

    // A failed read leaves the target untouched.
    x38200_data::ProgramData untouched;
    untouched.information.comment = "keep";
    // A missing file gives code 6, which is ReadErrorFailedToUncompressZipFile in the key table
    // below, and the comment written before the read must survive.
    EXPECT_EQ (ProgramFileReader (untouched).readFromFile (presetFile.getSiblingFile ("missing.toprog")), 6);
    EXPECT_EQ (untouched.information.comment, "keep");
}

// Writes favorites plus only the first 10 programs, then reads them into a library that already
// holds other programs.
TEST (LibraryFiles, ShortLibraryKeepsInitProgramsBeyondItsCount)
{
    const auto library = tarnombi::test::makeSampleLibrary (12);
    ZipLibraryFileWriter writer;
    writer.addFavoriteData (library.favoriteData);
    for (int i = 0; i < 10; ++i)
        writer.addProgramData (library.getProgramData (i));
    const auto file = tarnombi::test::makeTemporaryFolder ("short").getChildFile ("ten.tolib");
    ASSERT_EQ (writer.writeToFile (file), 0);

    // The target starts out with seed-13 programs, so the checks below show that programs 10 to
    // 299 were reset to init rather than kept.
    auto target = tarnombi::test::makeSampleLibrary (13);
    ASSERT_EQ (LibraryFileReader (target).readFromFile (file), 0);
    for (int i = 0; i < 10; ++i)
        EXPECT_TRUE (target.getProgramData (i) == library.getProgramData (i));
    const x38200_data::ProgramData init;
    for (int i = 10; i < 300; ++i)
        EXPECT_EQ (target.getProgramData (i).md5, init.md5);
    EXPECT_TRUE (target.favoriteData == library.favoriteData);
}

TEST (LibraryFiles, ExtensionChecker)
{
    // The checker is given the extension without a dot and reports it with one.
    const file::FileExtensionChecker checker ("tolib");
    EXPECT_EQ (checker.getExtension(), ".tolib");
    // The extension matches regardless of case.
    EXPECT_TRUE (checker.hasExtension (juce::File ("/tmp/BANK.TOLIB")));
    EXPECT_FALSE (checker.hasExtension (juce::File ("/tmp/bank.toprog")));
    // An existing extension is replaced, and a missing one is added.
    EXPECT_EQ (checker.getFileWithExtension (juce::File ("/tmp/x/Bank.txt")).getFullPathName(), "/tmp/x/Bank.tolib");
    EXPECT_EQ (checker.getFileWithExtension (juce::File ("/tmp/x/Bank")).getFullPathName(), "/tmp/x/Bank.tolib");
    // A leading dot that is already given is not doubled, and only the last extension, ".d", is
    // replaced.
    EXPECT_EQ (
        file::FileExtensionChecker (".X38200_all").getFileWithExtension (juce::File ("/a/b.c.d")).getFullPathName(),
        "/a/b.c.X38200_all");
}

TEST (LibraryFiles, ErrorKeysAndTexts)
{
    const char* readKeys[] = { "ReadErrorNoError",
                               "ReadErrorOpenFile",
                               "ReadErrorInvalidType",
                               "ReadErrorReadData",
                               "ReadErrorInvalidProgramNumber",
                               "ReadErrorDifferentTargetDevice",
                               "ReadErrorFailedToUncompressZipFile",
                               "ReadErrorFailedToParseXmlDocument",
                               "ReadErrorInvalidXmlDocument",
                               "ReadErrorFavoriteDataMissing",
                               "ReadErrorProgramDataMissing",
                               "ReadErrorPresetInformationMissing",
                               "ReadErrorFailedToReadFavoriteData",
                               "ReadErrorFailedToReadProgramBinary",
                               "ReadErrorFailedToReadProgramInformation",
                               "ReadErrorFailedToReadPresetInformation",
                               "ReadErrorFailedToImportPresetData" };
    // The table must have exactly one key per read code, so adding a code without a key fails
    // here.
    ASSERT_EQ ((int) std::size (readKeys), (int) NumReadErrors);
    for (int code = 0; code < NumReadErrors; ++code)
    {
        EXPECT_EQ (getReadErrorKey (code), readKeys[code]);
        // Each error string is the localized text of its key.
        EXPECT_EQ (getReadErrorString (code), getLocalizedString (readKeys[code]));
    }

    const char* writeKeys[] = { "WriteErrorNoError", "WriteErrorDeleteFile", "WriteErrorOpenFile",
                                "WriteErrorWriteData" };
    for (int code = 0; code < NumWriteErrors; ++code)
    {
        EXPECT_EQ (getWriteErrorKey (code), writeKeys[code]);
        EXPECT_EQ (getWriteErrorString (code), getLocalizedString (writeKeys[code]));
    }

    // The exact English texts are checked only when the loaded language is English.
    if (getLocalizedString ("Common_Language") == "en")
    {
        EXPECT_EQ (getWriteErrorString (1), "Cannot delete the existing file.");
        EXPECT_EQ (getReadErrorString (6), "The file is not supported format file.");
        EXPECT_EQ (getReadErrorString (16), "Failed to import preset data.");
    }

    // 17 is one past the last read code and -1 lies below the write codes; both fall back to the
    // internal-error key.
    EXPECT_EQ (getReadErrorKey (17), "CommonInternalError");
    EXPECT_EQ (getWriteErrorKey (-1), "CommonInternalError");
}

// Checks that a save either fully replaces the target or leaves it as it was, and handles folders,
// missing parents and links.
TEST (LibraryFiles, SavingNeverDestroysThePreviousFile)
{
    const auto folder = tarnombi::test::makeTemporaryFolder ("safe-save");
    const auto target = folder.getChildFile ("bank.tolib");
    const auto library = tarnombi::test::makeSampleLibrary (21);

    // Replacing a larger existing file leaves exactly the new archive.
    juce::MemoryBlock junk (2 * 1024 * 1024);
    // The 2 MiB of junk is larger than the archive, so any leftover tail of the old file would
    // appear in the byte-exact read-back.
    junk.fillWith (0x5A);
    target.replaceWithData (junk.getData(), junk.getSize());
    ASSERT_EQ (LibraryFileWriter (library).writeToFile (target), 0);
    x38200_data::LibraryData read;
    ASSERT_EQ (LibraryFileReader (read).readFromFile (target), 0);
    EXPECT_TRUE (read == library);
    const auto saved = tarnombi::test::readWholeFile (target);

    // A write that fails half-way leaves the old file byte for byte and no stray file.
    const auto result = file::replaceFileSafely (target,
                                                 [] (juce::OutputStream& out)
                                                 {
                                                     out.writeString ("half of a file");
                                                     // A writer callback that returns false counts as a
                                                     // failed write and gives WriteErrorWriteData.
                                                     return false;
                                                 });
    EXPECT_EQ (result, WriteErrorWriteData);
    EXPECT_EQ (tarnombi::test::readWholeFile (target), saved);
    // Counting without hidden files and then with them both give 1, so no hidden temporary file is
    // left next to the target.
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, "*"),
               1);
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1);

    // A folder in the way cannot be replaced; a missing folder cannot be written into.
    const auto directory = folder.getChildFile ("dir.tolib");
    directory.createDirectory();
    // A directory at the target path gives WriteErrorDeleteFile and is not removed.
    EXPECT_EQ (LibraryFileWriter (library).writeToFile (directory), WriteErrorDeleteFile);
    EXPECT_TRUE (directory.isDirectory());
    // A target whose parent folder does not exist gives WriteErrorOpenFile.
    EXPECT_EQ (LibraryFileWriter (library).writeToFile (folder.getChildFile ("missing/bank.tolib")),
               WriteErrorOpenFile);

    // Writing through a link replaces the file it points at.
    const auto link = folder.getChildFile ("link.tolib");
    // Creates link.tolib pointing at bank.tolib, replacing any existing file of that name.
    ASSERT_TRUE (target.createSymbolicLink (link, true));
    ASSERT_EQ (ProgramFileWriter (library.getProgramData (3)).writeToFile (link), 0);
    // After the save, the link is still a link and the program file went to bank.tolib.
    EXPECT_TRUE (link.isSymbolicLink());
    x38200_data::ProgramData program;
    ASSERT_EQ (ProgramFileReader (program).readFromFile (target), 0);
    EXPECT_TRUE (program == library.getProgramData (3));
}

namespace
{
// Sets a file's modification time this many seconds into the past.
void ageFile (const juce::File& file, int seconds)
{
    // Fails the current test if the file system refuses the new modification time.
    ASSERT_TRUE (file.setLastModificationTime (juce::Time::getCurrentTime() - juce::RelativeTime::seconds (seconds)));
}

// Runs a save in a child process and kills it while its temporary file is open; returns that file.
juce::File temporaryFileOfAKilledSave (const juce::File& target)
{
    // The child writes one byte to this pipe once its temporary file exists and holds data.
    int ready[2];
    EXPECT_EQ (::pipe (ready), 0);
    // The child writes half a file, signals, then pauses forever, so it is killed in the middle of
    // the save; _exit skips the process-exit handlers inherited from the parent.
    const auto child = ::fork();
    if (child == 0)
    {
        ::close (ready[0]);
        file::replaceFileSafely (target,
                                 [&] (juce::OutputStream& out)
                                 {
                                     out.writeString ("half of a file");
                                     ::write (ready[1], "x", 1);
                                     for (;;)
                                         ::pause();
                                     return true;
                                 });
        ::_exit (0);
    }
    ::close (ready[1]);
    char byte;
    // Blocking on the pipe makes sure the temporary file exists before the child is killed.
    EXPECT_EQ (::read (ready[0], &byte, 1), 1);
    ::close (ready[0]);
    ::kill (child, SIGKILL);
    // waitpid collects the killed child before the folder is searched.
    int status = 0;
    ::waitpid (child, &status, 0);

    // A save's temporary file is hidden and named after its target, as in ".bank.tolib.tmp-…".
    const auto left = target.getParentDirectory().findChildFiles (juce::File::findFiles, false,
                                                                  "." + target.getFileName() + ".tmp-*");
    EXPECT_EQ (left.size(), 1);
    // Returns an empty File when nothing was found; the expectation above has already recorded the
    // failure.
    return left.isEmpty() ? juce::File() : left.getFirst();
}
} // namespace

// Checks that cleanup removes only this target's old, unlocked temporary files and leaves every
// look-alike.
TEST (LibraryFiles, TheNextSaveRemovesWhatAKilledSaveLeftAndNothingElse)
{
    const auto folder = tarnombi::test::makeTemporaryFolder ("killed-save");
    const auto target = folder.getChildFile ("bank.tolib");
    const auto library = tarnombi::test::makeSampleLibrary (5);
    ASSERT_EQ (LibraryFileWriter (library).writeToFile (target), 0);

    const auto orphan = temporaryFileOfAKilledSave (target);
    ASSERT_TRUE (orphan.existsAsFile());

    // Fresh, it may still belong to a writer that has not taken its lock yet: the next save keeps it.
    ASSERT_EQ (LibraryFileWriter (library).writeToFile (target), 0);
    // A fresh orphan survives the next save, because age is one of the conditions for removing it.
    EXPECT_TRUE (orphan.existsAsFile());

    // Files that look alike but are not this target's abandoned temporaries, all old enough.
    const auto hex = juce::String ("0123456789abcdef");
    struct Neighbour
    {
        juce::String name;
        const char* why;
    };
    // Each name breaks exactly one rule the orphan meets: hidden, named after this target, then
    // ".tmp-" and exactly 16 lower-case hexadecimal digits.
    const Neighbour neighbours[] = {
        { ".other.tolib.tmp-" + hex, "another file's temporary" },
        { "bank.tolib.tmp-" + hex, "not hidden" },
        { ".bank.tolib.tmp-" + hex + "0", "seventeen digits" },
        { ".bank.tolib.tmp-0123456789ABCDEF", "upper-case digits" },
        { ".bank.tolib.tmp-0123456789abcdeg", "not hexadecimal" },
        { ".bank.tolib.tmp-old", "no digits" },
    };
    for (const auto& neighbour : neighbours)
    {
        const auto file = folder.getChildFile (neighbour.name);
        ASSERT_TRUE (file.replaceWithText ("someone else's"));
        // They are aged by an hour, so age alone cannot be what keeps them.
        ageFile (file, 3600);
    }
    // A directory with a valid temporary name must still be left alone.
    const auto directory = folder.getChildFile (".bank.tolib.tmp-" + juce::String ("fedcba9876543210"));
    ASSERT_TRUE (directory.createDirectory());
    // A symbolic link with a valid name points at "linked"; neither the link nor the file it
    // points at may be removed.
    const auto link = folder.getChildFile (".bank.tolib.tmp-" + juce::String ("00000000000000aa"));
    const auto linked = folder.getChildFile ("linked");
    ASSERT_TRUE (linked.replaceWithText ("kept"));
    ASSERT_TRUE (linked.createSymbolicLink (link, true));

    // A temporary file that a running writer holds, however old, stays.
    const auto held = folder.getChildFile (".bank.tolib.tmp-" + juce::String ("1111111111111111"));
    ASSERT_TRUE (held.replaceWithText ("being written"));
    ageFile (held, 3600);
    // An exclusive, non-blocking flock on the file plays the part of a writer that is still
    // running.
    const auto holder = ::open (held.getFullPathName().toRawUTF8(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE (holder, 0);
    ASSERT_EQ (::flock (holder, LOCK_EX | LOCK_NB), 0);

    // Once the killed save's file has been left alone for over a minute, the next save removes it.
    ageFile (orphan, file::temporaryFileAbandonedAfterSeconds + 5);
    ASSERT_EQ (LibraryFileWriter (library).writeToFile (target), 0);
    EXPECT_FALSE (orphan.exists());
    EXPECT_TRUE (held.existsAsFile());
    for (const auto& neighbour : neighbours)
        EXPECT_TRUE (folder.getChildFile (neighbour.name).existsAsFile()) << neighbour.why;
    EXPECT_TRUE (directory.isDirectory());
    EXPECT_TRUE (link.isSymbolicLink());
    EXPECT_TRUE (linked.existsAsFile());
    ::close (holder);

    // After the cleanup, the target still reads back as the saved library.
    x38200_data::LibraryData read;
    ASSERT_EQ (LibraryFileReader (read).readFromFile (target), 0);
    EXPECT_TRUE (read == library);
}
