/*
 * Handles files dropped on the window: chooseDroppedFile takes the first library or program file
 * among them, and handleDrop sends a library to droppedLibraryFile (save prompt, then open) and a
 * program to droppedProgramFile (load into the single selected program). Read errors are shown in
 * the error box, and handleDropLater moves the whole handling to a later turn of the message loop.
 */
#include "application/FileDropProcessor.h"

#include "application/FileAccessProcessor.h"
#include "application/FileDiscardChecker.h"
#include "application/FileErrorDialogs.h"
#include "data/SelectedProgramStatus.h"
#include "file/LibraryFiles.h"
#include "ui/dialogs/ModalDialogState.h"

#include <juce_events/juce_events.h>

namespace x38200_application
{
void FileDropProcessor::droppedLibraryFile (const juce::File& file)
{
    // A non-zero answer from the save prompt means the current library stays, so the drop is
    // dropped.
    if (application::FileDiscardChecker().execute() != 0)
        return;
    if (const auto result = FileAccessProcessor().executeFileOpen (file); result != 0)
        showFileReadErrorDialog (result);
}

void FileDropProcessor::droppedProgramFile (const juce::File& file)
{
    const auto& selection = ui::SelectedProgramStatus::instance();
    // No selection or several selected programs give no slot to load into; the drop is ignored
    // without a message.
    if (selection.getNumSelectedItems() != 1)
        return;
    if (const auto result = FileAccessProcessor().executeFileLoadProgram (file, selection.getSelectedProgramNumber (0));
        result != 0)
        showFileReadErrorDialog (result);
}

FileDropProcessor::Choice FileDropProcessor::chooseDroppedFile (const juce::StringArray& files)
{
    // The list order decides: a program file before a library file is taken, and the library file
    // after it is not.
    for (const auto& path : files)
    {
        const juce::File file (path);
        const auto name = file.getFileName();
        if (name.endsWithIgnoreCase (x38200_file::LibraryFileExtension))
            return { DropKind::library, file };
        if (name.endsWithIgnoreCase (x38200_file::ProgramFileExtension))
            return { DropKind::program, file };
    }
    // No matching file gives the none kind with an empty file, which handleDrop ignores.
    return {};
}

void FileDropProcessor::handleDrop (const juce::StringArray& files)
{
    if (ui::modalDialogShowing())
        return;

    const auto choice = chooseDroppedFile (files);
    if (choice.kind == DropKind::library)
        FileDropProcessor().droppedLibraryFile (choice.file);
    else if (choice.kind == DropKind::program)
        FileDropProcessor().droppedProgramFile (choice.file);
}

void FileDropProcessor::handleDropLater (const juce::StringArray& files)
{
    // The check is made again in handleDrop, since a dialog may open before the deferred call
    // runs.
    if (ui::modalDialogShowing())
        return;
    // The lambda holds its own copy of the list, so the caller's array may go away before the call
    // runs.
    juce::MessageManager::callAsync ([files] { handleDrop (files); });
}
} // namespace x38200_application
