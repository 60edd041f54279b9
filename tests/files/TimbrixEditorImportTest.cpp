// Import of the older editor's ".X38200_all" files.

#include "FileTestHelpers.h"
#include "TimbrixFixtures.h"

#include "file/LibraryFiles.h"
#include "file/TimbrixEditorLibraryDataImporter.h"
#include "support/TestSupport.h"
#include <juce_cryptography/juce_cryptography.h>

#include <gtest/gtest.h>

using namespace tarnombi::test;

namespace
{
int importBlock (const juce::MemoryBlock& content, x38200_data::LibraryData& library)
{
    // One file in a shared folder is overwritten by each call, so nothing may rely on it between
    // imports.
    static const auto folder = makeTemporaryFolder ("timbrix");
    const auto file = folder.getChildFile ("fixture.X38200_all");
    tarnombi::test::writeWholeFile (file, content);
    // Returns the importer's code, 0 when the file is accepted.
    return x38200_file::TimbrixEditorLibraryDataImporter (library).readFromFile (file);
}

void expectProgramsFromFile (const x38200_data::LibraryData& library)
{
    // Spot checks on the first and last programs and two in between; the expected bytes follow (n
    // + offset) & 0x7F at offsets 0 and 319.
    for (int n : { 0, 7, 8, 299 })
    {
        const auto& program = library.getProgramData (n);
        EXPECT_EQ (program.rawData.bytes[0], n & 0x7F) << n;
        EXPECT_EQ (program.rawData.bytes[319], (n + 319) & 0x7F) << n;
        EXPECT_EQ (program.information.programmer, "Prog" + juce::String (n));
        EXPECT_EQ (program.information.comment, "Comment " + juce::String (n));
        EXPECT_EQ (program.information.youTubeLink, "https://example.com/v");
        // The digest must equal the MD5 of the 320 raw bytes, so it has to be computed after the
        // record is filled.
        EXPECT_EQ (program.md5, juce::MD5 (program.rawData.bytes, 320).toHexString());
    }
}
} // namespace

TEST (TimbrixEditorImport, BlocksInAnyOrderImportCompletely)
{
    x38200_data::LibraryData library;
    // The global block comes first with an unknown block before the program set, so the importer
    // needs no fixed block order and skips unknown identifiers.
    const auto file = timbrixFile (
        { timbrixGlobal (100), timbrixBlock ("Unknown", juce::MemoryBlock (77, true)), timbrixProgramSet() });
    ASSERT_EQ (importBlock (file, library), 0);
    expectProgramsFromFile (library);
    EXPECT_EQ (library.favoriteData.getFavoriteData (0, 0), 100);
    EXPECT_EQ (library.favoriteData.getFavoriteData (1, 0), 108);
    EXPECT_EQ (library.favoriteData.getFavoriteData (5, 7), 147);
}

TEST (TimbrixEditorImport, WithoutGlobalBlockTheDefaultFavoritesStay)
{
    x38200_data::LibraryData library;
    const auto unknown = timbrixBlock ("Other", juce::MemoryBlock (5, true));
    // With no global block the favorites stay at their default; the two unknown blocks make up the
    // three top-level blocks, since a file with only two is refused in RefusedFiles.
    ASSERT_EQ (importBlock (timbrixFile ({ timbrixProgramSet(), unknown, unknown }), library), 0);
    expectProgramsFromFile (library);
    EXPECT_TRUE (library.favoriteData == x38200_data::FavoriteData());
}

TEST (TimbrixEditorImport, LargerProgramBlocksAreSkippedByTheirDeclaredSize)
{
    x38200_data::LibraryData library;
    // Each program record carries extra bytes; the reader advances by the declared size, so all
    // 300 programs and the blocks after the set still line up.
    const auto file = timbrixFile ({ timbrixProgramSet (300, 64), timbrixGlobal(), timbrixBlock ("x", {}) });
    ASSERT_EQ (importBlock (file, library), 0);
    expectProgramsFromFile (library);
}

