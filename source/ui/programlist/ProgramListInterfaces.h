#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <vector>

namespace ui
{
// What the generic program list asks of the product: its columns and how rows are drawn.
class ProgramListViewInterface
{
public:
    virtual ~ProgramListViewInterface() = default;

    virtual int getNumPrograms() const = 0;
    virtual int getNumColumns() const = 0;
    virtual juce::String getColumnName (int columnId) const = 0;
    virtual int getDefaultColumnWidth (int columnId) const = 0;
    virtual int getMinimumColumnWidth (int columnId) const = 0;
    virtual int getColumnPropertyFlags (int columnId) const = 0;
    virtual void drawBackground (juce::Graphics& g, int row, int width, int height, bool selected) = 0;
    virtual void drawCell (juce::Graphics& g, int programNumber, int columnId, int width, int height,
                           bool selected) = 0;
    virtual juce::Component* refreshComponentForCell (int programNumber, int columnId, bool selected,
                                                      juce::Component* existing) = 0;
    // The tooltip of a cell; none by default.
    virtual juce::String getCellTooltip (int /*programNumber*/, int /*columnId*/) const { return {}; }
};

// What the generic program list hands on: a new selection and the three drops.
class ProgramListControllerInterface
{
public:
    virtual ~ProgramListControllerInterface() = default;

    virtual void selectedProgramsChanged() = 0;
    // newOrder[i] is the program that becomes program i.
    virtual void executeDragInsert (const std::vector<int>& newOrder, int insertPosition) = 0;
    virtual void executeDragCopy (const std::map<int, int>& targetToSource, int targetRow) = 0;
    virtual void executeDropPreset (int targetProgram, int presetIndex, int presetProgram) = 0;
};

// Asked by the draggable table whether a drag is welcome and told of the drop.
class DraggableTableListBoxListener
{
public:
    virtual ~DraggableTableListBoxListener() = default;

    virtual bool isInterestedInDragSource (const juce::var& description, juce::Component* source,
                                           juce::Point<int> position) = 0;
    virtual void itemDropped (const juce::var& description, juce::Component* source, juce::Point<int> position) = 0;
};
} // namespace ui
