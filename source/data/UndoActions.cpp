/*
 * Implements the undoable edits on the data center's library. Each perform copies what it will
 * change, records the edit state's current history point, applies the change and moves to its own
 * point; undo restores the copy and the recorded point. Parameter edits to the same program and
 * parameter coalesce into one action that spans the whole run.
 */
#include "data/UndoActions.h"

#include "data/DataCenter.h"
#include "data/DataEditStatus.h"
#include "data/ProgramEditor.h"

namespace x38200_action
{
namespace
{
// Actions reach the library through the singleton on every call, so they hold program numbers
// rather than references.
x38200_data::LibraryData& library()
{
    return x38200_data::DataCenter::instance().libraryData;
}
} // namespace

void EditAction::recordEarlierFlag()
{
    // Taken in perform, not in the constructor, so a redo records the point that is current at
    // that moment.
    earlierPoint = application::DataEditStatus::instance().getHistoryPoint();
}

void EditAction::markEdited()
{
    application::DataEditStatus::instance().moveToHistoryPoint (point);
}

void EditAction::restoreEarlierFlag()
{
    application::DataEditStatus::instance().moveToHistoryPoint (earlierPoint);
}

void EditAction::takeHistoryPoints (const EditAction& first, const EditAction& last)
{
    // Example: A (earlier p0, point p1) and B (earlier p1, point p2) join into earlier p0, point
    // p2.
    earlierPoint = first.earlierPoint;
    point = last.point;
}

//==============================================================================
bool InitializeProgramDataAction::perform()
{
    auto& program = library().getProgramData (number);
    before = program;
    recordEarlierFlag();
    program.initialize();
    markEdited();
    return true;
}

bool InitializeProgramDataAction::undo()
{
    library().getProgramData (number) = before;
    restoreEarlierFlag();
    return true;
}

//==============================================================================
bool SetProgramDataAction::perform()
{
    auto& program = library().getProgramData (number);
    before = program;
    recordEarlierFlag();
    program = after;
    markEdited();
    return true;
}

bool SetProgramDataAction::undo()
{
    library().getProgramData (number) = before;
    restoreEarlierFlag();
    return true;
}

//==============================================================================
bool SetProgramParameterAction::perform()
{
    // Only this action checks the program number; an out-of-range number makes perform return
    // false.
    if (number < 0 || number >= x38200_data::LibraryData::NumPrograms)
        return false;
    auto& program = library().getProgramData (number);
    // The new program is computed only on the first perform and redo reuses it; a rejected value
    // returns false before hasAfter is set.
    if (!hasAfter)
    {
        before = program;
        after = program;
        if (!x38200_data::setProgramParameter (after, id, value))
            return false;
        hasAfter = true;
    }
    recordEarlierFlag();
    program = after;
    markEdited();
    return true;
}

bool SetProgramParameterAction::undo()
{
    library().getProgramData (number) = before;
    restoreEarlierFlag();
    return true;
}

juce::UndoableAction* SetProgramParameterAction::createCoalescedAction (juce::UndoableAction* nextAction)
{
    auto* next = dynamic_cast<SetProgramParameterAction*> (nextAction);
    // Only two already performed edits of the same program and parameter join; nullptr keeps them
    // as separate undo steps.
    if (next == nullptr || next->number != number || next->id != id || !hasAfter || !next->hasAfter)
        return nullptr;
    auto* joined = new SetProgramParameterAction (number, id, next->value);
    // The joined action undoes to this action's before and redoes to the next action's after.
    joined->before = before;
    joined->after = next->after;
    joined->hasAfter = true;
    joined->takeHistoryPoints (*this, *next);
    return joined;
}

//==============================================================================
bool SetLibraryDataAction::perform()
{
    before = library();
    recordEarlierFlag();
    library() = after;
    markEdited();
    return true;
}

bool SetLibraryDataAction::undo()
{
    library() = before;
    restoreEarlierFlag();
    return true;
}

//==============================================================================
bool SetFavoriteParameterAction::perform()
{
    auto& favorites = library().favoriteData;
    // The old slot value is read before the write, so undo can put it back.
    previousValue = favorites.getFavoriteData (bank, slot);
    recordEarlierFlag();
    favorites.setFavoriteData (bank, slot, value);
    markEdited();
    return true;
}

bool SetFavoriteParameterAction::undo()
{
    library().favoriteData.setFavoriteData (bank, slot, previousValue);
    restoreEarlierFlag();
    return true;
}
} // namespace x38200_action