TEST (TimbrixEditorImport, TextFieldsAreEightBitAndMayFillTheirField)
{
    // Each program record is 536 bytes; the programmer text fills the 24 bytes up to offset 408,
    // where the comment starts with a single byte.
    juce::MemoryBlock data (536, true);
    putText (data, 384, "ABCDEFGHIJKLMNOPQRSTUVWX"); // 24 bytes, no terminator
    data[408] = (char) 0xE9;                         // one 8-bit character
    juce::MemoryBlock programs;
    for (int i = 0; i < 300; ++i)
    {
        // All 300 records are the same, wrapped in a "38200PrgS" block declaring 300; two global
        // blocks complete the three top-level blocks.
        const auto block = timbrixBlock ("38200PrgD", data);
        programs.append (block.getData(), block.getSize());
    }
    x38200_data::LibraryData library;
    ASSERT_EQ (
        importBlock (timbrixFile ({ timbrixBlock ("38200PrgS", programs, 300), timbrixGlobal(), timbrixGlobal() }),
                     library),
        0);
    // Without a terminator the programmer takes the whole field and does not run into the comment
    // that follows.
    EXPECT_EQ (library.getProgramData (5).information.programmer, "ABCDEFGHIJKLMNOPQRSTUVWX");
    // The byte 0xE9 becomes the single character U+00E9, so text is read byte for byte as 8-bit
    // characters, not as UTF-8.
    EXPECT_EQ (library.getProgramData (5).information.comment, juce::String::charToString ((juce::juce_wchar) 0xE9));
}

TEST (TimbrixEditorImport, RefusedFiles)
{
    const auto good = timbrixFile ({ timbrixProgramSet(), timbrixGlobal(), timbrixBlock ("x", {}) });

    auto wrongProgramId = timbrixProgramSet();
    // Overwrites the 9-byte identifier of the program at index 5 inside the set; 32 + 5 × 568 is
    // that program's block within the set.
    wrongProgramId.copyFrom ("38200XXXX", 32 + 5 * 568, 9);

    // The first 32 bytes are the file header alone; 20 bytes do not even reach its end.
    juce::MemoryBlock headerOnly (good.getData(), 32);
    juce::MemoryBlock shortHeader (good.getData(), 20);

    struct Case
    {
        const char* what;
        juce::MemoryBlock content;
        int expected;
    };
    // Code 2 covers every malformed structure below; only the set of 299 programs gives 4.
    const std::vector<Case> cases {
        { "header count 2", timbrixFile ({ timbrixProgramSet(), timbrixGlobal(), timbrixBlock ("x", {}) }, 2), 2 },
        { "wrong file identifier",
          [&]
          {
              auto c = good;
              c.copyFrom ("38200AllX", 0, 9);
              return c;
          }(),
          2 },
        { "program set of 299", timbrixFile ({ timbrixProgramSet (299), timbrixGlobal(), timbrixBlock ("x", {}) }), 4 },
        { "wrong program identifier", timbrixFile ({ wrongProgramId, timbrixGlobal(), timbrixBlock ("x", {}) }), 2 },
        { "only two top-level blocks", timbrixFile ({ timbrixProgramSet(), timbrixGlobal() }), 2 },
        { "header only", headerOnly, 2 },
        { "shorter than a header", shortHeader, 2 },
        { "empty file", {}, 2 },
        { "program set declares fewer programs than present",
          timbrixFile ({ timbrixProgramSet (300, 0, 299), timbrixGlobal(), timbrixBlock ("x", {}) }), 2 },
        { "global block shorter than its record",
          timbrixFile ({ timbrixBlock ("38200GlbD", juce::MemoryBlock (100, true)), timbrixProgramSet(),
                         timbrixBlock ("x", {}) }),
          2 },
        { "block with a negative size",
          timbrixFile ({ timbrixHeader ("x", -64, 0), timbrixProgramSet(), timbrixGlobal() }), 2 },
    };
    for (const auto& c : cases)
    {
        x38200_data::LibraryData library;
        // Each case gets a fresh library so that one refusal cannot lean on data left by another.
        EXPECT_EQ (importBlock (c.content, library), c.expected) << c.what;
    }

    // A file that ends anywhere inside its blocks is refused, never read past its end.
    for (size_t cut = 32; cut < good.getSize(); cut += 997)
    {
        x38200_data::LibraryData library;
        EXPECT_EQ (importBlock (juce::MemoryBlock (good.getData(), cut), library), 2) << "cut at " << cut;
    }

    x38200_data::LibraryData library;
    // Code 1 is returned when the path is missing or is a folder, before any content is looked at.
    EXPECT_EQ (
        x38200_file::TimbrixEditorLibraryDataImporter (library).readFromFile (juce::File ("/nonexistent/a.X38200_all")),
        1);
    EXPECT_EQ (
        x38200_file::TimbrixEditorLibraryDataImporter (library).readFromFile (makeTemporaryFolder ("dir.X38200_all")),
        1);
}
