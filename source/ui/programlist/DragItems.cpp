/*
 * Defines the drag identifiers and writes and reads the two drag description shapes as var arrays:
 * [id, [rows]] for the program list and [id, number, number] for presets and favorites. Each
 * reader checks the shape before converting anything, so a malformed description leaves the item
 * invalid with its default fields. The static isDragItem functions add a check for an exact
 * identifier on top of the shape check.
 */
#include "ui/programlist/DragItems.h"

namespace x38200_ui
{
const juce::String ProgramListItemDragID { "ProgramListDragItem" };
const juce::String PresetDataDragID { "PresetDataDragItem" };
const juce::String FavoriteDataDragID { "FavoriteDataDragItem" };
} // namespace x38200_ui

namespace ui
{
namespace
{
bool isWholeNumber (const juce::var& value)
{
    // Only int and int64 values pass; doubles and numeric strings do not.
    return value.isInt() || value.isInt64();
}

bool hasProgramListShape (const juce::var& description)
{
    const auto* elements = description.getArray();
    // Elements after the second are ignored, and an empty row array is accepted.
    if (elements == nullptr || elements->size() < 2 || !elements->getReference (0).isString())
        return false;
    const auto* rows = elements->getReference (1).getArray();
    if (rows == nullptr)
        return false;
    for (const auto& row : *rows)
        if (!isWholeNumber (row))
            return false;
    return true;
}
} // namespace

bool isTextAndTwoNumbers (const juce::var& description)
{
    const auto* elements = description.getArray();
    return elements != nullptr && elements->size() == 3 && elements->getReference (0).isString() &&
           isWholeNumber (elements->getReference (1)) && isWholeNumber (elements->getReference (2));
}

//==============================================================================
ProgramListDragItem::ProgramListDragItem (const juce::String& dragId) : valid (true), id (dragId) {}

ProgramListDragItem::ProgramListDragItem (const juce::var& description)
{
    if (!hasProgramListShape (description))
        return;
    const auto& elements = *description.getArray();
    id = elements.getReference (0).toString();
    for (const auto& row : *elements.getReference (1).getArray())
        rows.push_back ((int) row);
    valid = true;
}

void ProgramListDragItem::addSelectedProgramNumber (int row)
{
    rows.push_back (row);
}

int ProgramListDragItem::getSelectedProgram (int index) const
{
    // An index outside the rows gives -1 instead of reading past the vector.
    return index >= 0 && index < getNumSelectedPrograms() ? rows[(size_t) index] : -1;
}

juce::var ProgramListDragItem::getDescription() const
{
    // Rows are written in the order they were added, so the var constructor reads back the same
    // list.
    juce::Array<juce::var> rowValues;
    for (auto row : rows)
        rowValues.add (row);
    juce::Array<juce::var> elements;
    elements.add (id);
    elements.add (juce::var (rowValues));
    return juce::var (elements);
}

bool ProgramListDragItem::isDragItem (const juce::String& dragId, const juce::var& description)
{
    // The shape check runs first, so description[0] is known to be a string.
    return hasProgramListShape (description) && description[0].toString() == dragId;
}

//==============================================================================
PresetDataDragItem::PresetDataDragItem (const juce::String& dragId, int index, int number)
    : juce::var (juce::Array<juce::var> { juce::var (dragId), juce::var (index), juce::var (number) }), id (dragId),
      presetIndex (index), programNumber (number), valid (true)
{
}

// The var base always holds the given description, even when it fails the shape check and the
// fields keep their defaults.
PresetDataDragItem::PresetDataDragItem (const juce::var& description) : juce::var (description)
{
    if (!isTextAndTwoNumbers (description))
        return;
    id = description[0].toString();
    presetIndex = (int) description[1];
    programNumber = (int) description[2];
    valid = true;
}

bool PresetDataDragItem::isDragItem (const juce::String& dragId, const juce::var& description)
{
    return isTextAndTwoNumbers (description) && description[0].toString() == dragId;
}
} // namespace ui
