#pragma once

#include "data/DataCenter.h"
#include "data/InstrumentDifferences.h"
#include "data/SelectedProgramStatus.h"
#include "ui/programlist/DraggableTableListBox.h"
#include "ui/programlist/ProgramListInterfaces.h"
#include "ui/programlist/SelectedRowToProgramNumberTable.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// The table of the library's programs: selection, drags out of it and drops into it. What it
// shows comes from the view, what the user changes goes to the controller.
class ProgramListComponent : public juce::Component,
                             public juce::TableListBoxModel,
                             public data::DataChangeObserver,
                             public ui::DraggableTableListBoxListener,
                             public juce::DragAndDropContainer,
                             public ui::SelectedProgramStatusObserver,
                             private x38200_data::InstrumentDifferencesListener
{
public:
    enum DragMode
    {
        NoDrag = 0,
        ProgramListDrag = 1,
        PresetDrag = 2
    };

    ProgramListComponent (ui::ProgramListViewInterface& view, ui::ProgramListControllerInterface& controller,
                          ui::SelectedRowToProgramNumberTable& rowTable);
    ~ProgramListComponent() override;

    void setDragInsertTargetColour (juce::Colour colour) { insertTargetColour = colour; }
    void setDragCopyTargetColour (juce::Colour colour) { copyTargetColour = colour; }
    void setBackgroundColour (juce::Colour colour);
    void setProgramListLookAndFeel (juce::LookAndFeel* lookAndFeel);
    void setHeaderHeight (int height);
    void setRowHeight (int height);
    void setProgramDragId (const juce::String& id) { programDragId = id; }
    void setPresetDragId (const juce::String& id) { presetDragId = id; }

    juce::Colour getDragInsertTargetColour() const noexcept { return insertTargetColour; }
    juce::Colour getDragCopyTargetColour() const noexcept { return copyTargetColour; }
    const juce::String& getProgramDragId() const noexcept { return programDragId; }
    const juce::String& getPresetDragId() const noexcept { return presetDragId; }
    int getDragMode() const noexcept { return dragMode; }
    ui::DraggableTableListBox& getTable() noexcept { return *table; }

    void refreshContents();
    // The headers are read again from the string table, as after a change of language.
    void refreshColumnNames();
    void dataChanged() override;
    void selectedProgramChanged() override;

    int getNumRows() override;
    void paintRowBackground (juce::Graphics&, int row, int width, int height, bool selected) override;
    void paintCell (juce::Graphics&, int row, int columnId, int width, int height, bool selected) override;
    juce::Component* refreshComponentForCell (int row, int columnId, bool selected, juce::Component* existing) override;
    void selectedRowsChanged (int lastRowSelected) override;
    void cellDoubleClicked (int row, int columnId, const juce::MouseEvent&) override;
    void cellClicked (int row, int columnId, const juce::MouseEvent&) override;
    juce::var getDragSourceDescription (const juce::SparseSet<int>& rows) override;
    juce::String getCellTooltip (int row, int columnId) override;

    bool isInterestedInDragSource (const juce::var& description, juce::Component* source,
                                   juce::Point<int> position) override;
    void itemDropped (const juce::var& description, juce::Component* source, juce::Point<int> position) override;

    void resized() override;

    // Whether a drop now would copy (the copy key is held).
    static bool isDragCopy();

    // A double click on a row's name (column 2), with the row's program number.
    std::function<void (int programNumber)> onNameDoubleClicked;
    // A pop-up click (the right button) on a row's category (column 3).
    std::function<void (int programNumber)> onCategoryMenuRequested;
    // A right-click on a row's number or name.
    std::function<void (int programNumber)> onRowMenuRequested;

private:
    void instrumentDifferencesChanged() override;
    void selectRows (const std::vector<int>& rows, juce::NotificationType notification);

    ui::ProgramListViewInterface& view;
    ui::ProgramListControllerInterface& controller;
    ui::SelectedRowToProgramNumberTable& rowTable;
    juce::Colour insertTargetColour { juce::Colours::blue };
    juce::Colour copyTargetColour { juce::Colours::blue };
    juce::String programDragId { "ProgramListDrag" };
    juce::String presetDragId { "PresetDataDrag" };
    int dragMode = NoDrag;
    std::unique_ptr<ui::DraggableTableListBox> table;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ProgramListComponent)
};
