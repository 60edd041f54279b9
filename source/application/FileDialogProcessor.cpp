/*
 * Carries out the file commands the user starts from menus: each one returns early while a modal
 * dialog is up, asks FileChooserService for a file starting at getStartFolder, stores the chosen
 * file's folder through rememberFolder, and hands the file to FileAccessProcessor or a file
 * writer. getStartFolder and rememberFolder share the PreferencesLastSavedFolder preference, so
 * every chosen file moves where the next dialog starts. Save commands go through chooseFileToSave,
 * which forces the extension and asks again when the forced name hits another existing file. A
 * non-zero result code from the work is shown with the read or the write error dialog, and the
 * command then returns false.
 */
#include "application/FileDialogProcessor.h"

#include "application/PresetAndPreferencesCommands.h"

#include "application/FileAccessProcessor.h"
#include "application/FileChooserService.h"
#include "application/FileDiscardChecker.h"
#include "application/FileErrorDialogs.h"
#include "common/CPXRResource.h"
#include "common/PreferencesData.h"
#include "data/DataCenter.h"
#include "data/DataEditStatus.h"
#include "data/SelectedProgramStatus.h"
#include "file/LibraryFiles.h"
#include "midi/SysExFile.h"
#include "ui/dialogs/AlertDialog.h"
#include "ui/dialogs/ModalDialogState.h"

