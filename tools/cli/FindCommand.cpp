// tarnombi find QUERY FILE... [--tsv]: the programs of some files that match a query, the
// same query the search box of the program list takes.

#include "CliCommand.h"

#include "data/ProgramQuery.h"
#include "data/parameter/UserParameter.h"
#include "file/AnyFileReader.h"
#include "file/LibraryFiles.h"

namespace tarnombi::cli
{
namespace
{
// Shared by the usage message and the help entry below.
const char* const usageText = "find QUERY FILE... [--tsv]";

// Tab-separated fields stay on one line.
juce::String field (const juce::String& text)
{
    return text.replace ("\\", "\\\\").replace ("\t", "\\t").replace ("\n", "\\n").replace ("\r", "\\r");
}

int runFind (const juce::StringArray& args)
{
    // positional[0] is the query and every later argument is a file, so at least one file is
    // needed.
    const auto positional = getPositionalArguments (args, {});
    if (positional.size() < 2)
        return fail (juce::String ("usage: tarnombi ") + usageText, 2);

    x38200_data::ProgramQuery query;
    x38200_data::ProgramQueryError error;
    // The query is parsed once, before any file is opened, so a bad query exits with 2 without
    // reading anything.
    if (!query.parse (positional[0], error))
        return fail ("tarnombi find: " + error.getMessage(), 2);

    const bool tsv = hasOption (args, "--tsv");
    int numMatches = 0;
    // Files are read one at a time in the order given. An unreadable file stops the run with 3,
    // after the matches of earlier files have already been printed.
    for (int f = 1; f < positional.size(); ++f)
    {
        const auto& name = positional[f];
        const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (name);
        x38200_file::AnyFileContent content;
        if (const auto code = x38200_file::readAnyFile (file, content); code != 0)
            return fail ("tarnombi find: " + name + ": " + describeReadFailure (file, code), 3);

        for (int i = 0; i < content.numPrograms; ++i)
        {
            const auto& program = content.library.getProgramData (i);
            if (!query.matches (program))
                continue;
            ++numMatches;
            // Trailing padding is dropped from the name so the TSV field carries only its
            // characters; text mode pads it to 12 again for the category column.
            const auto programName = program.getProgramName().trimEnd();
            const juce::String category (userparameter::GetProgramCategoryString (&program.rawData));
            if (tsv)
                printLine (field (name) + "\t" + juce::String (i + 1) + "\t" + field (programName) + "\t" +
                           field (category));
            else
                printLine (name + "  " + juce::String (i + 1).paddedLeft (' ', 3) + "  " +
                           programName.paddedRight (' ', 12) + "  " + category);
        }
    }
    // The status depends on matches across all files together: 0 if any program matched, 1 if none
    // did.
    return numMatches > 0 ? 0 : 1;
}

const Registration registration { { "find", usageText,
                                    "list the programs that match a query (program numbers from 1; exit 1 when "
                                    "none matches, 2 for a bad query, 3 for a file that does not read)",
                                    runFind } };
} // namespace
} // namespace tarnombi::cli
