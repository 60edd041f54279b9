/*
 * Holds the entry points that swap in a whole library and record its file and edited state. It
 * reads and writes only shared singletons: the data center's library, the undo manager, the edit
 * status and the last saved file. replace either performs one undoable action or writes the
 * library directly and informs each listener in turn. startNew chains replace and markSaved, so a
 * new library ends up unedited and tied to no file.
 */
#include "data/LibraryDocument.h"

#include "data/ApplicationUndoManager.h"
#include "data/DataCenter.h"
#include "data/DataEditStatus.h"
#include "data/UndoActions.h"

namespace x38200_data
{
const LibraryData& LibraryDocument::getLibrary()
{
    return DataCenter::instance().libraryData;
}

bool LibraryDocument::isEdited()
{
    return application::DataEditStatus::instance().isEdited();
}

juce::File LibraryDocument::getFile()
{
    return application::LastSavedFileStatus::instance().getSavedFile();
}

void LibraryDocument::replace (const LibraryData& library, const juce::String& transactionName)
{
    auto& undoManager = application::ApplicationUndoManager::instance();
    if (transactionName.isNotEmpty())
    {
        // The undo manager's change message tells the views and the current program.
        undoManager.beginNewTransaction (transactionName);
        // The transaction path returns here; the edit status and broadcasts below run only for a
        // replacement that starts a new history.
        undoManager.perform (new x38200_action::SetLibraryDataAction (library));
        return;
    }

    // The library is written before the broadcast and the current-program update, so listeners
    // recomputing from the data center see the new content.
    DataCenter::instance().libraryData = library;
    // Old steps refer to the replaced library, so the history is emptied.
    undoManager.clearUndoHistory();
    application::DataEditStatus::instance().edited();
    data::DataChangeBroadcaster::instance().update();
    CurrentProgramData::instance().changedLibraryData();
}

void LibraryDocument::markSaved (const juce::File& file)
{
    application::LastSavedFileStatus::instance().setSavedFile (file);
    // Saving clears the edited flag; it does not touch the undo history.
    application::DataEditStatus::instance().clearEdited();
}

void LibraryDocument::startNew()
{
    LibraryData library;
    library.initialize();
    // replace marks the library edited; the following markSaved clears that, so New leaves it
    // unedited with no file.
    replace (library, {});
    markSaved ({});
}
} // namespace x38200_data
