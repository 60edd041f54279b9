/*
 * Keeps the registry of subcommands, filled by static Registration objects, along with the
 * argument, program-number and error helpers the subcommands share. Program numbers are typed from
 * 1 and come back counted from 0. fail writes to standard error and returns the status, so a
 * caller can return its result directly. replaceProgramInFile rebuilds a zip archive in memory
 * with one entry's bytes swapped, and replaces the file only after the whole archive has been
 * built.
 */
#include "CliCommand.h"

#include "common/CPXRResource.h"
#include "common/SafeFileReplacement.h"
#include "data/ProgramData.h"
#include "file/LibraryFiles.h"
#include "file/MemoryBasedZip.h"
#include "file/ZipLibraryFile.h"

#include <cstring>
#include <iostream>
#include <set>

namespace tarnombi::cli
{
namespace
{
// A function-local static is built on first use, so Registration objects in other files can add to
// it whatever order their statics are initialized in.
std::vector<Command>& registry()
{
    static std::vector<Command> commands;
    return commands;
}
} // namespace

Registration::Registration (Command command)
{
    registry().push_back (std::move (command));
}

const std::vector<Command>& getCommands()
{
    return registry();
}

bool hasOption (const juce::StringArray& args, const juce::String& option)
{
    return args.contains (option);
}

juce::String getOptionValue (const juce::StringArray& args, const juce::String& option,
                             const juce::String& defaultValue)
{
    // Only the first occurrence counts; when the option is the last argument it has no value and
    // the default is returned.
    const auto index = args.indexOf (option);
    if (index >= 0 && index + 1 < args.size())
        return args[index + 1];
    return defaultValue;
}

juce::StringArray getPositionalArguments (const juce::StringArray& args, const juce::StringArray& valueOptions)
{
    juce::StringArray positional;
    // A value option skips the word after it, and any other word starting with "--" is dropped as
    // a flag: "--in X dir --yes" gives just "dir".
    for (int i = 0; i < args.size(); ++i)
    {
        if (valueOptions.contains (args[i]))
            ++i;
        else if (!args[i].startsWith ("--"))
            positional.add (args[i]);
    }
    return positional;
}

int parseProgramNumber (const juce::String& text)
{
    const auto trimmed = text.trim();
    // The three-character limit refuses "0001" even though it means 1; signs and inner spaces fail
    // the digit check.
    if (trimmed.isEmpty() || trimmed.length() > 3 || !trimmed.containsOnly ("0123456789"))
        return -1;
    const int number = trimmed.getIntValue();
    return number >= 1 && number <= x38200_data::LibraryData::NumPrograms ? number - 1 : -1;
}

bool parseProgramList (const juce::String& text, std::vector<int>& numbers)
{
    std::set<int> found;
    for (const auto& item : juce::StringArray::fromTokens (text, ",", {}))
    {
        // "5-8" gives first 4 and last 7; "5" has no dash, so last equals first; "8-5" and "5-"
        // both fail.
        const auto first = parseProgramNumber (item.upToFirstOccurrenceOf ("-", false, false));
        const auto last =
            item.contains ("-") ? parseProgramNumber (item.fromFirstOccurrenceOf ("-", false, false)) : first;
        if (first < 0 || last < 0 || first > last)
            return false;
        // The set sorts and removes duplicates: "3,1-3" gives 0, 1, 2.
        for (int n = first; n <= last; ++n)
            found.insert (n);
    }
    numbers.assign (found.begin(), found.end());
    // False also when the text holds no items at all.
    return !numbers.empty();
}

juce::String programNumberError (const juce::String& commandName)
{
    return "tarnombi " + commandName + ": --program takes a number from 1 to " +
           juce::String (x38200_data::LibraryData::NumPrograms);
}

juce::String programListError (const juce::String& commandName)
{
    return "tarnombi " + commandName + ": --programs takes numbers and ranges from 1 to " +
           juce::String (x38200_data::LibraryData::NumPrograms) + ", like 1,5-8";
}

juce::String describeMissingFile (const juce::File& file)
{
    // A folder is checked first, since it also exists.
    if (file.isDirectory())
        return getLocalizedString ("FileErrorIsFolder");
    if (!file.exists())
        return getLocalizedString ("FileErrorDoesNotExist");
    return {};
}

juce::String describeReadFailure (const juce::File& file, int readCode)
{
    return describeReadFailure (file, x38200_file::getReadErrorString (readCode));
}

juce::String describeReadFailure (const juce::File& file, const juce::String& readerText)
{
    const auto missing = describeMissingFile (file);
    // The missing-file reason takes priority over the reader's text.
    return missing.isNotEmpty() ? missing : readerText;
}

int fail (const juce::String& message, int status)
{
    // endl flushes, so the message appears before the process exits.
    std::cerr << message.toStdString() << std::endl;
    return status;
}

void printLine (const juce::String& text)
{
    std::cout << text.toStdString() << '\n';
}

int replaceProgramInFile (const juce::String& commandName, const juce::File& file, const juce::String& fileName,
                          int number, const x38200_data::ProgramData& original, const x38200_data::ProgramData& program)
{
    file::MemoryBasedZipUncompressor archive (file);
    // An archive that does not unpack is reported with read error text 1 and status 3.
    if (archive.uncompress().failed())
        return fail ("tarnombi " + commandName + ": " + fileName + ": " + x38200_file::getReadErrorString (1), 3);
    // The entry name holds the number zero-padded to three digits, for example 7 gives "007".
    const auto entryName =
        x38200_file::ProgramDataFileHeader + juce::String::formatted ("%03d", number) + x38200_file::ProgramDataExt;
    const auto& old = archive.getUncompressedFileEntry (entryName);
    // The entry must exist and hold exactly the original program's bytes; on any mismatch the file
    // is left untouched and the status is 3.
    if (!archive.hasUncompressedFileEntry (entryName) ||
        old.getSize() != (size_t) x38200_data::ProgramData::RawDataSize ||
        std::memcmp (old.getData(), original.rawData.bytes, old.getSize()) != 0)
        return fail ("tarnombi " + commandName + ": " + fileName +
                         ": the program's entry is not where the librarian puts it",
                     3);

    file::MemoryBasedZipBuilder builder;
    // Entries are copied in their order, and each keeps its compression: compressed ones at the
    // writer's level, the rest stored with level 0.
    for (int i = 0; i < archive.getNumEntries(); ++i)
    {
        const auto* entry = archive.getEntry (i);
        const auto data =
            entry->filename == entryName
                ? juce::MemoryBlock (program.rawData.bytes, (size_t) x38200_data::ProgramData::RawDataSize)
                : archive.getUncompressedFileEntry (entry->filename);
        builder.addMemoryBlock (entry->filename, data,
                                entry->isCompressed ? x38200_file::ZipLibraryFileWriter::CompressionLevel : 0, {});
    }
    juce::MemoryOutputStream out;
    // The archive is built in memory first, so a failed build never reaches the file on disk.
    if (!builder.writeToStream (out) || file::replaceFileSafely (file, out.getMemoryBlock()) != file::SafeWriteOk)
        return fail ("tarnombi " + commandName + ": " + fileName + ": " + x38200_file::getWriteErrorString (1), 1);
    return 0;
}
} // namespace tarnombi::cli
