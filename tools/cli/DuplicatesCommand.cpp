// tarnombi duplicates FILE... [--tsv]: the programs of some files that sound the same (equal
// bytes apart from the name), in groups.

#include "CliCommand.h"

#include "data/ProgramDuplicates.h"
#include "file/AnyFileReader.h"
#include "file/LibraryFiles.h"

#include <memory>

namespace tarnombi::cli
{
namespace
{
const char* const usageText = "duplicates FILE... [--tsv]";

juce::String field (const juce::String& text)
{
    return text.replace ("\\", "\\\\").replace ("\t", "\\t").replace ("\n", "\\n").replace ("\r", "\\r");
}

int runDuplicates (const juce::StringArray& args)
{
    const auto files = getPositionalArguments (args, {});
    if (files.isEmpty())
        return fail (juce::String ("usage: tarnombi ") + usageText, 2);

    // Each file's content sits behind a unique_ptr so its address stays fixed while the vector
    // grows. programs holds raw pointers into these contents, and they must outlive the grouping
    // below.
    std::vector<std::unique_ptr<x38200_file::AnyFileContent>> contents;
    std::vector<const x38200_data::ProgramData*> programs;
    // origin[k] belongs to programs[k]: the index into files and the program number from 0, so a
    // group index leads back to both.
    std::vector<std::pair<int, int>> origin; // file, program number from 0
    for (int f = 0; f < files.size(); ++f)
    {
        auto content = std::make_unique<x38200_file::AnyFileContent>();
        const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (files[f]);
        // One unreadable file ends the whole run with status 3 before any group is printed.
        if (const auto code = x38200_file::readAnyFile (file, *content); code != 0)
            return fail ("tarnombi duplicates: " + files[f] + ": " + describeReadFailure (file, code), 3);
        for (int i = 0; i < content->numPrograms; ++i)
        {
            programs.push_back (&content->library.getProgramData (i));
            origin.emplace_back (f, i);
        }
        contents.push_back (std::move (content));
    }

    const bool tsv = hasOption (args, "--tsv");
    // Each group holds indices into programs, and through them into origin.
    const auto groups = x38200_data::findSameSoundGroups (programs);
    for (size_t g = 0; g < groups.size(); ++g)
    {
        // In text mode, a blank line separates groups; TSV output carries the group number,
        // counted from 1, in its first field instead.
        if (!tsv && g > 0)
            printLine ({});
        for (const auto index : groups[g])
        {
            const auto [f, number] = origin[(size_t) index];
            const auto name = programs[(size_t) index]->getProgramName().trimEnd();
            if (tsv)
                printLine (juce::String (g + 1) + "\t" + field (files[f]) + "\t" + juce::String (number + 1) + "\t" +
                           field (name));
            else
                printLine (files[f] + "  " + juce::String (number + 1).paddedLeft (' ', 3) + "  " + name);
        }
    }
    // Exit 1 when no two programs sound the same, so a script can test for duplicates with the
    // status alone.
    return groups.empty() ? 1 : 0;
}

const Registration registration { { "duplicates", usageText,
                                    "list groups of programs that sound the same, across all the files (program "
                                    "numbers from 1; exit 1 when there are none, 3 for a file that does not read)",
                                    runDuplicates } };
} // namespace
} // namespace tarnombi::cli
