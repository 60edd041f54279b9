// tarnombi duplicates over the factory preset and a library made from it.

#include "FileTestHelpers.h"
#include "file/AnyFileReader.h"
#include "file/LibraryFiles.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <map>

TEST (DuplicatesCommand, FindsTheCopiedProgramsAcrossTheFiles)
{
    const auto preset = juce::File (TARNOMBI_SOURCE_DIR).getChildFile ("resources/embedded/FactoryPreset.topreset");
    x38200_file::AnyFileContent factory;
    ASSERT_EQ (x38200_file::readAnyFile (preset, factory), 0);

    // Program 11 copied over 21, and 31 over 41 (numbers from 1), each copy renamed.
    auto library = factory.library;
    library.getProgramData (20) = library.getProgramData (10);
    library.getProgramData (40) = library.getProgramData (30);
    std::memcpy (library.getProgramData (20).rawData.bytes, "Copy One    ", 12);
    library.getProgramData (20).updateMD5();
    const auto file = tarnombi::test::makeTemporaryFolder ("duplicates").getChildFile ("copies.tolib");
    ASSERT_EQ (x38200_file::LibraryFileWriter (library).writeToFile (file), 0);

    const juce::String tool = TARNOMBI_BINARY_DIR "/tarnombi";
    auto [status, output] = tarnombi::test::runProgram ({ tool, "duplicates", file.getFullPathName(), "--tsv" });
    EXPECT_EQ (status, 0);
    const auto name11 = factory.library.getProgramData (10).getProgramName().trimEnd();
    const auto name31 = factory.library.getProgramData (30).getProgramName().trimEnd();
    const auto path = file.getFullPathName();
    EXPECT_EQ (output, "1\t" + path + "\t11\t" + name11 + "\n1\t" + path + "\t21\tCopy One\n2\t" + path + "\t31\t" +
                           name31 + "\n2\t" + path + "\t41\t" + name31 + "\n");

    // With the preset beside it every sound is there twice, the two copied ones three times,
    // and the two that were copied over only in the preset.
    std::tie (status, output) =
        tarnombi::test::runProgram ({ tool, "duplicates", preset.getFullPathName(), path, "--tsv" });
    EXPECT_EQ (status, 0);
    std::map<juce::String, int> sizes;
    juce::StringArray lines;
    lines.addLines (output.trimEnd());
    for (const auto& line : lines)
        ++sizes[line.upToFirstOccurrenceOf ("\t", false, false)];
    EXPECT_EQ (sizes.size(), 298u);
    int triples = 0;
    for (const auto& [group, size] : sizes)
        triples += size == 3 ? 1 : 0;
    EXPECT_EQ (triples, 2);

    // No duplicates: exit 1 and nothing printed; a file that does not read: exit 3.
    std::tie (status, output) = tarnombi::test::runProgram ({ tool, "duplicates", preset.getFullPathName() });
    EXPECT_EQ (status, 1);
    EXPECT_TRUE (output.isEmpty()) << output;
    EXPECT_EQ (tarnombi::test::runProgram ({ tool, "duplicates", path + ".missing" }).first, 3);
}
