#pragma once

#include "ui/programlist/ProgramListInterfaces.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace ui
{
// Whether the key that turns a drop into a copy is held. The instrument's own software reads
// the Option key; on Linux desktops Ctrl is the key for a copying drop (Alt is often the
// window manager's).
bool isDragCopyKeyDown();

// A table that takes drops: while a welcome drag hovers over it, it knows the gap and the row
// under the pointer (for the insert bar and the copy row that its model paints) and scrolls
// when the pointer is near its top or bottom edge.
class DraggableTableListBox : public juce::TableListBox, public juce::DragAndDropTarget, private juce::Timer
{
public:
    static constexpr int AutoScrollIntervalMs = 100;

    DraggableTableListBox (const juce::String& componentName, juce::TableListBoxModel* model,
                           DraggableTableListBoxListener* listener);
    ~DraggableTableListBox() override;

    bool isDragging() const noexcept { return dragging; }
    int getInsertPosition() const noexcept { return insertPosition; }
    int getTargetRow() const noexcept { return targetRow; }
    double getScrollSpeed() const noexcept { return scrollSpeed; }
    // The auto-scroll timer runs only while a drag hovers over the table.
    bool isAutoScrollTimerRunning() const { return isTimerRunning(); }

    void setEnableDragAutoScroll (bool enable);

    bool isInterestedInDragSource (const SourceDetails& details) override;
    void itemDragEnter (const SourceDetails& details) override;
    void itemDragMove (const SourceDetails& details) override;
    void itemDragExit (const SourceDetails& details) override;
    void itemDropped (const SourceDetails& details) override;

private:
    void timerCallback() override;
    void updateDragPosition (juce::Point<int> position);
    void resetDragState();
    void repaintDragRows (int oldInsertPosition, int oldTargetRow);

    DraggableTableListBoxListener* listener;
    bool dragging = false;
    int insertPosition = -1;
    int targetRow = -1;
    bool autoScroll = true;
    double scrollSpeed = 0.0;
    juce::Point<int> lastPosition;
    bool copyKeyAtLastPaint = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DraggableTableListBox)
};
} // namespace ui
