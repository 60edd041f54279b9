// Mutated library files and older editor files: every read ends with a result code,
// never a crash or a read outside the data (run under AddressSanitizer with
// -DTARNOMBI_SANITIZE=ON to check the latter).

#include "FileTestHelpers.h"
#include "TimbrixFixtures.h"
#include "file/LibraryFiles.h"
#include "file/TimbrixEditorLibraryDataImporter.h"
#include "file/ZipLibraryFile.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace
{
// Overwrites, deletes, inserts or cuts bytes; more mutations as the round goes on.
juce::MemoryBlock mutate (const juce::MemoryBlock& original, juce::Random& random)
{
    // Works on a copy, so the seed block stays the same for later rounds; each call applies from 1
    // to 8 mutations.
    auto bytes = original;
    const auto numMutations = 1 + random.nextInt (8);
    // Mutating stops once the block is 4 bytes or shorter, which also keeps nextInt from being
    // called with a size of 0.
    for (int m = 0; m < numMutations && bytes.getSize() > 4; ++m)
    {
        const auto size = (int) bytes.getSize();
        // The position always lies in [0, size), so every case below starts inside the block.
        const auto position = random.nextInt (size);
        switch (random.nextInt (6))
        {
            case 0:
                bytes[(size_t) position] = (char) random.nextInt (256);
                break;
            case 1:
                // Flips exactly one bit of the byte.
                bytes[(size_t) position] ^= (char) (1 << random.nextInt (8));
                break;
            case 2:
                // Removes from 1 to 64 bytes, clamped at the end of the block; with size 10 and
                // position 7, at most 3 bytes go.
                bytes.removeSection ((size_t) position, (size_t) juce::jmin (size - position, 1 + random.nextInt (64)));
                break;
            case 3:
            {
                // From 1 to 16 random bytes are inserted before the position.
                juce::MemoryBlock inserted ((size_t) (1 + random.nextInt (16)));
                for (size_t i = 0; i < inserted.getSize(); ++i)
                    inserted[i] = (char) random.nextInt (256);
                bytes.insert (inserted.getData(), inserted.getSize(), (size_t) position);
                break;
            }
            case 4:
                // Truncates the block at the position, which leaves it empty when the position is
                // 0.
                bytes.setSize ((size_t) position);
                break;
            default:
            {
                // Large values in likely size fields.
                const juce::uint32 values[] = { 0, 0xFFFFFFFF, 0x7FFFFFFF, 0x80000000, 320, 536, 65535 };
                const auto value = values[random.nextInt (7)];
                // Writes the value lowest byte first and stops at the end of the block, so a value
                // near the end is cut short.
                for (int i = 0; i < 4 && position + i < size; ++i)
                    bytes[(size_t) (position + i)] = (char) (value >> (8 * i));
            }
        }
    }
    return bytes;
}
} // namespace

// Reads 600 mutated library archives and requires only that each read returns a code in range.
TEST (Fuzz, MutatedLibraryFilesNeverCrash)
{
    const auto folder = tarnombi::test::makeTemporaryFolder ("fuzz-library");
    const auto original = folder.getChildFile ("original.tolib");
    ASSERT_EQ (x38200_file::LibraryFileWriter (tarnombi::test::makeSampleLibrary (31)).writeToFile (original), 0);

    // A small archive too, so that mutations often hit headers and directories.
    x38200_file::ZipLibraryFileWriter small;
    // An empty favorites entry and one default program give a small archive in which headers make
    // up most of the bytes.
    small.addFavoriteData ({});
    small.addProgramData ({});
    juce::MemoryOutputStream smallArchive;
    ASSERT_TRUE (small.writeToStream (smallArchive));

    // Even rounds mutate the full sample library and odd rounds the small archive.
    const juce::MemoryBlock seeds[] = { tarnombi::test::readWholeFile (original), smallArchive.getMemoryBlock() };
    // The fixed seed makes every run produce the same mutations, so a failing round can be
    // repeated.
    juce::Random random (4242);
    const auto file = folder.getChildFile ("mutated.tolib");
    int accepted = 0;
    for (int round = 0; round < 600; ++round)
    {
        const auto bytes = mutate (seeds[round % 2], random);
        // writeWholeFile is used so that a mutation that empties the block still produces an empty
        // file on disk.
        tarnombi::test::writeWholeFile (file, bytes);
        x38200_data::LibraryData library;
        const auto result = x38200_file::LibraryFileReader (library).readFromFile (file);
        // Any code from 0 to 15 passes; the test checks that the reader returns a code rather than
        // what that code is.
        ASSERT_GE (result, 0);
        ASSERT_LE (result, 15);
        accepted += result == 0 ? 1 : 0;
    }
    // Deflated entries carry no checksum we verify, so some mutations read fine.
    SUCCEED() << accepted << " of 600 mutated files were still readable";
}

TEST (Fuzz, MutatedOlderEditorFilesNeverCrash)
{
    using namespace tarnombi::test;
    // The seed is a fixture file with a global block, a program set built from (300, 40), and a
    // block "x" of 9 zero bytes.
    const auto seed =
        timbrixFile ({ timbrixGlobal(), timbrixProgramSet (300, 40), timbrixBlock ("x", juce::MemoryBlock (9, true)) });
    const auto file = makeTemporaryFolder ("fuzz-timbrix").getChildFile ("mutated.X38200_all");
    juce::Random random (777);
    for (int round = 0; round < 400; ++round)
    {
        const auto bytes = mutate (seed, random);
        tarnombi::test::writeWholeFile (file, bytes);
        x38200_data::LibraryData library;
        const auto result = x38200_file::TimbrixEditorLibraryDataImporter (library).readFromFile (file);
        // For the older editor format, only the codes 0, 2 and 4 are accepted from any mutation.
        ASSERT_TRUE (result == 0 || result == 2 || result == 4) << result;
    }
}
