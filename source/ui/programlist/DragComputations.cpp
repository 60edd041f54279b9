/*
 * Does the row arithmetic for drag and drop in the program list without any component: the new
 * order for an insert drop, the destination rows for a copy drop, the auto-scroll speed and where
 * the insert bar goes. The insert and copy computations both filter the dragged rows through
 * usableRows, which drops rows outside the list and repeated rows. DragInsertOrder is built with
 * the row count, and then orderByDragInsert fills order and newRows.
 */
#include "ui/programlist/DragComputations.h"

#include <algorithm>
#include <numeric>

namespace ui
{
namespace
{
// The dragged rows that lie inside the list, each once, in their dragged order.
std::vector<int> usableRows (const std::vector<int>& draggedRows, int numRows)
{
    std::vector<int> result;
    // When numRows is 0, every row fails the range check before seen is indexed.
    std::vector<bool> seen ((size_t) std::max (numRows, 0), false);
    for (auto row : draggedRows)
    {
        if (row < 0 || row >= numRows || seen[(size_t) row])
            continue;
        seen[(size_t) row] = true;
        result.push_back (row);
    }
    return result;
}
} // namespace

DragInsertOrder::DragInsertOrder (int numRows) : rows ((size_t) std::max (numRows, 0))
{
    // Starts as the identity order, so changesOrder is false until a drag is applied.
    std::iota (rows.begin(), rows.end(), 0);
    order = rows;
}

void DragInsertOrder::orderByDragInsert (int insertPosition, const std::vector<int>& draggedRows)
{
    const auto numRows = (int) rows.size();
    const auto dragged = usableRows (draggedRows, numRows);
    std::vector<bool> isDragged ((size_t) numRows, false);
    for (auto row : dragged)
        isDragged[(size_t) row] = true;

    // The gap counted among the rows that stay.
    auto position = std::clamp (insertPosition, 0, numRows);
    std::vector<int> remaining;
    remaining.reserve (rows.size());
    for (auto row : rows)
    {
        if (isDragged[(size_t) row])
        {
            // Each dragged row above the gap leaves the rows before the gap, so the gap's index
            // among the remaining rows drops by one.
            if (row < std::clamp (insertPosition, 0, numRows))
                --position;
            continue;
        }
        remaining.push_back (row);
    }

    // Example: 5 rows, gap 3, dragged {4, 0}: remaining is {1, 2, 3} and position becomes 2, so
    // order is {1, 2, 4, 0, 3} and newRows is {2, 3}.
    order.assign (remaining.begin(), remaining.begin() + position);
    newRows.clear();
    for (auto row : dragged)
    {
        newRows.push_back ((int) order.size());
        order.push_back (row);
    }
    order.insert (order.end(), remaining.begin() + position, remaining.end());
}

bool DragInsertOrder::changesOrder() const
{
    // Example: with 5 rows, dragging row 2 into gap 3 gives {0, 1, 2, 3, 4}, so nothing changes.
    for (size_t i = 0; i < order.size(); ++i)
        if (order[i] != (int) i)
            return true;
    return false;
}

//==============================================================================
DragCopyTarget::DragCopyTarget (int rowCount) : numRows (std::max (rowCount, 0)) {}

void DragCopyTarget::getDragCopyTarget (int targetRow, const std::vector<int>& draggedRows)
{
    targetToSource.clear();
    // A target outside the list leaves the map empty, and nothing is copied.
    if (targetRow < 0 || targetRow >= numRows)
        return;
    const auto dragged = usableRows (draggedRows, numRows);
    const auto count = (int) dragged.size();
    // usableRows never returns more than numRows rows, so first is never negative. Example: 10
    // rows, target 8, 3 rows dragged gives first = 7, so the destinations are 7, 8 and 9.
    const auto first = std::min (targetRow, numRows - count);
    for (int i = 0; i < count; ++i)
        targetToSource[first + i] = dragged[(size_t) i];
}

std::vector<int> DragCopyTarget::getTargetRows() const
{
    std::vector<int> result;
    // std::map iterates keys in ascending order.
    for (const auto& entry : targetToSource)
        result.push_back (entry.first);
    return result;
}

//==============================================================================
double DragAutoScroll::getScrollSpeed (int y, int headerHeight, int rowHeight, int tableHeight)
{
    // The speed grows with the square of the distance into a band half a row high. Example:
    // rowHeight 30 gives h = 15. A pointer 5 px below the header gives -100/3600 ≈ -0.028, and a
    // pointer over the header gives -225/3600 = -0.0625.
    const auto h = rowHeight / 2;
    const auto square = [] (int v) { return (double) v * (double) v; };
    if (y < headerHeight)
        return -square (h) / 3600.0;
    if (y < headerHeight + h)
        return -square (headerHeight + h - y) / 3600.0;
    if (y > tableHeight - h)
        return square (y - (tableHeight - h) + 1) / 3600.0;
    return 0.0;
}

//==============================================================================
DragInsertBar DragInsertBar::locate (int insertPosition, int numRows)
{
    DragInsertBar bar;
    // A negative gap or an empty list gives row -1, meaning no bar.
    if (insertPosition < 0 || numRows <= 0)
        return bar;
    // Example: with 5 rows, gap 5 or beyond draws the bar at the bottom of row 4.
    bar.atBottom = insertPosition >= numRows;
    bar.row = bar.atBottom ? numRows - 1 : insertPosition;
    return bar;
}
} // namespace ui
