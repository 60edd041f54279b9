// tarnombi compare FILE1 N1 FILE2 N2 [--tsv]: the parameters in which two programs differ.

#include "CliCommand.h"

#include "data/ProgramDifference.h"
#include "data/ProgramDuplicates.h"
#include "file/AnyFileReader.h"
#include "file/LibraryFiles.h"

namespace tarnombi::cli
{
namespace
{
// The same text serves as the usage message when the argument count is wrong and as the help entry
// in the registration below, so the two cannot drift apart.
const char* const usageText = "compare FILE1 N1 FILE2 N2 [--tsv]";

juce::String field (const juce::String& text)
{
    // Backslash is escaped first so that the backslashes added for tab, newline and carriage
    // return are not doubled again. For example, a name holding a tab becomes the two characters
    // "\t", and a real "\" becomes "\\", so each TSV record stays one line and can be read back
    // without ambiguity.
    return text.replace ("\\", "\\\\").replace ("\t", "\\t").replace ("\n", "\\n").replace ("\r", "\\r");
}

int runCompare (const juce::StringArray& args)
{
    // The positional arguments must be FILE1 N1 FILE2 N2 in that order: indices 0 and 2 are file
    // names, 1 and 3 are program numbers as typed.
    const auto positional = getPositionalArguments (args, {});
    if (positional.size() != 4)
        return fail (juce::String ("usage: tarnombi ") + usageText, 2);

    x38200_file::AnyFileContent contents[2];
    // Program numbers are kept from 0, as parseProgramNumber returns them; a negative result marks
    // a number it could not take, and it is rejected with status 2.
    int numbers[2] = {};
    for (int i = 0; i < 2; ++i)
    {
        const auto& name = positional[i * 2];
        numbers[i] = parseProgramNumber (positional[i * 2 + 1]);
        if (numbers[i] < 0)
            return fail (programNumberError ("compare"), 2);
        const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (name);
        // Usage errors exit with 2, but a file that does not read exits with 3, so a script can
        // tell the two apart.
        if (const auto code = x38200_file::readAnyFile (file, contents[i]); code != 0)
            return fail ("tarnombi compare: " + name + ": " + describeReadFailure (file, code), 3);
        // The range check has to wait until the file is read, because only then is numPrograms
        // known. For example, a file of 1 program with N=2 gives 1 >= 1 and the message "holds 1
        // program".
        if (numbers[i] >= contents[i].numPrograms)
            return fail ("tarnombi compare: " + name + " holds " + juce::String (contents[i].numPrograms) +
                             (contents[i].numPrograms == 1 ? " program" : " programs"),
                         2);
    }

    const auto& first = contents[0].library.getProgramData (numbers[0]);
    const auto& second = contents[1].library.getProgramData (numbers[1]);
    // Only the raw parameter bytes are compared, so the listing shows parameter values, not
    // file-level information.
    const auto differences = x38200_data::listParameterDifferences (first.rawData, second.rawData);

    if (hasOption (args, "--tsv"))
    {
        for (const auto& d : differences)
            printLine (field (d.section) + "\t" + field (d.name) + "\t" + field (d.first) + "\t" + field (d.second));
    }
    else
    {
        // Program numbers are shown from 1 again, and names lose their trailing padding, so the
        // quoted name ends at its last character.
        printLine (positional[0] + " " + juce::String (numbers[0] + 1) + " \"" + first.getProgramName().trimEnd() +
                   "\" and " + positional[2] + " " + juce::String (numbers[1] + 1) + " \"" +
                   second.getProgramName().trimEnd() + "\": " + juce::String ((int) differences.size()) +
                   (differences.size() == 1 ? " parameter differs" : " parameters differ"));
        // The section starts empty, so the first difference with a non-empty section prints a
        // heading; after that, a heading appears each time the section changes between consecutive
        // differences.
        juce::String section;
        for (const auto& d : differences)
        {
            if (section != juce::String (d.section))
            {
                section = d.section;
                printLine ({});
                printLine (section);
            }
            printLine ("  " + juce::String (d.name).paddedRight (' ', 26) + " " +
                       juce::String (d.first).paddedRight (' ', 22) + " " + juce::String (d.second));
        }
    }
    // Both modes print the listing first; the exit status then comes from haveSameSound: 0 for the
    // same sound, 1 otherwise.
    return x38200_data::haveSameSound (first, second) ? 0 : 1;
}

const Registration registration { { "compare", usageText,
                                    "show the parameters in which two programs differ (numbers from 1; exit 0 when "
                                    "the sounds are equal, 1 when they differ)",
                                    runCompare } };
} // namespace
} // namespace tarnombi::cli
