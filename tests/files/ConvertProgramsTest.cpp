// tarnombi convert IN OUT.syx --programs LIST: only the programs listed, as dumps.

#include "FileTestHelpers.h"
#include "file/LibraryFiles.h"
#include "midi/SysExFile.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

// Writes a sample library from seed 7, converts it with the built tool once in full and once with
// the list "2,5-6", then compares the two .syx outputs.
TEST (ConvertPrograms, WritesOnlyTheListedProgramsAsDumps)
{
    const auto folder = tarnombi::test::makeTemporaryFolder ("convert-programs");
    const auto library = tarnombi::test::makeSampleLibrary (7);
    const auto input = folder.getChildFile ("in.tolib");
    // The writer returns 0 on success; both conversions below read this one input file.
    ASSERT_EQ (x38200_file::LibraryFileWriter (library).writeToFile (input), 0);
    const juce::String tool = TARNOMBI_BINARY_DIR "/tarnombi";

    const auto all = folder.getChildFile ("all.syx");
    const auto three = folder.getChildFile ("three.syx");
    ASSERT_EQ (tarnombi::test::runProgram ({ tool, "convert", input.getFullPathName(), all.getFullPathName() }).first,
               0);
    const auto [status, output] = tarnombi::test::runProgram (
        { tool, "convert", input.getFullPathName(), three.getFullPathName(), "--programs", "2,5-6" });
    ASSERT_EQ (status, 0) << output;
    // Three dumps make a hundredth of the full output, so every dump has the same size and the
    // full conversion holds 300 of them.
    EXPECT_EQ (three.getSize() * 100, all.getSize());

    x38200_data::LibraryData read;
    juce::String error;
    EXPECT_EQ (x38200_midi::SysExFile::readLibraryFile (three, read, error), 3) << error;
    // The list counts from 1 while getProgramData counts from 0, so "2,5-6" selects indices 1, 4
    // and 5; byte 20 of each is compared as a sample.
    for (const int number : { 1, 4, 5 })
        EXPECT_EQ (read.getProgramData (number).rawData.bytes[20], library.getProgramData (number).rawData.bytes[20])
            << number;
    // Index 4, list number 5, is compared over all 320 bytes rather than one sample byte.
    EXPECT_EQ (0, std::memcmp (read.getProgramData (4).rawData.bytes, library.getProgramData (4).rawData.bytes, 320));

    // `tarnombi info` reads the dumps back, each by its own program number.
    const auto [infoStatus, info] = tarnombi::test::runProgram ({ tool, "info", three.getFullPathName(), "--tsv" });
    ASSERT_EQ (infoStatus, 0) << info;
    juce::StringArray listed;
    // Each "program" line of the TSV output yields its second and third fields joined by a space;
    // for example, "program\t1\tName\t…" gives "1 Name".
    for (const auto& line : juce::StringArray::fromLines (info))
        if (line.startsWith ("program\t"))
            listed.add (line.fromFirstOccurrenceOf ("\t", false, false).upToFirstOccurrenceOf ("\t", false, false) +
                        " " +
                        line.fromFirstOccurrenceOf ("\t", false, false)
                            .fromFirstOccurrenceOf ("\t", false, false)
                            .upToFirstOccurrenceOf ("\t", false, false));
    juce::StringArray expected;
    for (const int number : { 1, 4, 5 })
        expected.add (juce::String (number) + " " + library.getProgramData (number).getProgramName().trimEnd());
    EXPECT_EQ (listed, expected) << info;
    // Without --tsv, info prints a readable summary whose first line names the file and the number
    // of programs.
    const auto people = tarnombi::test::runProgram ({ tool, "info", three.getFullPathName() }).second;
    EXPECT_TRUE (people.startsWith ("three.syx: System Exclusive file, 3 programs")) << people;

    // A bad list or another kind of output is refused, and nothing is written.
    const auto refused = folder.getChildFile ("refused.syx");
    // Both 0 and 301 fall outside the numbers from 1 to 300, so the tool exits with 2.
    EXPECT_EQ (tarnombi::test::runProgram (
                   { tool, "convert", input.getFullPathName(), refused.getFullPathName(), "--programs", "0,301" })
                   .first,
               2);
    // A .tolib output combined with --programs is also refused with exit code 2.
    EXPECT_EQ (tarnombi::test::runProgram ({ tool, "convert", input.getFullPathName(),
                                             folder.getChildFile ("x.tolib").getFullPathName(), "--programs", "1" })
                   .first,
               2);
    // Neither refused run leaves a file behind, not even a partial one.
    EXPECT_FALSE (refused.exists());
    EXPECT_FALSE (folder.getChildFile ("x.tolib").exists());
}
