#include "ui/programlist/DraggableTableListBox.h"

#include "ui/programlist/DragComputations.h"

namespace ui
{
bool isDragCopyKeyDown()
{
    // The keys as the last input event reported them. Asking the X server instead (the
    // "realtime" modifiers) during a drag can make the framework miss the button release that
    // ends it, and the drop is lost.
    return juce::ModifierKeys::currentModifiers.isCtrlDown();
}

DraggableTableListBox::DraggableTableListBox (const juce::String& name, juce::TableListBoxModel* tableModel,
                                              DraggableTableListBoxListener* dragListener)
    : juce::TableListBox (name, tableModel), listener (dragListener)
{
}

DraggableTableListBox::~DraggableTableListBox()
{
    stopTimer();
}

void DraggableTableListBox::setEnableDragAutoScroll (bool enable)
{
    autoScroll = enable;
    if (!enable)
    {
        scrollSpeed = 0.0;
        stopTimer();
    }
    else if (dragging)
    {
        startTimer (AutoScrollIntervalMs);
    }
}

bool DraggableTableListBox::isInterestedInDragSource (const SourceDetails& details)
{
    return listener != nullptr && listener->isInterestedInDragSource (
                                      details.description, details.sourceComponent.get(), details.localPosition);
}

void DraggableTableListBox::itemDragEnter (const SourceDetails& details)
{
    dragging = true;
    copyKeyAtLastPaint = isDragCopyKeyDown();
    updateDragPosition (details.localPosition);
    // The timer reads the copy key too, so it runs even when auto-scroll is off.
    startTimer (AutoScrollIntervalMs);
}

void DraggableTableListBox::itemDragMove (const SourceDetails& details)
{
    updateDragPosition (details.localPosition);
}

void DraggableTableListBox::itemDragExit (const SourceDetails&)
{
    resetDragState();
}

void DraggableTableListBox::itemDropped (const SourceDetails& details)
{
    // The positions of the drop point itself, not of the last move.
    dragging = true;
    updateDragPosition (details.localPosition);
    if (listener != nullptr)
        listener->itemDropped (details.description, details.sourceComponent.get(), details.localPosition);
    resetDragState();
}

void DraggableTableListBox::timerCallback()
{
    if (!dragging)
    {
        stopTimer();
        return;
    }
    const auto copyKey = isDragCopyKeyDown();
    if (copyKey != copyKeyAtLastPaint)
    {
        repaintDragRows (insertPosition, targetRow);
        copyKeyAtLastPaint = copyKey;
    }
    if (autoScroll && scrollSpeed != 0.0)
    {
        setVerticalPosition (juce::jlimit (0.0, 1.0, getVerticalPosition() + scrollSpeed));
        // The pointer stands still, but the rows under it have moved.
        updateDragPosition (lastPosition);
    }
}

void DraggableTableListBox::updateDragPosition (juce::Point<int> position)
{
    const auto oldInsertPosition = insertPosition;
    const auto oldTargetRow = targetRow;
    lastPosition = position;
    scrollSpeed =
        autoScroll ? DragAutoScroll::getScrollSpeed (position.y, getHeaderHeight(), getRowHeight(), getHeight()) : 0.0;
    insertPosition = getInsertionIndexForPosition (position.x, position.y);
    targetRow = position.y >= getHeaderHeight() ? getRowContainingPosition (position.x, position.y) : -1;
    if (targetRow >= getNumRows())
        targetRow = -1;
    if (oldInsertPosition != insertPosition || oldTargetRow != targetRow)
        repaintDragRows (oldInsertPosition, oldTargetRow);
}

void DraggableTableListBox::resetDragState()
{
    const auto oldInsertPosition = insertPosition;
    const auto oldTargetRow = targetRow;
    dragging = false;
    insertPosition = -1;
    targetRow = -1;
    scrollSpeed = 0.0;
    stopTimer();
    repaintDragRows (oldInsertPosition, oldTargetRow);
}

// Only the rows whose drag marks change are painted again: a move over a long list stays cheap.
void DraggableTableListBox::repaintDragRows (int oldInsertPosition, int oldTargetRow)
{
    const auto numRows = getNumRows();
    for (auto row : { DragInsertBar::locate (oldInsertPosition, numRows).row, oldTargetRow,
                      DragInsertBar::locate (insertPosition, numRows).row, targetRow })
        if (row >= 0 && row < numRows)
            repaintRow (row);
}
} // namespace ui
