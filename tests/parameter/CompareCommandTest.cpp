// The parameters in which two programs differ, from the data function and from "tarnombi compare".

#include "data/ProgramDifference.h"
#include "data/ProgramName.h"
#include "file/LibraryFiles.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace
{
// Stores the internal value through the same setter the program data uses, so the record holds
// what the instrument would.
void set (::ProgramData& record, int mainID, int subID, int value)
{
    userparameter::SetParameterValueInternal (&record, { (std::int16_t) mainID, (std::int16_t) subID },
                                              (std::int16_t) value);
}

// Runs the built tool with the given arguments. Returns -1 and empty output if the process cannot
// start. Otherwise it reads stdout and stderr together, then waits up to ten seconds for the exit
// code.
std::pair<int, juce::String> runTool (const juce::StringArray& args)
{
    juce::StringArray command { juce::String (TARNOMBI_BINARY_DIR) + "/tarnombi" };
    command.addArray (args);
    juce::ChildProcess process;
    if (!process.start (command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
        return { -1, {} };
    auto output = process.readAllProcessOutput();
    process.waitForProcessToFinish (10000);
    return { (int) process.getExitCode(), output };
}
} // namespace

TEST (CompareCommand, ListsExactlyTheParametersThatDifferAndExitsByTheSound)
{
    // Program 2 is program 1 with three parameters changed; program 3 is program 1 renamed.
    x38200_data::LibraryData library;
    ::ProgramData changed = library.getProgramData (0).rawData;
    set (changed, 0, 12, 2);  // Category Bass
    set (changed, 4, 31, 20); // timbre B cutoff
    set (changed, 8, 0, 1);   // arpeggiator on
    library.getProgramData (1).copyFromNativeData (changed);
    // Renaming touches only the name, so program 3 must compare equal in sound to program 1.
    ASSERT_TRUE (x38200_data::renameProgram (library.getProgramData (2), "Same Sound"));

    // The three differences are expected in the order of their main IDs 0, 4 and 8, each value
    // given as display text.
    const auto differences =
        x38200_data::listParameterDifferences (library.getProgramData (0).rawData, library.getProgramData (1).rawData);
    ASSERT_EQ (differences.size(), 3u);
    EXPECT_EQ (differences[0].name, "Category");
    EXPECT_EQ (differences[0].first, "Synth");
    EXPECT_EQ (differences[0].second, "Bass");
    EXPECT_EQ (differences[1].section, "Timbre B");
    EXPECT_EQ (differences[1].name, "Cutoff");
    EXPECT_EQ (differences[1].second, "020");
    EXPECT_EQ (differences[2].section, "Arpeggiator");
    EXPECT_EQ (differences[2].first, "Off");
    EXPECT_EQ (differences[2].second, "On");

    const auto file = tarnombi::test::makeTemporaryFolder ("compare").getChildFile ("three.tolib");
    ASSERT_EQ (x38200_file::LibraryFileWriter (library).writeToFile (file), 0);
    const auto path = file.getFullPathName();

    // Program numbers on the command line count from 1, so 1 and 2 are library entries 0 and 1.
    // The TSV columns are section, parameter name, first value and second value.
    auto [status, output] = runTool ({ "compare", path, "1", path, "2", "--tsv" });
    // Exit status 1 means the sounds differ; 0 means they are the same.
    EXPECT_EQ (status, 1);
    EXPECT_EQ (output, "Common\tCategory\tSynth\tBass\nTimbre B\tCutoff\t127\t020\nArpeggiator\tSW\tOff\tOn\n");

    std::tie (status, output) = runTool ({ "compare", path, "1", path, "3", "--tsv" });
    EXPECT_EQ (status, 0) << "only the names differ";
    EXPECT_TRUE (output.isEmpty()) << output;

    // A missing program number and program 0 are usage errors (2). A file that does not exist
    // gives 3.
    EXPECT_EQ (runTool ({ "compare", path, "1", path }).first, 2);
    EXPECT_EQ (runTool ({ "compare", path, "0", path, "1" }).first, 2);
    EXPECT_EQ (runTool ({ "compare", path + ".missing", "1", path, "1" }).first, 3);
}
