#include "QueryCases.h"

#include "common/CPXRResource.h"
#include "common/CurrentLanguageModel.h"
#include "data/ProgramQuery.h"
#include "file/LibraryFiles.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace tarnombi::test::query;

namespace
{
struct ToolResult
{
    int exitCode = -1;
    juce::String output; // standard output and standard error
};

ToolResult runFind (const juce::StringArray& args)
{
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
    EXPECT_EQ (x38200_file::LibraryFileWriter (library).writeToFile (file), 0);
    return file;
}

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
        if (c.programs.count (5) != 0)
            for (int n = 6; n <= 300; ++n)
                expected.insert (n);
        EXPECT_EQ (expected, numbers);
        EXPECT_EQ (expected.empty() ? 1 : 0, result.exitCode);
    }
}

TEST (FindCommand, ShowsNameAndCategoryAndSearchesEveryFile)
{
    const auto file = writeLibrary();
    const auto other = file.getSiblingFile ("other.tolib");
    ASSERT_TRUE (file.copyFileTo (other));

    auto result =
        runFind ({ "\"timbre a voice assign\" = poly pad", file.getFullPathName(), other.getFullPathName(), "--tsv" });
    EXPECT_EQ (0, result.exitCode);
    EXPECT_EQ (file.getFullPathName() + "\t1\tWarm Pad\tSynth\n" + other.getFullPathName() + "\t1\tWarm Pad\tSynth\n",
               result.output);

    result = runFind ({ "bass", file.getFullPathName() });
    EXPECT_EQ (0, result.exitCode);
    EXPECT_EQ (file.getFullPathName() + "    2  Acid Bass     Bass\n", result.output);
}

TEST (FindCommand, BadQueryOrFileIsAnErrorWithTheMessage)
{
    const auto file = writeLibrary();
    x38200_application::CurrentLanguageModel::instance().setLanguage (
        x38200_application::CurrentLanguageModel::English);
    CPXRResource::instance().reload();
    for (const auto& c : errorCases)
    {
        SCOPED_TRACE (c.query);
        x38200_data::ProgramQuery query;
        x38200_data::ProgramQueryError error;
        ASSERT_FALSE (query.parse (c.query, error));
        const auto result = runFind ({ c.query, file.getFullPathName() });
        EXPECT_EQ (2, result.exitCode);
        EXPECT_EQ ("tarnombi find: " + error.getMessage() + "\n", result.output);
    }

    const auto missing = runFind ({ "pad", file.getSiblingFile ("missing.tolib").getFullPathName() });
    EXPECT_EQ (3, missing.exitCode);
    EXPECT_TRUE (missing.output.startsWith ("tarnombi find: ")) << missing.output;
    EXPECT_EQ (2, runFind ({ "pad" }).exitCode);
}
