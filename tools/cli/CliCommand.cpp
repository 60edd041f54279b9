#include "CliCommand.h"

#include "common/CPXRResource.h"
#include "data/ProgramData.h"
#include "file/LibraryFiles.h"

#include <iostream>
#include <set>

namespace tarnombi::cli
{
namespace
{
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
    const auto index = args.indexOf (option);
    if (index >= 0 && index + 1 < args.size())
        return args[index + 1];
    return defaultValue;
}

juce::StringArray getPositionalArguments (const juce::StringArray& args, const juce::StringArray& valueOptions)
{
    juce::StringArray positional;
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
        const auto first = parseProgramNumber (item.upToFirstOccurrenceOf ("-", false, false));
        const auto last =
            item.contains ("-") ? parseProgramNumber (item.fromFirstOccurrenceOf ("-", false, false)) : first;
        if (first < 0 || last < 0 || first > last)
            return false;
        for (int n = first; n <= last; ++n)
            found.insert (n);
    }
    numbers.assign (found.begin(), found.end());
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
    return missing.isNotEmpty() ? missing : readerText;
}

int fail (const juce::String& message, int status)
{
    std::cerr << message.toStdString() << std::endl;
    return status;
}

void printLine (const juce::String& text)
{
    std::cout << text.toStdString() << '\n';
}
} // namespace tarnombi::cli
