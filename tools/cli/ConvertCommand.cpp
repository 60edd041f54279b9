// tarnombi convert IN OUT [options]: reads a file of any kind and writes it as the kind
// that OUT's extension names.

#include "CliCommand.h"

#include "file/AnyFileReader.h"
#include "file/LibraryFiles.h"
#include "midi/SysExFile.h"

namespace tarnombi::cli
{
namespace
{
// These options take a value. The list is passed to getPositionalArguments so their values are not
// counted as IN or OUT. It also serves as the full set of accepted options, so even a flag such as
// --tsv is refused here.
const juce::StringArray valueOptions { "--prefix", "--name", "--author", "--data-id", "--program", "--programs" };

// Turns a nonzero result from a file writer into a message naming the output argument as typed.
int writeFailure (const juce::String& name, int result)
{
    return fail ("tarnombi: " + name + ": " + x38200_file::getWriteErrorString (result));
}

int runConvert (const juce::StringArray& args)
{
    const auto positional = getPositionalArguments (args, valueOptions);
    if (positional.size() != 2)
        return fail ("usage: tarnombi convert IN OUT [--program N] [--programs LIST] [--prefix P] [--name N] "
                     "[--author A] [--data-id ID]",
                     2);

    // Every argument that starts with "--" must be one of the value options. This runs after the
    // positional count check, so a wrong count is reported before an unknown option.
    for (const auto& arg : args)
        if (arg.startsWith ("--") && !valueOptions.contains (arg))
            return fail ("tarnombi convert: unknown option " + arg, 2);

    const auto cwd = juce::File::getCurrentWorkingDirectory();
    const auto input = cwd.getChildFile (positional[0]);
    const auto output = cwd.getChildFile (positional[1]);

    // Check everything about the output before reading, so that nothing half-done remains.
    enum
    {
        ToLibrary,
        ToPreset,
        ToProgram,
        ToSysEx
    } target;
    // The kind of output depends only on OUT's extension, tested in this order. Any other
    // extension fails with status 2 before the input is opened.
    if (output.hasFileExtension (x38200_midi::SysExFile::Extension))
        target = ToSysEx;
    else if (output.hasFileExtension (x38200_file::LibraryFileExtension))
        target = ToLibrary;
    else if (output.hasFileExtension (x38200_file::PresetFileExtension))
        target = ToPreset;
    else if (output.hasFileExtension (x38200_file::ProgramFileExtension))
        target = ToProgram;
    else
        return fail ("tarnombi convert: OUT must end in " + x38200_file::LibraryFileExtension + ", " +
                         x38200_file::PresetFileExtension + ", " + x38200_file::ProgramFileExtension + " or " +
                         x38200_midi::SysExFile::Extension,
                     2);

    // programNumber counts from 1 and defaults to the first program. parseProgramNumber returns a
    // number from 0, or a negative one on failure, so adding 1 and testing < 1 catches bad input.
    // For example, "--program 5" gives 4, stored as 5.
    int programNumber = 1;
    if (args.contains ("--program"))
    {
        programNumber = parseProgramNumber (getOptionValue (args, "--program")) + 1;
        if (programNumber < 1)
            return fail (programNumberError ("convert"), 2);
    }

    // "--programs 1,5-8": only those programs, as dumps.
    std::vector<int> selectedPrograms;
    if (args.contains ("--programs"))
    {
        // A selection of programs only makes sense for dumps, so it is refused for any other OUT
        // before the input is read.
        if (target != ToSysEx)
            return fail ("tarnombi convert: --programs needs OUT to end in " +
                             juce::String (x38200_midi::SysExFile::Extension),
                         2);
        // parseProgramList fills selectedPrograms. Its numbers are only checked against the
        // input's program count after reading, in the SysEx branch below.
        if (!parseProgramList (getOptionValue (args, "--programs"), selectedPrograms))
            return fail (programListError ("convert"), 2);
    }

    x38200_file::AnyFileContent content;
    if (input.hasFileExtension (x38200_midi::SysExFile::Extension))
    {
        // Program dumps, as other MIDI tools save them.
        juce::String error;
        // readLibraryFile returns how many programs it read; zero counts as failure, and the
        // reader's error text explains why.
        content.numPrograms = x38200_midi::SysExFile::readLibraryFile (input, content.library, error);
        if (content.numPrograms == 0)
            return fail ("tarnombi: " + positional[0] + ": " + describeReadFailure (input, error));
    }
    else if (const auto result = x38200_file::readAnyFile (input, content); result != 0)
    {
        // Any other extension goes through readAnyFile, where a nonzero code means the file did
        // not read.
        return fail ("tarnombi: " + positional[0] + ": " + describeReadFailure (input, result));
    }

    if (target == ToSysEx)
    {
        juce::String error;
        if (!selectedPrograms.empty())
        {
            // Each selected number is compared with numPrograms as a number from 0. For example,
            // with 3 programs a selected 3 fails, while 0 to 2 pass.
            for (const auto number : selectedPrograms)
                if (number >= content.numPrograms)
                    return fail ("tarnombi convert: " + positional[0] + " holds " + juce::String (content.numPrograms) +
                                     (content.numPrograms == 1 ? " program" : " programs"),
                                 2);
            // With a selection, only those programs are written as dumps; without one, the whole
            // library is written.
            return x38200_midi::SysExFile::writeProgramsFile (output, content.library, selectedPrograms, error)
                       ? 0
                       : fail ("tarnombi: " + positional[1] + ": " + error);
        }
        return x38200_midi::SysExFile::writeLibraryFile (output, content.library, error)
                   ? 0
                   : fail ("tarnombi: " + positional[1] + ": " + error);
    }

    if (target == ToProgram)
    {
        // programNumber counts from 1, so > numPrograms is the bound. For example, "--program 4"
        // on a file of 3 programs fails with status 2, and "--program 3" writes the program at
        // index 2.
        if (programNumber > content.numPrograms)
            return fail ("tarnombi convert: " + positional[0] + " holds " + juce::String (content.numPrograms) +
                             (content.numPrograms == 1 ? " program" : " programs"),
                         2);
        const auto result =
            x38200_file::ProgramFileWriter (content.library.getProgramData (programNumber - 1)).writeToFile (output);
        // Writers return 0 on success; any other value is an error code that writeFailure turns
        // into text.
        return result == 0 ? 0 : writeFailure (positional[1], result);
    }

    if (target == ToLibrary)
    {
        const auto result = x38200_file::LibraryFileWriter (content.library).writeToFile (output);
        return result == 0 ? 0 : writeFailure (positional[1], result);
    }

    // The preset starts from the input's preset information, and each option given on the line
    // then replaces just its own field.
    x38200_data::PresetData preset;
    preset.information = content.presetInformation;
    const std::pair<const char*, juce::String*> texts[] = { { "--prefix", &preset.information.prefix },
                                                            { "--name", &preset.information.name },
                                                            { "--author", &preset.information.author },
                                                            { "--data-id", &preset.information.dataID } };
    for (const auto& [option, value] : texts)
        if (args.contains (option))
            *value = getOptionValue (args, option);
    // Exactly PresetData::NumPrograms programs are copied from the library by index, whatever the
    // input's numPrograms is.
    for (int i = 0; i < x38200_data::PresetData::NumPrograms; ++i)
        preset.getProgramData (i) = content.library.getProgramData (i);

    const auto result = x38200_file::PresetFileWriter (preset).writeToFile (output);
    return result == 0 ? 0 : writeFailure (positional[1], result);
}

const Registration registration {
    { "convert", "convert IN OUT [options]",
      "write a file as a library (.tolib), preset (.topreset; --prefix, --name, --author, "
      "--data-id), program (.toprog; --program N) or program dumps (.syx; only some with --programs 1,5-8)",
      runConvert }
};
} // namespace
} // namespace tarnombi::cli
