#pragma once

#include "data/ProgramData.h"

#include <juce_core/juce_core.h>

namespace x38200_data
{
// The library being edited, as one document: the live library, its undo history with the point
// that matches the file, whether it is edited, and that file. Everything that puts another
// library in its place (New, Open, Import, a receive, a library handed over or dropped) goes
// through here, so that the views, the current program, the title and the history all hear of it
// the same way. The state itself stays in the shared objects that the rest of the librarian reads
// (the data center, the edit status, the saved file, the undo manager).
class LibraryDocument
{
public:
    static const LibraryData& getLibrary();
    static bool isEdited();
    // The file the library was opened from or last saved to; none after New and Import.
    static juce::File getFile();

    // Puts the library in place of the current one. With a transaction name the replacement is one
    // undoable step of the history; without one it starts a new history, and the library counts as
    // edited until markSaved says which file it matches.
    static void replace (const LibraryData& library, const juce::String& transactionName);

    // The library now matches this file (none: it matches no file but is not edited, as after New).
    static void markSaved (const juce::File& file);

    // A fresh library of init programs, matching no file, with a new history.
    static void startNew();
};
} // namespace x38200_data
