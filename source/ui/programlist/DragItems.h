#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace x38200_ui
{
// The identifiers that open the drag descriptions of the window's lists.
extern const juce::String ProgramListItemDragID; // "ProgramListDragItem"
extern const juce::String PresetDataDragID;      // "PresetDataDragItem"
extern const juce::String FavoriteDataDragID;    // "FavoriteDataDragItem"
} // namespace x38200_ui

namespace ui
{
// Rows dragged out of the program list: [id, [row, row, ...]], rows ascending.
class ProgramListDragItem
{
public:
    explicit ProgramListDragItem (const juce::String& dragId);
    // Reads a description; valid when it has at least two elements, a text first and an
    // array of whole numbers second.
    explicit ProgramListDragItem (const juce::var& description);

    void addSelectedProgramNumber (int row);
    int getNumSelectedPrograms() const { return (int) rows.size(); }
    int getSelectedProgram (int index) const;
    const std::vector<int>& getRows() const { return rows; }
    juce::var getDescription() const;

    bool isValid() const { return valid; }
    const juce::String& getId() const { return id; }

    // A well-formed program-list description with exactly this identifier.
    static bool isDragItem (const juce::String& dragId, const juce::var& description);

private:
    bool valid = false;
    juce::String id;
    std::vector<int> rows;
};

// A program dragged out of the preset window: [id, preset index, program number].
class PresetDataDragItem : public juce::var
{
public:
    PresetDataDragItem (const juce::String& dragId, int presetIndex, int programNumber);
    // Valid for exactly three elements: a text and two whole numbers.
    explicit PresetDataDragItem (const juce::var& description);

    static bool isDragItem (const juce::String& dragId, const juce::var& description);

    juce::String id;
    int presetIndex = -1;
    int programNumber = -1;
    bool valid = false;
};

// The shape shared by the preset and favorite descriptions: a text and two whole numbers.
bool isTextAndTwoNumbers (const juce::var& description);
} // namespace ui
