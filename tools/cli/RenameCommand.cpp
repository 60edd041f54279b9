// tarnombi rename FILE --program N NAME: gives one program of a library, program or preset file a
// new name, in place. Only that program's bytes change; every other entry of the archive keeps
// its content, and the file is replaced only by a complete new one.

#include "CliCommand.h"

#include "common/CPXRResource.h"
#include "common/SafeFileReplacement.h"
#include "data/ProgramName.h"
#include "file/AnyFileReader.h"
#include "file/LibraryFiles.h"
#include "file/MemoryBasedZip.h"
#include "file/ZipLibraryFile.h"

#include <cstring>

namespace tarnombi::cli
{
namespace
{
const char* const usageText = "rename FILE --program N NAME";

int runRename (const juce::StringArray& args)
{
    // "--program" is given as an option that takes a value, so exactly two arguments, FILE and
    // NAME, must be left over.
    const auto positional = getPositionalArguments (args, { "--program" });
    // Exit status 2 marks a command line or name the tool refuses; 3 marks a file that does not
    // read.
    if (positional.size() != 2 || !args.contains ("--program"))
        return fail (juce::String ("usage: tarnombi ") + usageText, 2);
    const auto& fileName = positional[0];
    const auto& name = positional[1];

    // A negative result means the text was not a program number; the result is used as a
    // zero-based index, so for a file of one program only 0 passes the numPrograms check below.
    const int number = parseProgramNumber (getOptionValue (args, "--program"));
    if (number < 0)
        return fail (programNumberError ("rename"), 2);
    // Zero means no character is refused; a control character below 32 is shown by code, so a tab
    // (9) prints as U+0009, and any other is shown as itself.
    if (const auto refused = x38200_data::findRefusedNameCharacter (name); refused != 0)
        return fail ("tarnombi rename: " + getLocalizedString ("ProgramNameRefusedCharacter")
                                               .replace ("%1", refused < 32
                                                                   ? juce::String::formatted ("U+%04X", (int) refused)
                                                                   : juce::String::charToString (refused)),
                     2);
    // The length is checked only after the characters, so a long name with a refused character
    // reports the character.
    if (name.length() > x38200_data::ProgramData::NameLength)
        return fail ("tarnombi rename: " + getLocalizedString ("ProgramNameTooLong"), 2);

    const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (fileName);
    x38200_file::AnyFileContent content;
    if (const auto code = x38200_file::readAnyFile (file, content); code != 0)
        return fail ("tarnombi rename: " + fileName + ": " + describeReadFailure (file, code), 3);
    // Editor libraries of the older kind can be read but are never written back.
    if (content.kind == x38200_file::AnyFileContent::TimbrixEditorLibrary)
        return fail ("tarnombi rename: " + fileName + ": older editor files are only read; convert it first", 2);
    if (number >= content.numPrograms)
        return fail ("tarnombi rename: " + fileName + " holds " + juce::String (content.numPrograms) +
                         (content.numPrograms == 1 ? " program" : " programs"),
                     2);

    // The renamed copy and the untouched program still in content.library both go to
    // replaceProgramInFile.
    auto program = content.library.getProgramData (number);
    x38200_data::renameProgram (program, name);

    return replaceProgramInFile ("rename", file, fileName, number, content.library.getProgramData (number), program);
}

const Registration registration { { "rename", usageText,
                                    "give program N (from 1) a new name in place: at most 12 characters from space "
                                    "to } (exit 2 for a name the instrument cannot show)",
                                    runRename } };
} // namespace
} // namespace tarnombi::cli
