/*
 * Carries out the file operations behind the menu commands, each returning 0 on success or an
 * error code from the file readers and writers. Opening a library or importing an older editor's
 * file replaces the whole document. A loaded program goes through the undo manager as one
 * transaction. Preset imports go through the preset file manager and then rebuild the in-memory
 * preset library from every preset file it lists.
 */
#include "application/FileAccessProcessor.h"

#include "data/ApplicationUndoManager.h"
#include "data/DataCenter.h"
#include "data/DataEditStatus.h"
#include "data/LibraryDocument.h"
#include "data/UndoActions.h"
#include "file/LibraryFiles.h"
#include "file/PresetFileManager.h"
#include "file/TimbrixEditorLibraryDataImporter.h"

#if TARNOMBI_HAS_RESOURCES
#include "TarnOMBIResources.h"
#endif

namespace x38200_application
{
// Undo name of the transaction that loads one program file.
const juce::String FileAccessProcessor::LoadProgramTransactionName = "LoadProgram";

int FileAccessProcessor::executeFileOpen (const juce::File& file)
{
    // The file is read into a local library first, so a failed read leaves the document untouched.
    x38200_data::LibraryData library;
    if (const auto result = x38200_file::LibraryFileReader (library).readFromFile (file); result != 0)
        return result;
    // The document takes the new library and then records this file as its saved state.
    x38200_data::LibraryDocument::replace (library, {});
    x38200_data::LibraryDocument::markSaved (file);
    return 0;
}

int FileAccessProcessor::executeFileSave (const juce::File& file)
{
    const auto result = x38200_file::LibraryFileWriter (x38200_data::LibraryDocument::getLibrary()).writeToFile (file);
    // The saved state changes only on success, so a failed write keeps the document's earlier file
    // and status.
    if (result == 0)
        x38200_data::LibraryDocument::markSaved (file);
    return result;
}

int FileAccessProcessor::executeFileLoadProgram (const juce::File& file, int programNumber)
{
    x38200_data::ProgramData program;
    if (const auto result = x38200_file::ProgramFileReader (program).readFromFile (file); result != 0)
        return result;

    auto& undoManager = application::ApplicationUndoManager::instance();
    // A new transaction makes the load undo as one step, apart from any earlier edits.
    undoManager.beginNewTransaction (LoadProgramTransactionName);
    undoManager.perform (new x38200_action::SetProgramDataAction (programNumber, program));
    return 0;
}

int FileAccessProcessor::executeFileSaveProgram (const juce::File& file, int programNumber)
{
    const auto& program = x38200_data::DataCenter::instance().libraryData.getProgramData (programNumber);
    return x38200_file::ProgramFileWriter (program).writeToFile (file);
}

int FileAccessProcessor::executeImportPreset (const juce::File& file)
{
    if (!x38200_file::PresetFileManager::instance().importPresetFile (file))
        return x38200_file::ReadErrorFailedToImportPresetData;
    return executeReloadPresetFiles();
}

int FileAccessProcessor::executeReloadPresetFiles()
{
    auto& manager = x38200_file::PresetFileManager::instance();
    auto& presets = x38200_data::DataCenter::instance().presetLibrary;
    // The list is cleared first; a file that fails to read ends the loop, leaving only the presets
    // read before it and skipping the notifications below.
    presets.clear();

    for (int i = 0; i < manager.getNumPresetFiles(); ++i)
    {
        x38200_data::PresetData preset;
        if (const auto result = x38200_file::PresetFileReader (preset).readFromFile (manager.getPresetFile (i));
            result != 0)
            return result;
        presets.add (preset);
    }

    // After every file is read, preset listeners and the current program are told the data
    // changed.
    data::PresetDataChangeBroadcaster::instance().update();
    x38200_data::CurrentProgramData::instance().changedLibraryData();
    return 0;
}

int FileAccessProcessor::executeSaveLibraryAsPreset (const juce::File& file,
                                                     const x38200_data::PresetInformation& information)
{
    const auto& library = x38200_data::DataCenter::instance().libraryData;
    x38200_data::PresetData preset;
    preset.information = information;
    // Each of the preset's NumPrograms slots takes the library program with the same number.
    for (int i = 0; i < x38200_data::PresetData::NumPrograms; ++i)
    {
        auto& program = preset.getProgramData (i);
        program = library.getProgramData (i);
        // A preset carries the sounds, not the owner's notes about them.
        program.information.programmer.clear();
        program.information.comment.clear();
    }
    return x38200_file::PresetFileWriter (preset).writeToFile (file);
}

int FileAccessProcessor::executeImportTimbrixEditorFile (const juce::File& file)
{
    x38200_data::LibraryData library;
    if (const auto result = x38200_file::TimbrixEditorLibraryDataImporter (library).readFromFile (file); result != 0)
        return result;
    // An older editor's file is not ours to save over: the library matches no file.
    x38200_data::LibraryDocument::replace (library, {});
    x38200_data::LibraryDocument::markSaved ({});
    return 0;
}

//==============================================================================
void initializePresetData()
{
    // The factory preset is installed only when no preset files exist, so it never joins presets
    // that are already there.
    auto& manager = x38200_file::PresetFileManager::instance();
    if (manager.getNumPresetFiles() > 0)
        return;
#if TARNOMBI_HAS_RESOURCES
    // Only builds with resources carry the factory preset; without them nothing is imported.
    const juce::MemoryBlock factoryPreset (TarnOMBIResources::FactoryPreset_topreset,
                                           (size_t) TarnOMBIResources::FactoryPreset_topresetSize);
    manager.importPresetFileData (factoryPreset);
#endif
}
} // namespace x38200_application
