#pragma once

#include "data/DataEditStatus.h"
#include "data/ProgramData.h"
#include "data/parameter/UserParameter.h"

#include <juce_data_structures/juce_data_structures.h>

namespace x38200_action
{
// The undoable edits of the library. Each works on the data center's library and is a
// point of the undo history: performing it moves the edit state to its point, undoing it
// back to the point before it, and the state compares that with the saved point.
class EditAction : public juce::UndoableAction
{
protected:
    void recordEarlierFlag();
    void markEdited();
    void restoreEarlierFlag();
    // A coalesced action stands for the run of actions from first to last: undoing it goes
    // back to the point before the first, redoing it to the point of the last.
    void takeHistoryPoints (const EditAction& first, const EditAction& last);

private:
    application::DataEditStatus::HistoryPoint point = application::DataEditStatus::instance().createHistoryPoint();
    application::DataEditStatus::HistoryPoint earlierPoint = 0;
};

// Puts the init program into program n.
class InitializeProgramDataAction : public EditAction
{
public:
    static constexpr int SizeInUnits = 360;

    explicit InitializeProgramDataAction (int programNumber) : number (programNumber) {}

    bool perform() override;
    bool undo() override;
    int getSizeInUnits() override { return SizeInUnits; }

private:
    int number;
    x38200_data::ProgramData before;
};

// Replaces program n by the given program (bytes, texts and digest).
class SetProgramDataAction : public EditAction
{
public:
    static constexpr int SizeInUnits = 716;

    SetProgramDataAction (int programNumber, const x38200_data::ProgramData& program)
        : number (programNumber), after (program)
    {
    }

    bool perform() override;
    bool undo() override;
    int getSizeInUnits() override { return SizeInUnits; }

private:
    int number;
    x38200_data::ProgramData after;
    x38200_data::ProgramData before;
};

// Sets one parameter of program n (only the bits of its field change). Within one transaction
// the changes of the same parameter of the same program fold into one action, so that a drag
// is one undo step however many values it passes.
class SetProgramParameterAction : public EditAction
{
public:
    static constexpr int SizeInUnits = 716;

    SetProgramParameterAction (int programNumber, const UserParameterID& parameterID, std::int16_t internalValue)
        : number (programNumber), id (parameterID), value (internalValue)
    {
    }

    bool perform() override;
    bool undo() override;
    int getSizeInUnits() override { return SizeInUnits; }
    juce::UndoableAction* createCoalescedAction (juce::UndoableAction* nextAction) override;

private:
    int number;
    UserParameterID id;
    std::int16_t value;
    bool hasAfter = false;
    x38200_data::ProgramData before;
    x38200_data::ProgramData after;
};

// Replaces all programs and the favorite table.
class SetLibraryDataAction : public EditAction
{
public:
    static constexpr int SizeInUnits = 214728;

    explicit SetLibraryDataAction (const x38200_data::LibraryData& library) : after (library) {}

    bool perform() override;
    bool undo() override;
    int getSizeInUnits() override { return SizeInUnits; }

private:
    x38200_data::LibraryData after;
    x38200_data::LibraryData before;
};

// Sets one favorite slot.
class SetFavoriteParameterAction : public EditAction
{
public:
    static constexpr int SizeInUnits = 20;

    SetFavoriteParameterAction (int bankIndex, int slotIndex, int programNumber)
        : bank (bankIndex), slot (slotIndex), value (programNumber)
    {
    }

    bool perform() override;
    bool undo() override;
    int getSizeInUnits() override { return SizeInUnits; }

private:
    int bank, slot, value;
    int previousValue = 0;
};
} // namespace x38200_action
