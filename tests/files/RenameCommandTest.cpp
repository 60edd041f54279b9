// tarnombi rename: the program's name changes in place, and nothing else in the archive.

#include "FileTestHelpers.h"
#include "file/AnyFileReader.h"
#include "file/LibraryFiles.h"
#include "file/MemoryBasedZip.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// Opens the archive, unpacks all entries and maps each entry name to its bytes, so two archives
// can be compared entry by entry whatever their compression.
std::map<juce::String, juce::MemoryBlock> entriesOf (const juce::File& file)
{
    std::map<juce::String, juce::MemoryBlock> entries;
    file::MemoryBasedZipUncompressor archive (file);
    EXPECT_TRUE (archive.uncompress().wasOk());
    for (int i = 0; i < archive.getNumEntries(); ++i)
        entries[archive.getEntry (i)->filename] = archive.getUncompressedFileEntry (archive.getEntry (i)->filename);
    return entries;
}
} // namespace

TEST (RenameCommand, ChangesOnlyTheNameBytesOfThatProgramsEntry)
{
    const auto folder = tarnombi::test::makeTemporaryFolder ("rename");
    // Program 4 gets a comment that the rename must keep.
    auto library = tarnombi::test::makeSampleLibrary (23);
    library.getProgramData (4).information.comment = "stays";
    const auto file = folder.getChildFile ("lib.tolib");
    ASSERT_EQ (x38200_file::LibraryFileWriter (library).writeToFile (file), 0);
    const auto before = entriesOf (file);
    juce::MemoryBlock originalBytes;
    // The raw file bytes are kept as well, because a refused rename must leave the file identical,
    // not just equivalent.
    ASSERT_TRUE (file.loadFileAsData (originalBytes));

    const juce::String tool = TARNOMBI_BINARY_DIR "/tarnombi";
    // Names the instrument cannot show, and bad numbers, leave the file exactly as it was.
    for (const auto& refused :
         { juce::StringArray { "--program", "5", "Tilde~" },
           juce::StringArray { "--program", "5", juce::CharPointer_UTF8 ("Caf\xc3\xa9") },
           juce::StringArray { "--program", "5", "Thirteen char" }, juce::StringArray { "--program", "301", "Fine" } })
    {
        // The refused cases are a tilde, a non-ASCII letter, a name of 13 characters and program
        // 301, one past the 300 programs.
        juce::StringArray command { tool, "rename", file.getFullPathName() };
        command.addArray (refused);
        const auto [status, output] = tarnombi::test::runProgram (command);
        // Status 2 with a message is the refusal; the file bytes are then compared with the
        // originals.
        EXPECT_EQ (status, 2) << refused.joinIntoString (" ");
        EXPECT_TRUE (output.isNotEmpty());
        juce::MemoryBlock now;
        ASSERT_TRUE (file.loadFileAsData (now));
        EXPECT_TRUE (now == originalBytes);
    }

    // Program numbers on the command line start at 1, so program 5 is entry Prog_004 and library
    // index 4.
    const auto [status, output] =
        tarnombi::test::runProgram ({ tool, "rename", file.getFullPathName(), "--program", "5", "Night Bells" });
    ASSERT_EQ (status, 0) << output;

    const auto after = entriesOf (file);
    ASSERT_EQ (before.size(), after.size());
    for (const auto& [name, data] : before)
    {
        SCOPED_TRACE (name);
        ASSERT_EQ (after.count (name), 1u);
        // Only Prog_004.prog_bin may differ: it keeps its 320-byte size, its first 12 bytes hold
        // the 11-character name padded with a space, and the other 308 bytes match the old entry.
        if (name != "Prog_004.prog_bin")
        {
            EXPECT_TRUE (after.at (name) == data);
            continue;
        }
        ASSERT_EQ (after.at (name).getSize(), 320u);
        EXPECT_EQ (0, std::memcmp (after.at (name).getData(), "Night Bells ", 12));
        EXPECT_EQ (0, std::memcmp (static_cast<const char*> (after.at (name).getData()) + 12,
                                   static_cast<const char*> (data.getData()) + 12, 308));
    }

    // Reading through the general reader shows the result is still a valid library and that the
    // information entry, with its comment, was left alone.
    x38200_file::AnyFileContent read;
    ASSERT_EQ (x38200_file::readAnyFile (file, read), 0);
    EXPECT_EQ (read.library.getProgramData (4).getProgramName(), "Night Bells ");
    EXPECT_EQ (read.library.getProgramData (4).information.comment, "stays");
}
