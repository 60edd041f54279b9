#pragma once

#include "data/ProgramData.h"

#include <juce_events/juce_events.h>

#include <functional>
#include <vector>

namespace tarnombi::cli
{
// One subcommand of the command-line tool. Each lives in its own file and registers
// itself with a static Registration object:
//   static Registration info { { "info", "info FILE [--tsv]", "show what a file holds", runInfo } };
struct Command
{
    juce::String name;
    juce::String usage;
    juce::String summary;
    // Gets the arguments after the subcommand's name; returns the exit status.
    std::function<int (const juce::StringArray& args)> run;
};

struct Registration
{
    explicit Registration (Command command);
};

const std::vector<Command>& getCommands();

// Small helpers shared by the subcommands.
bool hasOption (const juce::StringArray& args, const juce::String& option);
// The value after "--name", or the default when the option is absent.
juce::String getOptionValue (const juce::StringArray& args, const juce::String& option,
                             const juce::String& defaultValue = {});
// The arguments that are neither options nor option values. Options that take a value
// are named in valueOptions.
juce::StringArray getPositionalArguments (const juce::StringArray& args, const juce::StringArray& valueOptions);
// Program numbers as the user types them (1 to 300); the results count from 0.
// "--program N": the number, or -1 when the text is not a number from 1 to 300.
int parseProgramNumber (const juce::String& text);
// "1,5-8" -> 0, 4, 5, 6, 7 (ascending, each once). False when the list holds anything but
// numbers and ranges from 1 to 300.
bool parseProgramList (const juce::String& text, std::vector<int>& numbers);
// The error texts of the two, for the command named.
juce::String programNumberError (const juce::String& commandName);
juce::String programListError (const juce::String& commandName);

// Why a file named on the command line cannot be read at all, in the chosen language: it does not
// exist, or it is a folder. Empty when there is a file to read.
juce::String describeMissingFile (const juce::File& file);
// The text of a read that failed with the code given (or with the reader's own text): why there
// is no file to read, or else the reader's text.
juce::String describeReadFailure (const juce::File& file, int readCode);
juce::String describeReadFailure (const juce::File& file, const juce::String& readerText);

// Writes a line to standard error and returns the exit status given.
int fail (const juce::String& message, int status = 1);

// Writes a program back into the library, preset or program file it was read from: every entry
// again in its order with its content, the program's own entry with the new bytes. `original` is
// what that entry must hold now. The exit status: 0; 3 when the file is not as it was read; 1 when
// it could not be written (the file is left as it was).
int replaceProgramInFile (const juce::String& commandName, const juce::File& file, const juce::String& fileName,
                          int number, const x38200_data::ProgramData& original,
                          const x38200_data::ProgramData& program);
void printLine (const juce::String& text);
} // namespace tarnombi::cli
