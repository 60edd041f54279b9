#pragma once

#include "data/ProgramData.h"
#include "ui/programlist/ProgramListInterfaces.h"

namespace x38200_ui
{
// What the program list changes in the library. Every drop is one undo transaction of the
// application's undo manager; a selection of one program makes it the current program.
class ProgramListController : public ui::ProgramListControllerInterface
{
public:
    static const juce::String DragInsertTransactionName; // "DragInsert"
    static const juce::String DragCopyTransactionName;   // "DragCopy"
    static const juce::String DropPresetTransactionName; // "DropPreset"
    static const juce::String RenameTransactionName;     // "Rename Program"
    static const juce::String CategoryTransactionName;   // "Set Category"

    explicit ProgramListController (x38200_data::LibraryData& library);

    void selectedProgramsChanged() override;
    void executeDragInsert (const std::vector<int>& newOrder, int insertPosition) override;
    void executeDragCopy (const std::map<int, int>& targetToSource, int targetRow) override;
    void executeDropPreset (int targetProgram, int presetIndex, int presetProgram) override;
    // Gives the program a new name, as one undo step; false, with nothing changed, for a name
    // the instrument cannot show, and nothing to undo when the name stays the same.
    bool executeRename (int programNumber, const juce::String& name);
    // Sets the program's category parameter (0 "Synth" to 8 "User"), as one undo step; nothing to
    // undo when it already has that category.
    bool executeSetCategory (int programNumber, int category);
    // The instrument's categories as the list shows them.
    static juce::StringArray getCategoryNames();

private:
    x38200_data::LibraryData& library;
};
} // namespace x38200_ui
