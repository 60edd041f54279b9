#include "CliCommand.h"

#include "common/CrashReport.h"
#include "common/CurrentLanguageModel.h"
#include "common/LanguageChoice.h"
#include "midi/JackLibrary.h"

#include <iostream>

namespace
{
const char* const toolName = "tarnombi";

// One item of the help: the name, then its description from a column of its own, wrapped to the
// width of a terminal with its later lines under its first. A name that leaves less than two
// spaces before the column has the description start on the next line.
void printHelpItem (const juce::String& name, const juce::String& description)
{
    constexpr int nameColumn = 2;
    constexpr int textColumn = 43;
    constexpr int width = 80;
    auto line = juce::String::repeatedString (" ", nameColumn) + name;
    if (line.length() > textColumn - 2)
    {
        std::cout << line.toStdString() << '\n';
        line = {};
    }
    line = line.paddedRight (' ', textColumn);
    bool lineHasText = false;
    juce::StringArray words;
    words.addTokens (description, " ", {});
    words.removeEmptyStrings();
    for (const auto& word : words)
    {
        if (lineHasText && line.length() + 1 + word.length() > width)
        {
            std::cout << line.toStdString() << '\n';
            line = juce::String::repeatedString (" ", textColumn);
            lineHasText = false;
        }
        line << (lineHasText ? " " : "") << word;
        lineHasText = true;
    }
    std::cout << line.trimEnd().toStdString() << '\n';
}

void printHelp()
{
    std::cout << "Usage: " << toolName << " COMMAND [ARGUMENTS]\n"
              << "The command-line tool of the TarnOMBI Sound Librarian.\n\n"
              << "Commands:\n";
    for (const auto& command : tarnombi::cli::getCommands())
        printHelpItem (command.usage, command.summary);
    std::cout << "\nOptions:\n";
    printHelpItem ("--lang en|ja",
                   "print messages in English or Japanese (default: from LANGUAGE, LC_ALL, LC_MESSAGES, LANG)");
    printHelpItem ("--verbose", "show the JACK library's own messages too, not only one line of what went wrong");
    printHelpItem ("--help", "show this help");
    printHelpItem ("--version", "show the version");
}

// Takes a global option without a value ("--verbose") out of the arguments, wherever it stands.
bool takeFlag (juce::StringArray& args, const juce::String& flag)
{
    const bool given = args.contains (flag);
    args.removeString (flag);
    return given;
}
} // namespace

int main (int argc, char** argv)
{
    tarnombi::installCrashReport (toolName);
    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (juce::CharPointer_UTF8 (argv[i]));

    // The global option "--lang en|ja" (anywhere on the line) overrides the environment's language.
    juce::String language;
    bool languageGiven = false;
    for (int i = 0; i < args.size();)
    {
        if (args[i] == "--lang" || args[i].startsWith ("--lang="))
        {
            const auto separate = args[i] == "--lang";
            if (separate && i + 1 >= args.size())
                return tarnombi::cli::fail (juce::String (toolName) + ": --lang needs en or ja", 2);
            language = separate ? args[i + 1] : args[i].fromFirstOccurrenceOf ("=", false, false);
            args.removeRange (i, separate ? 2 : 1);
            languageGiven = true;
        }
        else
        {
            ++i;
        }
    }
    if (languageGiven && language != "en" && language != "ja")
        return tarnombi::cli::fail (juce::String (toolName) + ": --lang takes en or ja, not \"" + language + "\"", 2);

    // The JACK library's own messages would bury the line that says what went wrong.
    midi::JackLibrary::setLibraryMessages (takeFlag (args, "--verbose") ? midi::JackLibrary::LibraryMessages::all
                                                                        : midi::JackLibrary::LibraryMessages::none);

    x38200_application::setLanguage();
    if (languageGiven)
        x38200_application::CurrentLanguageModel::instance().setLanguage (
            language == "ja" ? x38200_application::CurrentLanguageModel::Japanese
                             : x38200_application::CurrentLanguageModel::English);

    if (args.isEmpty() || args[0] == "--help" || args[0] == "-h" || args[0] == "help")
    {
        printHelp();
        return args.isEmpty() ? 2 : 0;
    }

    if (args[0] == "--version")
    {
        std::cout << toolName << ' ' << JUCE_APPLICATION_VERSION_STRING << '\n';
        return 0;
    }

    for (const auto& command : tarnombi::cli::getCommands())
    {
        if (command.name == args[0])
        {
            juce::ScopedJuceInitialiser_GUI juce;
            args.remove (0);
            return command.run (args);
        }
    }

    std::cerr << toolName << ": unknown command \"" << args[0] << "\" (try --help)\n";
    return 2;
}
