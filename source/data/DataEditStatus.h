#pragma once

#include "common/Notifier.h"

#include <juce_events/juce_events.h>

namespace application
{
class DataEditStatusListener
{
public:
    virtual ~DataEditStatusListener() = default;
    virtual void dataEditStatusChanged (const bool& edited) = 0;
};

// Whether the library differs from what was opened, imported, saved or made new. The
// edits move along the undo history; the point of the history that matches the file is
// kept, and the library counts as edited exactly when the history stands elsewhere (so an
// undo or redo across a save sets the flag, and coming back to the saved point clears it).
// Changes reach the listeners on a later turn of the message loop, with the value
// current at delivery.
class DataEditStatus : public Notifier<DataEditStatus, &DataEditStatusListener::dataEditStatusChanged>
{
public:
    // A point of the undo history: each edit action gets its own when it is made; 0 is the
    // start of the history.
    using HistoryPoint = juce::uint64;

    bool isEdited() const noexcept { return editedFlag; }
    // The library differs from the file whatever the history does (an edit outside it).
    void edited();
    // The library now matches the file: the current point of the history is the saved one.
    void clearEdited();

    HistoryPoint createHistoryPoint() noexcept { return ++lastHistoryPoint; }
    HistoryPoint getHistoryPoint() const noexcept { return currentPoint; }
    // An edit was performed (its own point) or undone (the point before it).
    void moveToHistoryPoint (HistoryPoint point);

private:
    static constexpr HistoryPoint NoSavedPoint = ~HistoryPoint (0);

    bool getNotifiedValue() const override { return editedFlag; }

    bool editedFlag = false;
    HistoryPoint lastHistoryPoint = 0;
    HistoryPoint currentPoint = 0;
    HistoryPoint savedPoint = 0;
};

class LastSavedFileStatusListener
{
public:
    virtual ~LastSavedFileStatusListener() = default;
    virtual void lastSavedFileChanged (const juce::File& file) = 0;
};

// The file the library was last opened from or saved to; the non-existent file when
// there is none (at start, after New and after importing an older editor's file).
class LastSavedFileStatus : public Notifier<LastSavedFileStatus, &LastSavedFileStatusListener::lastSavedFileChanged>
{
public:
    void setSavedFile (const juce::File& file);
    const juce::File& getSavedFile() const noexcept { return savedFile; }
    bool hasSavedFile() const { return savedFile != juce::File(); }

private:
    juce::File getNotifiedValue() const override { return savedFile; }

    juce::File savedFile;
};
} // namespace application
