#pragma once

#include "data/ProgramData.h"

#include <juce_core/juce_core.h>

#include <functional>

namespace x38200_application
{
// The file commands as the user meets them: the file dialog, the work of FileAccessProcessor,
// and the error box when it fails. Every operation returns true when it completed. The dialogs
// start in the folder the user last chose a file in, and remember the folder chosen.
class FileDialogProcessor
{
public:
    virtual ~FileDialogProcessor() = default;

    // The save prompt first; then the open dialog.
    // The file dialog starts in the folder when one is given (Open Backup...: the Backups folder).
    bool executeFileOpen (const juce::File& startFolder = {});
    // Save As when the library has no file yet.
    bool executeFileSave();
    bool executeFileSaveAs();
    bool executeFileLoadProgram();
    bool executeFileSaveProgram();
    // No save prompt: the import replaces an edited library.
    bool executeImportTimbrixEditorFile();
    // The save dialog, then the preset information editor; cancelled dialogs count as done.
    bool executeFileSaveLibraryAsPreset();

    // Writes the selected programs as program dumps (.syx) or, for one program, as a program
    // file (.toprog), by the extension chosen; without one, .syx. The dialog offers the first
    // program's name. False when nothing was written.
    bool executeExportSelectedPrograms();
    // The name the export dialog offers: the program's name, or "Program N" for a blank one,
    // with no character that a file name cannot hold.
    static juce::String makeExportFileName (const x38200_data::ProgramData& program, int programNumber,
                                            bool severalPrograms);

    // The first selected program, or -1.
    static int getSelectedProgramNumber();

    // The file that a save writes for the name the user chose: the extension is added when the
    // name does not already end in it (in any case), so "Bank" and "Bank.txt" give "Bank.tolib"
    // and "Bank.TOLIB" stays as it is.
    static juce::File withForcedExtension (const juce::File& chosen, const juce::String& extension);
    // The dialog's pattern for an extension, in both cases: "*.tolib;*.TOLIB".
    static juce::String makePattern (const juce::String& extension);

    // The save dialog with the extension forced; a forced name that names another existing
    // file is replaced only when the user says so. An empty file when nothing is to be written.
    // It starts in the folder last used with the name in the name box; without a name, the
    // library's own name with the extension ("Live Set.topreset", "Untitled.tolib").
    static juce::File chooseFileToSave (const juce::String& titleKey, const juce::String& extension,
                                        const juce::String& name = {});

    // Where the file dialogs start: the folder last used (kept in the preferences) while it
    // exists, else the folder of the library's file, else the home folder.
    static juce::File getStartFolder();
    // Keeps the folder of a file the user chose in a dialog as the folder last used.
    static void rememberFolder (const juce::File& chosen);
    // The library's own name: its file's name without the extension, or "Untitled".
    static juce::String getLibraryName();
};
} // namespace x38200_application
