/*
 * Checks the "tarnombi find" command against the program query used by the library filter and the
 * preset window. Each test writes a library file with known programs and runs the built tool as a
 * child process with English messages. It then compares the program numbers listed in TSV output
 * with the expected set, taken from shared match cases or, for the factory preset, from a direct
 * rule over each program's raw values. Exit codes are 0 for matches, 1 for none, 2 for a bad query
 * or missing argument and 3 for a missing file. Error text must be the parser's own message after
 * a "tarnombi find: " prefix.
 */
#include "QueryCases.h"

#include "common/CPXRResource.h"
#include "common/CurrentLanguageModel.h"
#include "data/ProgramQuery.h"
#include "data/parameter/UserParameter.h"
#include "file/LibraryFiles.h"
#include "support/FactoryPreset.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>

using namespace tarnombi::test::query;

namespace
{
// exitCode stays -1 when the process cannot be started.
struct ToolResult
{
    int exitCode = -1;
    juce::String output; // standard output and standard error
};

ToolResult runFind (const juce::StringArray& args)
{
    // "--lang en" fixes the language of the tool's messages, so they can be compared with messages
    // the test builds after switching to English.
    juce::StringArray command { juce::String (TARNOMBI_BINARY_DIR) + "/tarnombi", "--lang", "en", "find" };
    command.addArray (args);
    juce::ChildProcess process;
    ToolResult result;
    if (!process.start (command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
        return result;
    result.output = process.readAllProcessOutput();
    process.waitForProcessToFinish (10000);
    result.exitCode = (int) process.getExitCode();
    return result;
}

// The five programs of the cases as programs 1 to 5 of a library; 6 to 300 are init programs
// like the fifth.
juce::File writeLibrary()
{
    x38200_data::LibraryData library;
    const auto programs = makePrograms();
    for (int i = 0; i < 5; ++i)
        library.getProgramData (i) = programs[(size_t) i];
    auto file = tarnombi::test::makeTemporaryFolder ("find").getChildFile ("cases.tolib");
    // EXPECT rather than ASSERT, because gtest's ASSERT macros can only be used in functions
    // returning void.
    EXPECT_EQ (x38200_file::LibraryFileWriter (library).writeToFile (file), 0);
    return file;
}

// Each TSV line is path, program number, name and category. trimEnd drops the final newline so no
// empty trailing line is split. The numbers go into a set, so order and duplicates don't matter.
std::set<int> numbersFromTsv (const juce::String& output, const juce::String& fileName)
{
    std::set<int> numbers;
    juce::StringArray lines;
    lines.addLines (output.trimEnd());
    for (const auto& line : lines)
    {
        const auto fields = juce::StringArray::fromTokens (line, "\t", {});
        EXPECT_EQ (4, fields.size()) << line;
        EXPECT_EQ (fileName, fields[0]);
        numbers.insert (fields[1].getIntValue());
    }
    return numbers;
}
} // namespace

TEST (FindCommand, ListsWhatTheQueryMatchesForEveryCase)
{
    const auto file = writeLibrary();
    for (const auto& c : matchCases)
    {
        // An empty box shows every program; the process launcher drops an empty argument.
        if (*c.query == 0)
            continue;
        SCOPED_TRACE (c.query);
        const auto result = runFind ({ juce::CharPointer_UTF8 (c.query), file.getFullPathName(), "--tsv" });
        const auto numbers = numbersFromTsv (result.output, file.getFullPathName());
        std::set<int> expected = c.programs;
        // Program 5 is an init program like 6 to 300, so a query that matches it matches all of
        // those too. For example, expected {2, 5} becomes {2, 5, 6, ..., 300}.
        if (c.programs.count (5) != 0)
            for (int n = 6; n <= 300; ++n)
                expected.insert (n);
        EXPECT_EQ (expected, numbers);
        // The tool exits 1 when nothing matches and 0 otherwise.
        EXPECT_EQ (expected.empty() ? 1 : 0, result.exitCode);
    }
}

TEST (FindCommand, ShowsNameAndCategoryAndSearchesEveryFile)
{
    const auto file = writeLibrary();
    const auto other = file.getSiblingFile ("other.tolib");
    // A copy of the same library under another name shows that each file argument is searched and
    // reported under its own path.
    ASSERT_TRUE (file.copyFileTo (other));

    auto result =
        runFind ({ "\"timbre a voice assign\" = poly pad", file.getFullPathName(), other.getFullPathName(), "--tsv" });
    EXPECT_EQ (0, result.exitCode);
    EXPECT_EQ (file.getFullPathName() + "\t1\tWarm Pad\tSynth\n" + other.getFullPathName() + "\t1\tWarm Pad\tSynth\n",
               result.output);

    // Without --tsv the same fields are printed as columns separated by spaces.
    result = runFind ({ "bass", file.getFullPathName() });
    EXPECT_EQ (0, result.exitCode);
    EXPECT_EQ (file.getFullPathName() + "    2  Acid Bass     Bass\n", result.output);
}

TEST (FindCommand, BadQueryOrFileIsAnErrorWithTheMessage)
{
    const auto file = writeLibrary();
    // The test process switches to English and reloads its resources, so error.getMessage() is in
    // the language the tool uses with --lang en.
    x38200_application::CurrentLanguageModel::instance().setLanguage (
        x38200_application::CurrentLanguageModel::English);
    CPXRResource::instance().reload();
    for (const auto& c : errorCases)
    {
        SCOPED_TRACE (c.query);
        x38200_data::ProgramQuery query;
        x38200_data::ProgramQueryError error;
        // Each error case must also fail to parse here, so the expected message comes from the
        // same parser the tool uses.
        ASSERT_FALSE (query.parse (c.query, error));
        const auto result = runFind ({ c.query, file.getFullPathName() });
        EXPECT_EQ (2, result.exitCode);
        EXPECT_EQ ("tarnombi find: " + error.getMessage() + "\n", result.output);
    }

    const auto missing = runFind ({ "pad", file.getSiblingFile ("missing.tolib").getFullPathName() });
    EXPECT_EQ (3, missing.exitCode);
    EXPECT_TRUE (missing.output.startsWith ("tarnombi find: ")) << missing.output;
    // A query with no file argument is a usage error.
    EXPECT_EQ (2, runFind ({ "pad" }).exitCode);
}

namespace
{
int value (const ::ProgramData& r, int mainID, int subID)
{
    return userparameter::GetParameterValueInternal (&r, { (std::int16_t) mainID, (std::int16_t) subID });
}

bool timbreBPlays (const ::ProgramData& r)
{
    // Sub 13 of the common area is the timbre mode, where 0 is Single and timbre B is silent.
    return value (r, 0, 13) != 0;
}

// Whether either timbre that plays satisfies the test of a timbre's main ID.
bool eitherTimbre (const ::ProgramData& r, const std::function<bool (int mainID)>& test)
{
    // Main ID 2 is timbre A, which always plays. Main ID 4 is timbre B, tested only when the mode
    // isn't Single.
    return test (2) || (timbreBPlays (r) && test (4));
}

// The control of a timbre's row when the oscillator type gives it that name.
bool controlNamed (const ::ProgramData& r, int mainID, int subID, const char* name)
{
    // GetDescriptor follows the record's oscillator type, so the same row can be a different
    // control, or nameless, from program to program.
    UserParameterDescriptor d;
    return userparameter::descriptor::GetDescriptor (&r, { (std::int16_t) mainID, (std::int16_t) subID }, d) &&
           juce::String (d.name) == name;
}
} // namespace

// The factory preset searched in the window's list (the library's filter), in the preset window
// (program by program) and by "tarnombi find" gives the programs in which what the condition
// names is heard: never Timbre B of a Single program, never a parameter not in effect.
TEST (FindCommand, FactoryPresetAnswersWhatIsHeardInEveryPlaceItIsSearched)
{
    using Record = const ::ProgramData&;
    // Each case pairs a query with a rule, written from raw record values, for which programs
    // actually play what the query names.
    struct Case
    {
        const char* query;
        std::function<bool (Record)> heard;
    };
    // clang-format off
    const Case cases[] = {
        // a name in both timbres: either timbre that plays
        { "cutoff >= 100", [] (Record r) { return eitherTimbre (r, [&] (int t) { return value (r, t, 31) >= 100; }); } },
        { "cutoff <= 30", [] (Record r) { return eitherTimbre (r, [&] (int t) { return value (r, t, 31) <= 30; }); } },
        { "\"voice assign\" = poly", [] (Record r) { return eitherTimbre (r, [&] (int t) { return value (r, t, 0) == 2; }); } },
        // qualified names
        { "\"timbre a cutoff\" >= 100", [] (Record r) { return value (r, 2, 31) >= 100; } },
        { "\"timbre b cutoff\" < 100", [] (Record r) { return timbreBPlays (r) && value (r, 4, 31) < 100; } },
        { "\"timbre b osc1type\" = saw", [] (Record r) { return timbreBPlays (r) && juce::String (userparameter::GetParameterValueString (&r, { 4, 12 })).containsWholeWord ("Saw"); } },
        { "\"filter keytrack\" > 0", [] (Record r) { return eitherTimbre (r, [&] (int t) { return value (r, t, 36) > 0; }); } },
        { "\"rev/delay type\" = hall", [] (Record r) { return value (r, 6, 7) == 0; } },
        // parameters not in effect
        { "\"unison detune\" > 20", [] (Record r) { return eitherTimbre (r, [&] (int t) { return value (r, t, 1) != 0 && value (r, t, 2) > 20; }); } },
        { "\"timb.b midi ch\" = global", [] (Record r) { return value (r, 0, 13) != 0 && value (r, 0, 14) == 0; } },
        { "\"vocoder resonance\" > 50", [] (Record r) { return value (r, 7, 0) != 0 && value (r, 7, 10) > 50; } },
        { "\"osc2 mod depth\" >= 64", [] (Record r) { return eitherTimbre (r, [&] (int t) {
              // Mod Depth sits in either control row depending on the oscillator type, so each
              // row's name is checked before its value.
              return (controlNamed (r, t, 20, "Mod Depth") && value (r, t, 20) >= 64) ||
                     (controlNamed (r, t, 21, "Mod Depth") && value (r, t, 21) >= 64); }); } },
    };
    // clang-format on

    const auto file = juce::File (TARNOMBI_SOURCE_DIR).getChildFile ("resources/embedded/FactoryPreset.topreset");
    // The tool searches the preset file itself, while the library filter and preset-window checks
    // use the loaded preset. All three must agree with the rule.
    const auto preset = tarnombi::test::loadFactoryPreset();
    x38200_data::LibraryData library;
    for (int i = 0; i < x38200_data::LibraryData::NumPrograms; ++i)
        library.getProgramData (i) = preset.getProgramData (i);

    size_t matched = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.query);
        std::set<int> heard;
        for (int i = 0; i < x38200_data::LibraryData::NumPrograms; ++i)
            if (c.heard (library.getProgramData (i).rawData))
                heard.insert (i + 1);
        // matched adds up the hits of all cases. The check after the loop stops the rules from all
        // passing by matching nothing.
        matched += heard.size();

        x38200_data::ProgramQuery query;
        x38200_data::ProgramQueryError error;
        ASSERT_TRUE (query.parse (c.query, error)) << error.getMessage();
        std::set<int> listed, presetWindow;
        // findMatchingPrograms gives 0-based indices, shifted to the 1-based numbers the tool
        // prints.
        for (const auto n : x38200_data::findMatchingPrograms (query, library))
            listed.insert (n + 1);
        // The preset window tests each program with query.matches, not through the library filter.
        for (int i = 0; i < x38200_data::PresetData::NumPrograms; ++i)
            if (query.matches (preset.getProgramData (i)))
                presetWindow.insert (i + 1);
        EXPECT_EQ (listed, heard);
        EXPECT_EQ (presetWindow, heard);

        const auto result = runFind ({ c.query, file.getFullPathName(), "--tsv" });
        EXPECT_EQ (numbersFromTsv (result.output, file.getFullPathName()), heard);
        EXPECT_EQ (result.exitCode, heard.empty() ? 1 : 0);
    }
    EXPECT_GT (matched, 100u);

    // Names of different parameters are refused in every place, naming the names to choose from.
    for (const char* refused : { "keytrack > 0", "type = hall", "resonance > 50", "sw = on", "attack > 3" })
    {
        // Each of these bare names fits more than one parameter. So each must be refused both by
        // the parser and by the tool, with exit code 2 and the parser's message.
        SCOPED_TRACE (refused);
        x38200_data::ProgramQuery query;
        x38200_data::ProgramQueryError error;
        EXPECT_FALSE (query.parse (refused, error));
        const auto result = runFind ({ refused, file.getFullPathName() });
        EXPECT_EQ (result.exitCode, 2);
        EXPECT_EQ (result.output, "tarnombi find: " + error.getMessage() + "\n");
    }
}