namespace x38200_application
{
int FileDialogProcessor::getSelectedProgramNumber()
{
    const auto& selection = ui::SelectedProgramStatus::instance();
    // Only the first selected item counts, even when several programs are selected; with none
    // selected the commands that use this return before any dialog opens.
    return selection.getNumSelectedItems() > 0 ? selection.getSelectedProgramNumber (0) : -1;
}

juce::File FileDialogProcessor::withForcedExtension (const juce::File& chosen, const juce::String& extension)
{
    // The check ignores case, so a name already ending in the extension in capitals is kept as
    // typed.
    if (chosen.getFileName().endsWithIgnoreCase (extension))
        return chosen;
    // Only the last extension is replaced: with an extension of ".tolib", "Bank.tolib.txt" gives
    // "Bank.tolib" without extension and so "Bank.tolib.tolib", and "Bank" gives "Bank.tolib".
    return chosen.getParentDirectory().getChildFile (chosen.getFileNameWithoutExtension() + extension);
}

juce::String FileDialogProcessor::makePattern (const juce::String& extension)
{
    const auto lower = "*" + extension.toLowerCase();
    const auto upper = "*" + extension.toUpperCase();
    // Lower and upper case are equal only when the extension has no cased letter; then one pattern
    // is returned instead of the same one twice.
    return lower == upper ? lower : lower + ";" + upper;
}

juce::File FileDialogProcessor::getStartFolder()
{
    // The stored value defaults to empty; a relative path, an empty one or a folder deleted since
    // it was stored falls through to the next choice.
    const auto stored = x38200_preferences::PreferencesData::instance().getStringValue (
        x38200_preferences::PreferencesLastSavedFolder, {});
    if (juce::File::isAbsolutePath (stored) && juce::File (stored).isDirectory())
        return juce::File (stored);
    const auto& status = application::LastSavedFileStatus::instance();
    // The library's file may have been moved or deleted; its folder is used only while it still
    // exists.
    if (status.hasSavedFile() && status.getSavedFile().getParentDirectory().isDirectory())
        return status.getSavedFile().getParentDirectory();
    return juce::File::getSpecialLocation (juce::File::userHomeDirectory);
}

void FileDialogProcessor::rememberFolder (const juce::File& chosen)
{
    // A cancelled dialog gives the empty file; returning keeps the folder stored before.
    if (chosen == juce::File())
        return;
    // The parent folder is stored, not the file, so the next dialog starts beside it.
    x38200_preferences::PreferencesData::instance().setValue (x38200_preferences::PreferencesLastSavedFolder,
                                                              chosen.getParentDirectory().getFullPathName());
}

juce::String FileDialogProcessor::getLibraryName()
{
    const auto& status = application::LastSavedFileStatus::instance();
    // With no saved file, the localized untitled name is returned.
    return status.hasSavedFile() ? status.getSavedFile().getFileNameWithoutExtension()
                                 : getLocalizedString ("CommonUntitledFileName");
}

juce::File FileDialogProcessor::chooseFileToSave (const juce::String& titleKey, const juce::String& extension,
                                                  const juce::String& name)
{
    // The name box gets the given name, or else the library's name with the extension, such as
    // "Untitled" plus ".tolib".
    const auto chosen = FileChooserService::get().chooseFileToSaveIn (
        getStartFolder(), getLocalizedString (titleKey), makePattern (extension),
        name.isNotEmpty() ? name : getLibraryName() + extension);
    if (chosen == juce::File())
        return {};
    // The folder is stored before the extension is forced; the forced file has the same parent, so
    // it makes no difference which one is passed.
    rememberFolder (chosen);

    const auto file = withForcedExtension (chosen, extension);
    // The dialog asked about the name as typed; a different file that exists is asked about here.
    if (file != chosen && file.exists())
    {
        const auto message = getLocalizedString ("FileReplaceConfirmMessage").replace ("%s", file.getFileName());
        // Answering no returns the empty file, which callers treat the same as a cancelled dialog.
        if (!AlertDialog::showYesNoDialog (getLocalizedString ("FileReplaceConfirmTitle"), message,
                                           juce::AlertWindow::WarningIcon))
            return {};
    }
    return file;
}

bool FileDialogProcessor::executeFileOpen (const juce::File& startFolder)
{
    // The save prompt comes first: any non-zero answer (Cancel or a failed save) stops the open
    // before the dialog shows.
    if (application::FileDiscardChecker().execute() != 0)
        return false;
    if (ui::modalDialogShowing())
        return false;

    const auto title = getLocalizedString ("FileOpenLibraryTitle");
    const auto pattern = makePattern (x38200_file::LibraryFileExtension);
    // A folder of its own (the backups) is not the user's: it is not remembered.
    const bool ownFolder = startFolder != juce::File();
    const auto file =
        FileChooserService::get().chooseFileToOpenIn (ownFolder ? startFolder : getStartFolder(), title, pattern);
    if (file == juce::File())
        return false;
    if (!ownFolder)
        rememberFolder (file);

    // A failed read leaves the library as it was, so only the error box is needed here.
    if (const auto result = FileAccessProcessor().executeFileOpen (file); result != 0)
    {
        showFileReadErrorDialog (result);
        return false;
    }
    return true;
}

bool FileDialogProcessor::executeFileSave()
{
    const auto& status = application::LastSavedFileStatus::instance();
    // A library never saved has no file to write to, so the Save As dialog asks for one.
    if (!status.hasSavedFile())
        return executeFileSaveAs();

    // The last saved file is written again without a dialog and without forcing its extension.
    if (const auto result = FileAccessProcessor().executeFileSave (status.getSavedFile()); result != 0)
    {
        showFileWriteErrorDialog (result);
        return false;
    }
    return true;
}

bool FileDialogProcessor::executeFileSaveAs()
{
    if (ui::modalDialogShowing())
        return false;

    // The dialog offers the library's own name with the library extension.
    const auto file = chooseFileToSave ("FileSaveLibraryTitle", x38200_file::LibraryFileExtension);
    if (file == juce::File())
        return false;

    if (const auto result = FileAccessProcessor().executeFileSave (file); result != 0)
    {
        showFileWriteErrorDialog (result);
        return false;
    }
    return true;
}

bool FileDialogProcessor::executeFileLoadProgram()
{
    if (ui::modalDialogShowing())
        return false;
    const auto programNumber = getSelectedProgramNumber();
    // Without a selected program there is no slot to load into, so no dialog opens.
    if (programNumber < 0)
        return false;

    const auto file = FileChooserService::get().chooseFileToOpenIn (
        getStartFolder(), getLocalizedString ("FileLoadProgramTitle"), makePattern (x38200_file::ProgramFileExtension));
    if (file == juce::File())
        return false;
    rememberFolder (file);

    // The program from the file replaces the one at the selected number.
    if (const auto result = FileAccessProcessor().executeFileLoadProgram (file, programNumber); result != 0)
    {
        showFileReadErrorDialog (result);
        return false;
    }
    return true;
}

bool FileDialogProcessor::executeFileSaveProgram()
{
    if (ui::modalDialogShowing())
        return false;
    const auto programNumber = getSelectedProgramNumber();
    if (programNumber < 0)
        return false;

    const auto& library = x38200_data::DataCenter::instance().libraryData;
    const auto file =
        chooseFileToSave ("FileSaveProgramTitle", x38200_file::ProgramFileExtension,
                          makeExportFileName (library.getProgramData (programNumber), programNumber, false));
    if (file == juce::File())
        return false;

    if (const auto result = FileAccessProcessor().executeFileSaveProgram (file, programNumber); result != 0)
    {
        showFileWriteErrorDialog (result);
        return false;
    }
    return true;
}

juce::String FileDialogProcessor::makeExportFileName (const x38200_data::ProgramData& program, int programNumber,
                                                      bool severalPrograms)
{
    // Spaces at the ends are trimmed before characters a file name cannot hold are removed.
    auto name = juce::File::createLegalFileName (program.getProgramName().trim());
    // A name that ends up empty, or that starts with a dot, is replaced by a one-based number:
    // program 0 gives "Program 1".
    if (name.isEmpty() || name.startsWithChar ('.'))
        name = "Program " + juce::String (programNumber + 1);
    return name +
           (severalPrograms ? juce::String (x38200_midi::SysExFile::Extension) : x38200_file::ProgramFileExtension);
}

bool FileDialogProcessor::executeExportSelectedPrograms()
{
    if (ui::modalDialogShowing())
        return false;
    const auto numbers = ui::SelectedProgramStatus::instance().getSelectedProgramNumbers();
    // Nothing selected means nothing to export, so no dialog opens.
    if (numbers.empty())
        return false;

    const auto& library = x38200_data::DataCenter::instance().libraryData;
    const auto title = getLocalizedString ("FileExportProgramsTitle");
    const juce::String syx = x38200_midi::SysExFile::Extension;
    // Both kinds are offered; the extension the user types decides which one is written.
    const auto pattern = makePattern (syx) + ";" + makePattern (x38200_file::ProgramFileExtension);
    const auto chosen = FileChooserService::get().chooseFileToSaveIn (
        getStartFolder(), title, pattern,
        makeExportFileName (library.getProgramData (numbers[0]), numbers[0], numbers.size() > 1));
    if (chosen == juce::File())
        return false;
    rememberFolder (chosen);

    const bool asProgramFile = chosen.hasFileExtension (x38200_file::ProgramFileExtension);
    // A program file holds one program, so several selected with that extension are refused with a
    // message giving their count.
    if (asProgramFile && numbers.size() > 1)
    {
        AlertDialog::showMessageBox (
            title,
            getLocalizedString ("ExportProgramFileHoldsOne").replace ("%1", juce::String ((int) numbers.size())));
        return false;
    }
    // Any name not ending in the program extension is written as a dump, with .syx added unless it
    // is already there.
    const auto file = asProgramFile ? chosen : withForcedExtension (chosen, syx);
    // The dialog asked about the name as typed; a different file that exists is asked about here.
    if (file != chosen && file.exists())
    {
        const auto message = getLocalizedString ("FileReplaceConfirmMessage").replace ("%s", file.getFileName());
        if (!AlertDialog::showYesNoDialog (getLocalizedString ("FileReplaceConfirmTitle"), message,
                                           juce::AlertWindow::WarningIcon))
            return false;
    }

    if (asProgramFile)
    {
        // Only the first selected program is written, which the check above makes the only one.
        if (const auto result = x38200_file::ProgramFileWriter (library.getProgramData (numbers[0])).writeToFile (file);
            result != 0)
        {
            showFileWriteErrorDialog (result);
            return false;
        }
        return true;
    }
    juce::String error;
    // The dump writer reports by a flag and an error text rather than a code, so its own message
    // box shows the file name and the text.
    if (!x38200_midi::SysExFile::writeProgramsFile (file, library, numbers, error))
    {
        AlertDialog::showMessageBox (
            title, getLocalizedString ("ExportProgramsFailed").replace ("%1", file.getFileName()) + "\n" + error);
        return false;
    }
    return true;
}

bool FileDialogProcessor::executeImportTimbrixEditorFile()
{
    if (ui::modalDialogShowing())
        return false;

    const auto chosen =
        FileChooserService::get().chooseFileToOpenIn (getStartFolder(), getLocalizedString ("FileImportTeTitle"),
                                                      makePattern (x38200_file::TimbrixEditorFileExtension));
    if (chosen == juce::File())
        return false;
    rememberFolder (chosen);

    // The chosen file is read as it is named: "old.x38200_all" is that file, not "old.X38200_all".
    const auto file = withForcedExtension (chosen, x38200_file::TimbrixEditorFileExtension);
    // The forced name is read; a name already ending in the extension in any case is kept
    // unchanged.
    if (const auto result = FileAccessProcessor().executeImportTimbrixEditorFile (file); result != 0)
    {
        showFileReadErrorDialog (result);
        return false;
    }
    return true;
}

bool FileDialogProcessor::executeFileSaveLibraryAsPreset()
{
    // The preset save with its dialogs lives in the preset commands; this member passes the call
    // on.
    return x38200_application::executeFileSaveLibraryAsPreset();
}
} // namespace x38200_application
