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

    explicit ProgramListController (x38200_data::LibraryData& library);

    void selectedProgramsChanged() override;
    void executeDragInsert (const std::vector<int>& newOrder, int insertPosition) override;
    void executeDragCopy (const std::map<int, int>& targetToSource, int targetRow) override;
    void executeDropPreset (int targetProgram, int presetIndex, int presetProgram) override;

private:
    x38200_data::LibraryData& library;
};
} // namespace x38200_ui
