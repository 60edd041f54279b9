/*
 * Opens a file named on the command line. The line is split into tokens, options are skipped, and
 * the first token whose extension names a library, program or preset file is opened; later file
 * tokens are ignored. Library and program opens tell the startup process that a file was opened,
 * which turns off its automatic receive. Nonzero read results show an error dialog. Nothing is
 * opened while a modal dialog is showing.
 */
#include "application/CommandLineProcessor.h"

#include "application/ApplicationStartupProcess.h"
#include "application/FileAccessProcessor.h"
#include "application/FileDiscardChecker.h"
#include "application/FileErrorDialogs.h"
#include "data/DataEditStatus.h"
#include "data/SelectedProgramStatus.h"
#include "file/LibraryFiles.h"
#include "ui/dialogs/ModalDialogState.h"

namespace x38200_application
{
namespace
{
const juce::String& libraryExtension = x38200_file::LibraryFileExtension;
const juce::String& programExtension = x38200_file::ProgramFileExtension;
const juce::String& presetExtension = x38200_file::PresetFileExtension;
} // namespace

juce::StringArray CommandLineProcessor::tokenize (const juce::String& commandLine)
{
    juce::StringArray tokens;
    juce::String current;
    bool inQuote = false;

    // Spaces outside quotes end a token, and a quote starts a token that ends at the next quote;
    // for example a "b c" gives a and b c. Adjacent spaces, or a space right after a closing
    // quote, add empty tokens.
    for (auto p = commandLine.getCharPointer(); !p.isEmpty(); ++p)
    {
        const auto c = *p;
        if (!inQuote && c == '"')
        {
            inQuote = true;
        }
        else if (!inQuote && c == ' ')
        {
            tokens.add (current);
            current.clear();
        }
        else if (inQuote && c == '"')
        {
            tokens.add (current);
            current.clear();
            inQuote = false;
        }
        else
        {
            current += juce::String::charToString (c);
        }
    }

    // Trailing text is added here, including the text of a quote that was never closed.
    if (current.isNotEmpty())
        tokens.add (current);
    return tokens;
}

void CommandLineProcessor::parseCommandLine (const juce::String& commandLine)
{
    if (ui::modalDialogShowing())
        return;

    const auto tokens = tokenize (commandLine);
    for (int i = 0; i < tokens.size(); ++i)
    {
        const auto& token = tokens[i];
        // A -NS option and the token after it are skipped as a pair.
        if (token.startsWith ("-NS"))
        {
            ++i; // a platform option and its value
            continue;
        }
        if (token.startsWith ("-"))
            continue;

        // A relative token resolves against the working directory; an absolute path is used as it
        // stands.
        const juce::File file (juce::File::getCurrentWorkingDirectory().getChildFile (token));
        const auto extension = file.getFileExtension();
        if (extension.equalsIgnoreCase (libraryExtension))
        {
            openLibraryFile (file);
            return;
        }
        if (extension.equalsIgnoreCase (programExtension))
        {
            openProgramFile (file);
            return;
        }
        if (extension.equalsIgnoreCase (presetExtension))
        {
            openPresetFile (file);
            return;
        }
    }
}

void CommandLineProcessor::openLibraryFile (const juce::File& file)
{
    // Marked before the discard check, so even a cancelled open keeps the automatic receive from
    // running.
    startupProcess.openedFile();
    // A nonzero result from the discard check stops the open.
    if (application::FileDiscardChecker().execute() != 0)
        return;
    if (const auto result = FileAccessProcessor().executeFileOpen (file); result != 0)
        showFileReadErrorDialog (result);
}

void CommandLineProcessor::openProgramFile (const juce::File& file)
{
    startupProcess.openedFile();
    const auto& selection = ui::SelectedProgramStatus::instance();
    // Without a selection the program file is ignored; otherwise it replaces the first selected
    // program.
    if (selection.getNumSelectedItems() == 0)
        return;
    if (const auto result = FileAccessProcessor().executeFileLoadProgram (file, selection.getSelectedProgramNumber (0));
        result != 0)
        showFileReadErrorDialog (result);
}

void CommandLineProcessor::openPresetFile (const juce::File& file)
{
    // A preset file does not count as an opened file, so the automatic receive still runs.
    if (const auto result = FileAccessProcessor().executeImportPreset (file); result != 0)
        showFileReadErrorDialog (result);
}
} // namespace x38200_application
