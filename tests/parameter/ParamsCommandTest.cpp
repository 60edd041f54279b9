/*
 * Runs the built tool's "params" command as a child process on a two-program library file written
 * for the test, then checks its tab-separated listing, its grouped text listing and its refusal of
 * bad arguments. writeRecordFile turns two init records into the file, giving the second a
 * category, a layered voice mode and a PCM oscillator type. runTool starts the binary and collects
 * its standard output and exit code. Each test writes its own file before it runs the tool.
 */
#include "data/ProgramData.h"
#include "data/parameter/UserParameter.h"
#include "file/LibraryFiles.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace
{
struct ToolResult
{
    // Stays -1 when the process cannot be started, so the caller's exit-code assertion fails.
    int exitCode = -1;
    juce::String output;
};

ToolResult runTool (const juce::StringArray& args)
{
    juce::StringArray command { juce::String (TARNOMBI_BINARY_DIR) + "/tarnombi" };
    command.addArray (args);
    juce::ChildProcess process;
    ToolResult result;
    // Only standard output is captured, so an empty output says nothing about standard error.
    if (!process.start (command, juce::ChildProcess::wantStdOut))
        return result;
    // Reads until the output pipe closes, then waits at most 10000 ms before taking the exit code.
    result.output = process.readAllProcessOutput();
    process.waitForProcessToFinish (10000);
    result.exitCode = (int) process.getExitCode();
    return result;
}

// A library file whose program 1 is the init program and program 2 has a layered voice mode.
juce::File writeRecordFile()
{
    ::ProgramData first, second;
    userparameter::InitData (&first);
    userparameter::InitData (&second);
    userparameter::SetParameterValueInternal (&second, { 0, 12 }, 3);  // Brass
    userparameter::SetParameterValueInternal (&second, { 0, 13 }, 1);  // Layer
    userparameter::SetParameterValueInternal (&second, { 2, 12 }, 97); // PCM: no oscillator controls

    // Library slots count from 0 and --program counts from 1, so slot 1 is listed as program 2.
    x38200_data::LibraryData library;
    library.getProgramData (0).copyFromNativeData (first);
    library.getProgramData (1).copyFromNativeData (second);
    auto file = tarnombi::test::makeTemporaryFolder ("params").getChildFile ("two.tolib");
    EXPECT_EQ (x38200_file::LibraryFileWriter (library).writeToFile (file), 0);
    return file;
}
} // namespace

TEST (ParamsCommand, TsvListsEveryParameterWithItsTextAndState)
{
    const auto file = writeRecordFile();
    const auto result = runTool ({ "params", file.getFullPathName(), "--program", "2", "--tsv" });
    ASSERT_EQ (0, result.exitCode) << result.output;

    juce::StringArray lines;
    lines.addLines (result.output.trimEnd());
    // 16 + 1 + 62 + 18 + 62 + 18 + 11 + 34 + 19 rows, each with a descriptor.
    EXPECT_EQ (241, lines.size());
    // Each row holds main ID, sub ID, label, internal value, value, text and a 1 or 0 for whether
    // the parameter is in effect; the Formant Shift row shows internal 2 read as value 0, text +0.
    EXPECT_EQ (juce::String ("0\t0\tProgram Name 1\t73\t73\tI\t1"), lines[0]);
    EXPECT_TRUE (lines.contains ("0\t12\tCategory\t3\t3\tBrass\t1"));
    EXPECT_TRUE (lines.contains ("0\t14\tTimb.B MIDI Ch\t0\t0\tGlobal\t1")); // in effect when layered
    EXPECT_TRUE (lines.contains ("0\t15\tSplit Key\t60\t60\tC 4\t0"));
    EXPECT_TRUE (lines.contains ("2\t12\tType\t97\t97\t[PCM] A.Piano\t1"));
    EXPECT_TRUE (lines.contains ("2\t15\t\t0\t0\t\t0")); // the PCM wave has no control
    EXPECT_TRUE (lines.contains ("7\t8\tFormant Shift\t2\t0\t+0\t0"));
    EXPECT_EQ (juce::String ("8\t18\tStep8\t1\t1\tOn\t1"), lines[lines.size() - 1]);

    // Empty label and text fields still count, as the PCM row shows, so every row has all seven
    // fields.
    for (const auto& line : lines)
        EXPECT_EQ (7, juce::StringArray::fromTokens (line, "\t", {}).size()) << line;
}

TEST (ParamsCommand, ListingGroupsByAreaAndMarksParametersNotInEffect)
{
    const auto file = writeRecordFile();
    const auto result = runTool ({ "params", file.getFullPathName(), "--program", "1" });
    ASSERT_EQ (0, result.exitCode) << result.output;
    EXPECT_TRUE (result.output.startsWith ("Program 1: \"INITPROG    \" (Synth)"));
    for (const char* area :
         { "\nCommon\n", "\nTimbre A\n", "\nTimbre B Virtual Patch\n", "\nEffects\n", "\nArpeggiator\n" })
        EXPECT_TRUE (result.output.contains (area)) << area;
    EXPECT_TRUE (result.output.contains ("Osc1 Waveform"));
    // Program 1 is not layered, so its split key is marked as not in effect.
    EXPECT_TRUE (result.output.contains ("Split Key                  C 4                   (not in effect)"));

    // The name is one line; names that would also name another parameter carry their group, as
    // the query language reads them.
    EXPECT_TRUE (result.output.contains ("\nCommon\n  Program Name               INITPROG\n  Category "));
    EXPECT_FALSE (result.output.contains ("Program Name 1"));
    // Spans both timbres, Timbre B Virtual Patch included, and stops before the effects.
    const auto timbres = result.output.fromFirstOccurrenceOf ("\nTimbre A\n", false, false)
                             .upToFirstOccurrenceOf ("\nEffects\n", false, false);
    for (const char* label : { "Filter KeyTrack", "Amp KeyTrack", "FilterLFO KeySync", "PitchLFO KeySync",
                               "FilterLFO TempoSync", "PitchLFO TempoSync", "Pitch Detune", "Filter Resonance" })
    {
        int count = 0;
        const auto line = "\n  " + juce::String (label) + " ";
        // Searching again from one past each match counts every line that starts with the whole
        // label.
        for (int i = timbres.indexOf (line); i >= 0; i = timbres.indexOf (i + 1, line))
            ++count;
        EXPECT_EQ (2, count) << label; // once in each timbre
    }
    // Labels without their group must not appear anywhere, since each would name more than one
    // parameter.
    for (const char* bare : { "  KeyTrack ", "  KeySync ", "  TempoSync ", "  Detune " })
        EXPECT_FALSE (result.output.contains (bare)) << bare;
}

TEST (ParamsCommand, RefusesBadArguments)
{
    const auto file = writeRecordFile();
    // A missing --program, the numbers 0 and 301, a non-numeric number and a file that does not
    // exist.
    const juce::StringArray cases[] = {
        { "params", file.getFullPathName() },
        { "params", file.getFullPathName(), "--program", "0" },
        { "params", file.getFullPathName(), "--program", "301" },
        { "params", file.getFullPathName(), "--program", "x" },
        { "params", file.getSiblingFile ("missing.tolib").getFullPathName(), "--program", "1" },
    };
    for (const auto& args : cases)
    {
        const auto result = runTool (args);
        EXPECT_NE (0, result.exitCode) << args.joinIntoString (" ");
        // A refusal writes nothing to standard output.
        EXPECT_TRUE (result.output.isEmpty()) << args.joinIntoString (" ");
    }
}
