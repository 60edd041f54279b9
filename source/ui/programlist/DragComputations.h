#pragma once

#include <map>
#include <vector>

namespace ui
{
// Where rows dragged to a gap of the list end up. Rows are numbered 0 to numRows - 1 and a
// gap by the row that follows it (numRows is the gap after the last row).
class DragInsertOrder
{
public:
    explicit DragInsertOrder (int numRows);

    // The dragged rows leave their places and are put, in the given order, into the gap at
    // insertPosition. Rows outside the list and repeated rows are left out.
    void orderByDragInsert (int insertPosition, const std::vector<int>& draggedRows);

    // order[i] is the row whose contents move to row i.
    const std::vector<int>& getOrder() const { return order; }
    // The rows where the dragged rows are now, in the order they were dragged.
    const std::vector<int>& getNewRows() const { return newRows; }
    // Whether any row changes place.
    bool changesOrder() const;

private:
    std::vector<int> rows;
    std::vector<int> order;
    std::vector<int> newRows;
};

// Where rows dragged onto a row with the copy key land: from the target row downwards, moved
// up as far as needed so that the copies never run past the last row.
class DragCopyTarget
{
public:
    explicit DragCopyTarget (int numRows);

    void getDragCopyTarget (int targetRow, const std::vector<int>& draggedRows);

    // Destination row -> source row, ascending by destination.
    const std::map<int, int>& getTargetToSource() const { return targetToSource; }
    std::vector<int> getTargetRows() const;

private:
    int numRows;
    std::map<int, int> targetToSource;
};

// The speed at which the list scrolls while a drag hovers near its top or bottom edge, as a
// proportion of the scroll range per tick of 100 ms: negative upwards, 0 in the middle.
struct DragAutoScroll
{
    static double getScrollSpeed (int y, int headerHeight, int rowHeight, int tableHeight);
};

// Where the insert bar of a gap is drawn: across the top of the row after the gap, or for
// the gap after the last row across the bottom of the last row.
struct DragInsertBar
{
    int row = -1; // -1: no bar
    bool atBottom = false;

    static DragInsertBar locate (int insertPosition, int numRows);
};
} // namespace ui
