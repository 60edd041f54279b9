/*
 * Edits library programs through the undo manager and keeps the instrument's edit buffer in step
 * with them. setParameter tries the change on a copy of the library program, performs an undo
 * action only when some byte differs, and sends the library's program as it then stands. The
 * fields lastProgram, lastID, lastTime, lastHistoryPoint, gestureOpen and gestureStarted decide
 * whether a change opens a new undo transaction or joins the one before; endGesture and
 * replaceProgram reset lastID so the next change starts afresh. lastSent and hasSent record what
 * the instrument holds, so followProgram resends only when the bytes differ.
 */
#include "data/ProgramEditor.h"

#include "common/CPXRResource.h"
#include "data/DataCenter.h"
#include "data/DataEditStatus.h"
#include "data/ProgramName.h"
#include "data/UndoActions.h"
#include "data/parameter/ParameterListing.h"

#include <cstring>

namespace x38200_data
{
bool setProgramParameter (ProgramData& program, const UserParameterID& id, std::int16_t internalValue)
{
    // The main ID is range-checked before any descriptor lookup touches the program.
    if (id.mainID < 0 || id.mainID >= userparameter::NumProgramAreas)
        return false;
    UserParameterDescriptor descriptor;
    if (!userparameter::descriptor::GetDescriptor (&program.rawData, id, descriptor))
        return false;
    // A null offset from the lookup means the ID has no place in the buffer, so nothing is
    // written.
    if (userparameter::descriptor::SetOffset_ParameterBuffer (program.rawData.bytes, id, descriptor) == nullptr)
        return false;
    userparameter::descriptor::SetParameter (program.rawData.bytes, id, descriptor, internalValue);
    // The digest is recomputed only after the bytes are written, so it describes the new value.
    program.updateMD5();
    return true;
}

ProgramData makeInitProgram()
{
    ProgramData program;
    userparameter::InitData (&program.rawData);
    renameProgram (program, "Init Program");
    program.updateMD5();
    return program;
}

juce::String getParameterDisplayName (const ProgramData& program, const UserParameterID& id)
{
    UserParameterDescriptor descriptor;
    if (!userparameter::descriptor::GetDescriptor (&program.rawData, id, descriptor))
        return {};
    return juce::String (userparameter::GetParameterLabel (id, descriptor));
}

//==============================================================================
ProgramEditor::ProgramEditor (juce::UndoManager& undoManager, Transmitter transmitter, Clock clock)
    : undo (undoManager), transmit (std::move (transmitter)), now (std::move (clock))
{
    // Without a clock, the high-resolution millisecond counter is used.
    if (!now)
        now = [] { return juce::Time::getMillisecondCounterHiRes(); };
}

bool ProgramEditor::setParameter (int programNumber, const UserParameterID& id, std::int16_t internalValue)
{
    if (programNumber < 0 || programNumber >= LibraryData::NumPrograms)
        return false;
    const auto& library = DataCenter::instance().libraryData;
    // A copy, not a reference: the change is tried here first, and the library itself changes only
    // through the undo action.
    auto changed = library.getProgramData (programNumber);
    if (!setProgramParameter (changed, id, internalValue))
        return false;
    // Equal bytes mean the value was already what was asked, so no undo step and no send.
    if (std::memcmp (changed.rawData.bytes, library.getProgramData (programNumber).rawData.bytes,
                     sizeof (changed.rawData.bytes)) == 0)
    {
        // Nothing to change; a gesture that passes over its own value stays one step.
        lastTime = now();
        return true;
    }

    auto& status = application::DataEditStatus::instance();
    const double time = now();
    const bool sameTarget = programNumber == lastProgram && id == lastID;
    // An unchanged history point means nothing was edited, undone or redone since the last change.
    const bool nothingElseHappened = status.getHistoryPoint() == lastHistoryPoint;
    // Inside a gesture, only its first change opens a step. Outside one, changes at 1000 ms and
    // 1400 ms join, while changes at 1000 ms and 1600 ms make two steps (gap 500).
    const bool continues =
        sameTarget && nothingElseHappened && (gestureOpen ? gestureStarted : time - lastTime < GestureGapMs);
    if (!continues)
        undo.beginNewTransaction (
            getLocalizedString ("EditorChangeParameter").replace ("%1", getParameterDisplayName (changed, id)));
    undo.perform (new x38200_action::SetProgramParameterAction (programNumber, id, internalValue));

    lastProgram = programNumber;
    lastID = id;
    lastTime = time;
    // Read after perform, so this change's own history entry is not later taken as something else
    // having happened.
    lastHistoryPoint = status.getHistoryPoint();
    // True only within an open gesture: its first change has opened the step, and later ones join
    // it.
    gestureStarted = gestureOpen;
    send (library.getProgramData (programNumber));
    return true;
}

void ProgramEditor::beginGesture()
{
    gestureOpen = true;
    // The gesture's first change must open a new step even if it continues the last target.
    gestureStarted = false;
}

void ProgramEditor::endGesture()
{
    gestureOpen = false;
    gestureStarted = false;
    // The next change, however soon, is a gesture of its own.
    lastID = { -1, -1 };
}

bool ProgramEditor::replaceProgram (int programNumber, const ProgramData& program, const juce::String& transactionName)
{
    if (programNumber < 0 || programNumber >= LibraryData::NumPrograms)
        return false;
    const auto& library = DataCenter::instance().libraryData;
    // Equal programs need no undo step and no transmission.
    if (program == library.getProgramData (programNumber))
        return true;
    undo.beginNewTransaction (transactionName);
    undo.perform (new x38200_action::SetProgramDataAction (programNumber, program));
    // A parameter change right after a replacement must not join the replacement's step.
    lastID = { -1, -1 };
    send (library.getProgramData (programNumber));
    return true;
}

void ProgramEditor::followProgram (int programNumber)
{
    if (programNumber < 0 || programNumber >= LibraryData::NumPrograms)
        return;
    const auto& program = DataCenter::instance().libraryData.getProgramData (programNumber);
    // Before anything is sent, hasSent is false, so the first call always transmits.
    if (hasSent && std::memcmp (lastSent.bytes, program.rawData.bytes, sizeof (lastSent.bytes)) == 0)
        return;
    send (program);
}

void ProgramEditor::noteSent (const ProgramData& program)
{
    // Records the program as held without transmitting it.
    lastSent = program.rawData;
    hasSent = true;
}

void ProgramEditor::send (const ProgramData& program)
{
    lastSent = program.rawData;
    hasSent = true;
    // The transmitter may be empty; lastSent is still updated, so followProgram compares with this
    // program.
    if (transmit)
        transmit (program);
}
} // namespace x38200_data
