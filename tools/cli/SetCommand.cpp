// tarnombi set FILE --program N PARAMETER=VALUE... [--dry-run]: sets parameters of one program of
// a library, program or preset file in place, by the names and value texts that "tarnombi params"
// shows and the search box reads. The assignments apply in order; only the bits of those fields
// change, every other entry of the archive keeps its content, and the file is replaced only by a
// complete new one. Nothing is written when any assignment is refused.

#include "CliCommand.h"

#include "common/CPXRResource.h"
#include "common/SafeFileReplacement.h"
#include "data/ProgramEditor.h"
#include "data/ProgramName.h"
#include "data/parameter/ParameterListing.h"
#include "data/parameter/ParameterNames.h"
#include "data/parameter/ParameterValueText.h"
#include "file/AnyFileReader.h"
#include "file/LibraryFiles.h"
#include "file/MemoryBasedZip.h"
#include "file/ZipLibraryFile.h"

#include <cstring>
#include <vector>

namespace tarnombi::cli
{
namespace
{
const char* const usageText = "set FILE --program N PARAMETER=VALUE... [--dry-run]";

struct Change
{
    juce::String name;
    juce::String before;
    juce::String after;
};

// The program's name is one text here, as "params" shows it, with the rules of "rename".
bool setName (x38200_data::ProgramData& program, const juce::String& name, std::vector<Change>& changes,
              juce::String& message)
{
    if (const auto refused = x38200_data::findRefusedNameCharacter (name); refused != 0)
    {
        message = getLocalizedString ("ProgramNameRefusedCharacter")
                      .replace ("%1", refused < 32 ? juce::String::formatted ("U+%04X", (int) refused)
                                                   : juce::String::charToString (refused));
        return false;
    }
    if (name.length() > x38200_data::ProgramData::NameLength)
    {
        message = getLocalizedString ("ProgramNameTooLong");
        return false;
    }
    const auto before = program.getProgramName().trimEnd();
    x38200_data::renameProgram (program, name);
    changes.push_back ({ "Program Name", before, program.getProgramName().trimEnd() });
    return true;
}

// Applies one "PARAMETER=VALUE" to the program as the assignments before it left it.
bool applyAssignment (x38200_data::ProgramData& program, const juce::String& assignment, std::vector<Change>& changes,
                      juce::String& message)
{
    const int equals = assignment.indexOfChar ('=');
    if (equals <= 0)
    {
        message = "\"" + assignment +
                  "\" is not PARAMETER=VALUE (a name with spaces goes in quotes: " + "\"timbre a cutoff=100\")";
        return false;
    }
    const auto name = assignment.substring (0, equals).trim();
    const auto value = assignment.substring (equals + 1);

    const auto normalized = x38200_data::normalizeParameterName (name);
    if (normalized == "program name" || normalized == "name")
        return setName (program, value, changes, message);

    // A name of different parameters is refused, as in a query.
    const auto resolution = x38200_data::resolveParameterName (name);
    if (resolution.kind != x38200_data::ParameterNameResolution::Found)
    {
        message = resolution.getMessage (name);
        return false;
    }

    // A name of both timbres sets the parameter in every timbre the program plays: Timbre A of a
    // Single program, both of a Layer or Split one.
    const auto& variants = x38200_data::getParameterVariants();
    bool timbreA = false, timbreB = false;
    for (const auto index : resolution.variants)
    {
        const auto mainID = variants[index].id.mainID;
        timbreA = timbreA || mainID == 2 || mainID == 3;
        timbreB = timbreB || mainID == 4 || mainID == 5;
    }
    std::vector<const x38200_data::ParameterVariant*> targets;
    for (const auto index : resolution.variants)
    {
        const auto& variant = variants[index];
        // An oscillator or effect control has this meaning only under some types.
        if (!variant.appliesTo (program.rawData))
            continue;
        if (timbreA && timbreB && !userparameter::IsAreaPlayed (&program.rawData, variant.id.mainID))
            continue;
        targets.push_back (&variant);
    }
    if (targets.empty())
    {
        message = x38200_data::describeParameterNotForType (
            program.rawData, variants[resolution.variants.front()].id,
            x38200_data::getNamedParameters()[resolution.parameter].uniqueName);
        return false;
    }

    for (const auto* target : targets)
    {
        const auto typed = x38200_data::parseTypedParameterValue (program.rawData, target->id, value);
        if (!typed.accepted)
        {
            message = typed.message;
            return false;
        }
        const juce::String before (userparameter::GetParameterValueString (&program.rawData, target->id));
        x38200_data::setProgramParameter (program, target->id, typed.internalValue);
        changes.push_back ({ x38200_data::getQualifiedParameterName (target->id, target->descriptor), before,
                             juce::String (userparameter::GetParameterValueString (&program.rawData, target->id)) });
    }
    return true;
}

int runSet (const juce::StringArray& args)
{
    const auto positional = getPositionalArguments (args, { "--program" });
    if (positional.size() < 2 || !args.contains ("--program"))
        return fail (juce::String ("usage: tarnombi ") + usageText, 2);
    for (const auto& arg : args)
        if (arg.startsWith ("--") && arg != "--program" && arg != "--dry-run")
            return fail ("tarnombi set: unknown option " + arg + " (usage: tarnombi " + usageText + ")", 2);
    const auto& fileName = positional[0];

    const int number = parseProgramNumber (getOptionValue (args, "--program"));
    if (number < 0)
        return fail (programNumberError ("set"), 2);

    const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (fileName);
    x38200_file::AnyFileContent content;
    if (const auto code = x38200_file::readAnyFile (file, content); code != 0)
        return fail ("tarnombi set: " + fileName + ": " + describeReadFailure (file, code), 3);
    if (content.kind == x38200_file::AnyFileContent::TimbrixEditorLibrary)
        return fail ("tarnombi set: " + fileName + ": older editor files are only read; convert it first", 2);
    if (number >= content.numPrograms)
        return fail ("tarnombi set: " + fileName + " holds " + juce::String (content.numPrograms) +
                         (content.numPrograms == 1 ? " program" : " programs"),
                     2);

    const auto original = content.library.getProgramData (number);
    auto program = original;
    std::vector<Change> changes;
    for (int i = 1; i < positional.size(); ++i)
    {
        juce::String message;
        if (!applyAssignment (program, positional[i], changes, message))
            return fail ("tarnombi set: " + message, 2);
    }

    if (hasOption (args, "--dry-run"))
    {
        for (const auto& change : changes)
            printLine (change.name + ": " + change.before + " -> " + change.after);
        return 0;
    }
    if (std::memcmp (program.rawData.bytes, original.rawData.bytes, sizeof (program.rawData.bytes)) == 0)
        return 0; // every value was already the one asked for: the file stays as it is
    return replaceProgramInFile ("set", file, fileName, number, original, program);
}

const Registration registration { { "set", usageText,
                                    "set parameters of program N (from 1) in place, by the names and value texts "
                                    "of params; --dry-run prints each old and new text (exit 2 for a name or "
                                    "value it cannot take, 3 for a file that does not read)",
                                    runSet } };
} // namespace
} // namespace tarnombi::cli
