// tarnombi info FILE [--tsv]: what a library, program, preset or older editor file holds.

#include "CliCommand.h"

#include "data/parameter/UserParameter.h"
#include "file/AnyFileReader.h"
#include "file/LibraryFiles.h"
#include "midi/SysExFile.h"

namespace tarnombi::cli
{
namespace
{
// Tab-separated fields stay on one line: backslash, tab and line breaks are escaped.
juce::String field (const juce::String& text)
{
    return text.replace ("\\", "\\\\").replace ("\t", "\\t").replace ("\n", "\\n").replace ("\r", "\\r");
}

// The numbers of the programs a file holds: a file of program dumps holds those of its dumps,
// every other file the first numPrograms.
struct Held
{
    // Filled by either the SysEx reader or readAnyFile, never both.
    x38200_file::AnyFileContent content;
    // Only the SysEx reader fills this list; it stays empty for every other kind of file.
    std::vector<int> dumpedPrograms;

    std::vector<int> programs() const
    {
        // For example, dumps of the programs at indices 4 and 7 give {4, 7}; a library with
        // numPrograms 3 gives {0, 1, 2}.
        if (!dumpedPrograms.empty())
            return dumpedPrograms;
        std::vector<int> numbers;
        for (int i = 0; i < content.numPrograms; ++i)
            numbers.push_back (i);
        return numbers;
    }
};

// One name per slot of favorite bank 0, indexed by slot, so FavoriteData::NumSlots must not exceed
// these eight entries.
const char* const categoryJumpNames[] = { "SYNTH", "LEAD", "BASS", "BRASS", "STRINGS", "PIANO", "KEY", "SE/VOC" };

void printTsv (const Held& held)
{
    const auto& content = held.content;
    // Preset records come first, one field per line, and only when the file carried preset
    // information.
    if (content.hasPresetInformation)
    {
        const auto& info = content.presetInformation;
        const std::pair<const char*, juce::String> fields[] = {
            { "dataID", info.dataID },
            { "name", info.name },
            { "author", info.author },
            { "copyright", info.copyright },
            { "updateDate", info.updateDate },
            { "prefix", info.prefix },
            { "version", juce::String (info.version) },
        };
        for (const auto& [name, value] : fields)
            printLine (juce::String ("preset\t") + name + "\t" + field (value));
    }
    for (const int i : held.programs())
    {
        const auto& program = content.library.getProgramData (i);
        // In TSV, program numbers are the indices from 0 and are not shifted to 1 as in the text
        // listing. The md5 field is printed as it stands, without escaping.
        printLine ("program\t" + juce::String (i) + "\t" + field (program.getProgramName().trimEnd()) + "\t" +
                   program.md5 + "\t" + field (program.information.programmer) + "\t" +
                   field (program.information.comment) + "\t" +
                   field (juce::String (userparameter::GetProgramCategoryString (&program.rawData))));
    }
    // Favorite bank, slot and stored program number are all printed from 0 in TSV.
    if (content.hasFavorites)
        for (int bank = 0; bank < x38200_data::FavoriteData::NumBanks; ++bank)
            for (int slot = 0; slot < x38200_data::FavoriteData::NumSlots; ++slot)
                printLine ("favorite\t" + juce::String (bank) + "\t" + juce::String (slot) + "\t" +
                           juce::String (content.library.favoriteData.getFavoriteData (bank, slot)));
}

void printForPeople (const juce::File& file, const Held& held)
{
    const auto& content = held.content;
    // A file of dumps is named "System Exclusive", because its content.kind was not set by
    // readAnyFile.
    const auto kind = held.dumpedPrograms.empty() ? x38200_file::AnyFileContent::getKindName (content.kind)
                                                  : juce::String ("System Exclusive");
    printLine (file.getFileName() + ": " + kind + " file, " + juce::String (content.numPrograms) +
               (content.numPrograms == 1 ? " program" : " programs"));

    if (content.hasPresetInformation)
    {
        const auto& info = content.presetInformation;
        printLine ({});
        printLine ("Preset");
        printLine ("  Data ID:    " + info.dataID);
        printLine ("  Name:       " + info.name);
        printLine ("  Author:     " + info.author);
        printLine ("  Copyright:  " + info.copyright);
        printLine ("  Date:       " + info.updateDate);
        printLine ("  Prefix:     " + info.prefix);
        printLine ("  Version:    " + juce::String (info.version));
    }

    printLine ({});
    printLine ("Programs");
    for (const int i : held.programs())
    {
        const auto& program = content.library.getProgramData (i);
        // The name is padded to 12 and the category to 8 so the programmer and comment start in
        // the same column on every line.
        auto line = juce::String (i + 1).paddedLeft (' ', 5) + "  " + program.getProgramName().paddedRight (' ', 12) +
                    "  " +
                    juce::String (userparameter::GetProgramCategoryString (&program.rawData)).paddedRight (' ', 8);
        if (program.information.programmer.isNotEmpty())
            line << "  by " << program.information.programmer;
        if (program.information.comment.isNotEmpty())
            line << "  \"" << program.information.comment.replace ("\n", " ") << "\"";
        // trimEnd removes the padding left when a program has neither programmer nor comment.
        printLine (line.trimEnd());
    }

    if (content.hasFavorites)
    {
        printLine ({});
        printLine ("Favorites (program numbers from 1)");
        for (int bank = 0; bank < x38200_data::FavoriteData::NumBanks; ++bank)
        {
            // Both labels are 12 characters wide ("  Categories" and "  Bank 1    "), so the
            // numbers line up across banks while the bank number has one digit. Bank 0 also names
            // each slot's category before its number.
            juce::String line = bank == 0 ? "  Categories" : "  Bank " + juce::String (bank) + "    ";
            for (int slot = 0; slot < x38200_data::FavoriteData::NumSlots; ++slot)
            {
                const auto number = content.library.favoriteData.getFavoriteData (bank, slot);
                line << "  " << (bank == 0 ? juce::String (categoryJumpNames[slot]) + " " : juce::String())
                     << juce::String (number + 1);
            }
            printLine (line);
        }
    }
}

int runInfo (const juce::StringArray& args)
{
    const auto positional = getPositionalArguments (args, {});
    if (positional.size() != 1)
        return fail ("usage: tarnombi info FILE [--tsv]", 2);

    const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (positional[0]);
    Held held;
    auto& content = held.content;
    // Only this branch passes dumpedPrograms, so held.programs() lists the dumped numbers rather
    // than the first numPrograms.
    if (file.hasFileExtension (x38200_midi::SysExFile::Extension))
    {
        // Program dumps, as File > Export Selected Programs and other MIDI tools save them.
        juce::String error;
        content.numPrograms =
            x38200_midi::SysExFile::readLibraryFile (file, content.library, error, &held.dumpedPrograms);
        if (content.numPrograms == 0)
            return fail ("tarnombi: " + positional[0] + ": " + describeReadFailure (file, error));
    }
    else if (const auto result = x38200_file::readAnyFile (file, content); result != 0)
    {
        return fail ("tarnombi: " + positional[0] + ": " + describeReadFailure (file, result));
    }

    if (hasOption (args, "--tsv"))
        printTsv (held);
    else
        printForPeople (file, held);
    // Printing cannot fail here, so any file that reads gives status 0.
    return 0;
}

const Registration registration { { "info", "info FILE [--tsv]",
                                    "show what a library, program, preset, program dump or older editor file holds",
                                    runInfo } };
} // namespace
} // namespace tarnombi::cli
