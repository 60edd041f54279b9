/*
 * Prints every parameter of one program in a file, either as tab-separated records or as a listing
 * grouped by area. runParams reads the file, takes the program chosen by --program, and gets its
 * entries from ListProgramParameters. TSV mode prints every entry as is. Text mode skips controls
 * the chosen type lacks, starts a heading whenever mainID changes, and folds the twelve name
 * characters into one "Program Name" line. The command is added to the tool through the
 * Registration at the end.
 */
#include "CliCommand.h"

#include "data/ProgramData.h"
#include "data/parameter/ParameterListing.h"
#include "file/AnyFileReader.h"
#include "file/LibraryFiles.h"

// tarnombi params FILE --program N [--tsv]: every parameter of one program as text; with --tsv one
// line a field of the record, for scripts.
namespace tarnombi::cli
{
namespace
{
const char* const usageText = "params FILE --program N [--tsv]";

int runParams (const juce::StringArray& args)
{
    // Naming "--program" as a value option keeps its number from being counted as FILE.
    const auto positional = getPositionalArguments (args, { "--program" });
    if (positional.size() != 1)
        return fail (juce::String ("usage: tarnombi ") + usageText, 2);

    // A value that parseProgramNumber rejects comes back negative, so adding 1 gives less than 1
    // and the command exits with 2. For example, "--program 1" gives 0 and then 1.
    const int programNumber = parseProgramNumber (getOptionValue (args, "--program")) + 1;
    if (programNumber < 1)
        return fail (programNumberError ("params"), 2);

    x38200_file::AnyFileContent content;
    const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (positional[0]);
    if (const auto code = x38200_file::readAnyFile (file, content); code != 0)
        return fail (file.getFullPathName() + ": " + describeReadFailure (file, code));

    const auto& program = content.library.getProgramData (programNumber - 1);
    const auto entries = userparameter::ListProgramParameters (&program.rawData);

    if (hasOption (args, "--tsv"))
    {
        // The TSV records carry every entry, including those with NoParameter and each name
        // character on its own, with inEffect written as 1 or 0.
        for (const auto& e : entries)
            printLine (juce::String (e.id.mainID) + "\t" + juce::String (e.id.subID) + "\t" + e.descriptor.name + "\t" +
                       juce::String (e.internalValue) + "\t" + juce::String (e.value) + "\t" + juce::String (e.text) +
                       "\t" + (e.inEffect ? "1" : "0"));
        return 0;
    }

    printLine ("Program " + juce::String (programNumber) + ": \"" + program.getProgramName() + "\" (" +
               userparameter::GetProgramCategoryString (&program.rawData) + ")");
    // Starting at -1 makes the first shown entry begin a heading, provided mainIDs are never -1. A
    // heading is printed again each time mainID changes.
    int area = -1;
    for (const auto& e : entries)
    {
        if (e.descriptor.valueType == UserParameterDescriptor::NoParameter)
            continue; // a control that the chosen type does not have
        if (e.id.mainID != area)
        {
            area = e.id.mainID;
            printLine ({});
            printLine (userparameter::GetAreaName (area));
        }
        // The name's twelve characters are one text; repeated names carry their group, as a query
        // names them ("Filter KeyTrack").
        const bool isNameCharacter = e.descriptor.valueType == UserParameterDescriptor::Character;
        // Only the name character with subID 0 stands for the whole name; the other eleven are
        // skipped so the name prints once.
        if (isNameCharacter && e.id.subID != 0)
            continue;
        const juce::String label = isNameCharacter
                                       ? juce::String ("Program Name")
                                       : juce::String (userparameter::GetParameterLabel (e.id, e.descriptor));
        const juce::String text = isNameCharacter ? program.getProgramName().trimEnd() : juce::String (e.text);
        auto line = "  " + label.paddedRight (' ', 26) + " " + text;
        if (!e.inEffect)
            line = line.paddedRight (' ', 50) + " (not in effect)";
        printLine (line);
    }
    return 0;
}

const Registration registration { { "params", usageText, "show every parameter of one program", runParams } };
} // namespace
} // namespace tarnombi::cli
