/*
 * Drives the program table: every row is turned into a program number through the row table before
 * the view draws it or the controller acts on it. Selection runs both ways. The shared
 * selected-program status selects rows without notification, and a selection by the user is
 * written back to that status before the controller is told. isInterestedInDragSource sorts each
 * drag into dragMode, which paintRowBackground reads to draw a copy highlight or an insert bar.
 * itemDropped turns the drop into a preset drop, a copy map or a new order for the controller.
 */
#include "ui/programlist/ProgramListComponent.h"

#include "ui/programlist/DragComputations.h"
#include "ui/programlist/DragItems.h"

ProgramListComponent::ProgramListComponent (ui::ProgramListViewInterface& listView,
                                            ui::ProgramListControllerInterface& listController,
                                            ui::SelectedRowToProgramNumberTable& table_)
    : view (listView), controller (listController), rowTable (table_)
{
    // The component is passed as both the table's model and its drag listener, so the table calls
    // back into this object for rows, cells and drops.
    table = std::make_unique<ui::DraggableTableListBox> ("ProgramList", this, this);
    auto& header = table->getHeader();
    // Column ids run from 1 because the header takes 0 as no column; the same id asks the view for
    // name, widths and flags, and -1 leaves the maximum width open.
    for (int column = 1; column <= view.getNumColumns(); ++column)
        header.addColumn (view.getColumnName (column), column, view.getDefaultColumnWidth (column),
                          view.getMinimumColumnWidth (column), -1, view.getColumnPropertyFlags (column));
    // With the header's pop-up menu off, the user cannot hide columns from it.
    header.setPopupMenuActive (false);
    table->setMultipleSelectionEnabled (true);
    addAndMakeVisible (*table);
    setSize (600, 400);

    // Rows are matched to the current shared selection before any listener is added; the call
    // sends no notification, so construction does not write the selection back.
    selectedProgramChanged();
    data::DataChangeBroadcaster::instance().addListener (this);
    ui::SelectedProgramStatus::instance().addListener (this);
    // InstrumentDifferences may not exist at this point, so it is checked here and checked again
    // in the destructor.
    if (x38200_data::InstrumentDifferences::exists())
        x38200_data::InstrumentDifferences::instance().addListener (this);
}

ProgramListComponent::~ProgramListComponent()
{
    if (ui::SelectedProgramStatus::exists())
        ui::SelectedProgramStatus::instance().removeListener (this);
    if (data::DataChangeBroadcaster::exists())
        data::DataChangeBroadcaster::instance().removeListener (this);
    if (x38200_data::InstrumentDifferences::exists())
        x38200_data::InstrumentDifferences::instance().removeListener (this);
    // The table is detached from its look-and-feel before it is destroyed, because this component
    // does not own that object.
    table->setLookAndFeel (nullptr);
    table = nullptr;
}

void ProgramListComponent::setBackgroundColour (juce::Colour colour)
{
    table->setColour (juce::ListBox::backgroundColourId, colour);
}

void ProgramListComponent::setProgramListLookAndFeel (juce::LookAndFeel* listLookAndFeel)
{
    table->setLookAndFeel (listLookAndFeel);
}

void ProgramListComponent::setHeaderHeight (int height)
{
    table->setHeaderHeight (height);
}

void ProgramListComponent::setRowHeight (int height)
{
    // Heights of 0 or less become 1 pixel.
    table->setRowHeight (juce::jmax (1, height));
}

void ProgramListComponent::refreshColumnNames()
{
    auto& header = table->getHeader();
    for (int column = 1; column <= view.getNumColumns(); ++column)
        header.setColumnName (column, view.getColumnName (column));
}

void ProgramListComponent::refreshContents()
{
    table->updateContent();
    table->repaint();
}

void ProgramListComponent::dataChanged()
{
    refreshContents();
}

void ProgramListComponent::instrumentDifferencesChanged()
{
    // Only a repaint: the row count and the cell components stay as they are.
    table->repaint();
}

juce::String ProgramListComponent::getCellTooltip (int row, int columnId)
{
    return view.getCellTooltip (rowTable.getProgramNumberFromRow (row), columnId);
}

void ProgramListComponent::selectedProgramChanged()
{
    // The status's program numbers become rows; selectRows drops any row outside 0 to getNumRows()
    // - 1. No notification is sent, so selectedRowsChanged does not push the same selection back
    // into the status.
    const auto& status = ui::SelectedProgramStatus::instance();
    std::vector<int> rows;
    for (int i = 0; i < status.getNumSelectedItems(); ++i)
        rows.push_back (rowTable.getRowFromProgramNumber (status.getSelectedProgramNumber (i)));
    selectRows (rows, juce::dontSendNotification);
}

void ProgramListComponent::selectRows (const std::vector<int>& rows, juce::NotificationType notification)
{
    // Each valid row adds a one-row range, and duplicates merge in the set. With 4 rows, the rows
    // {2, 5, -1, 2} select only row 2.
    juce::SparseSet<int> set;
    for (auto row : rows)
        if (row >= 0 && row < getNumRows())
            set.addRange ({ row, row + 1 });
    table->setSelectedRows (set, notification);
}

int ProgramListComponent::getNumRows()
{
    // The row count comes from the row table, given the total number of programs, so a filtered
    // list can show fewer rows.
    return rowTable.getNumRows (view.getNumPrograms());
}

void ProgramListComponent::paintRowBackground (juce::Graphics& g, int row, int width, int height, bool selected)
{
    view.drawBackground (g, row, width, height, selected);
    // The view draws first. The drag overlays go on top, and only while the table is dragging.
    if (!table->isDragging())
        return;

    // A preset drag always copies; a program-list drag copies only while the copy key is held,
    // which is read again on every repaint.
    const bool copying = dragMode == PresetDrag || (dragMode == ProgramListDrag && isDragCopy());
    if (copying)
    {
        if (row == table->getTargetRow())
        {
            g.setColour (copyTargetColour);
            g.fillRect (0, 0, width, height);
        }
        return;
    }
    // NoDrag, whether from an unknown source or a filtered list, adds nothing to the row.
    if (dragMode != ProgramListDrag)
        return;
    // locate maps the insert position to a row and to whether the bar sits at that row's bottom
    // edge; the bar is 2 pixels high, at y 0 or at height - 2.
    const auto bar = ui::DragInsertBar::locate (table->getInsertPosition(), getNumRows());
    if (bar.row == row)
    {
        g.setColour (insertTargetColour);
        g.fillRect (0, bar.atBottom ? height - 2 : 0, width, 2);
    }
}

void ProgramListComponent::paintCell (juce::Graphics& g, int row, int columnId, int width, int height, bool selected)
{
    view.drawCell (g, rowTable.getProgramNumberFromRow (row), columnId, width, height, selected);
}

juce::Component* ProgramListComponent::refreshComponentForCell (int row, int columnId, bool selected,
                                                                juce::Component* existing)
{
    return view.refreshComponentForCell (rowTable.getProgramNumberFromRow (row), columnId, selected, existing);
}

void ProgramListComponent::selectedRowsChanged (int)
{
    std::vector<int> numbers;
    // The status is written before the controller is told, because the controller reads the new
    // selection from that status.
    const auto rows = table->getSelectedRows();
    for (int i = 0; i < rows.size(); ++i)
        numbers.push_back (rowTable.getProgramNumberFromRow (rows[i]));
    ui::SelectedProgramStatus::instance().setSelectedProgramNumbers (numbers);
    controller.selectedProgramsChanged();
}

void ProgramListComponent::cellDoubleClicked (int row, int columnId, const juce::MouseEvent&)
{
    const auto number = rowTable.getProgramNumberFromRow (row);
    // Column 2 is the name column. Negative program numbers and an unset callback are ignored.
    if (columnId == 2 && number >= 0 && onNameDoubleClicked)
        onNameDoubleClicked (number);
}

void ProgramListComponent::cellClicked (int row, int columnId, const juce::MouseEvent& event)
{
    const auto number = rowTable.getProgramNumberFromRow (row);
    // Only pop-up clicks act: column 3 asks for the category menu and any other column asks for
    // the row menu.
    if (columnId == 3 && event.mods.isPopupMenu() && number >= 0 && onCategoryMenuRequested)
        onCategoryMenuRequested (number);
    else if (columnId != 3 && event.mods.isPopupMenu() && number >= 0 && onRowMenuRequested)
        onRowMenuRequested (number);
}

juce::var ProgramListComponent::getDragSourceDescription (const juce::SparseSet<int>& rows)
{
    // Each selected row is stored as its program number under programDragId, so a drop is only
    // recognised where the same id is used.
    ui::ProgramListDragItem item (programDragId);
    for (int i = 0; i < rows.size(); ++i)
        item.addSelectedProgramNumber (rowTable.getProgramNumberFromRow (rows[i]));
    return item.getDescription();
}

bool ProgramListComponent::isInterestedInDragSource (const juce::var& description, juce::Component*, juce::Point<int>)
{
    if (ui::ProgramListDragItem::isDragItem (programDragId, description))
    {
        // While a search hides programs, the rows are not the library's order: no reordering.
        dragMode = rowTable.isFiltered() ? NoDrag : ProgramListDrag;
        return !rowTable.isFiltered();
    }
    if (ui::PresetDataDragItem::isDragItem (presetDragId, description))
    {
        // Preset drags are accepted even while the list is filtered, because they copy into one
        // row and do not reorder.
        dragMode = PresetDrag;
        return true;
    }
    dragMode = NoDrag;
    return false;
}

void ProgramListComponent::itemDropped (const juce::var& description, juce::Component*, juce::Point<int>)
{
    const auto numRows = getNumRows();
    // A preset drop goes to the program under the target row and is ignored when that number is
    // negative.
    if (ui::PresetDataDragItem::isDragItem (presetDragId, description))
    {
        const ui::PresetDataDragItem preset (description);
        const auto target = rowTable.getProgramNumberFromRow (table->getTargetRow());
        if (target >= 0)
            controller.executeDropPreset (target, preset.presetIndex, preset.programNumber);
        return;
    }
    // The filter is checked again at drop time, because it may have changed since the drag was
    // accepted.
    if (!ui::ProgramListDragItem::isDragItem (programDragId, description) || rowTable.isFiltered())
        return;

    const ui::ProgramListDragItem item (description);
    // The copy key is read at the moment of the drop, which matches what the last repaint showed.
    if (isDragCopy())
    {
        const auto target = table->getTargetRow();
        if (target < 0)
            return;
        // DragCopyTarget pairs destination rows with source rows from the target row and the
        // dragged rows; an empty result means there is nothing to copy.
        ui::DragCopyTarget copy (numRows);
        copy.getDragCopyTarget (target, item.getRows());
        if (copy.getTargetToSource().empty())
            return;
        std::map<int, int> programs;
        for (const auto& [destination, source] : copy.getTargetToSource())
            programs[rowTable.getProgramNumberFromRow (destination)] = rowTable.getProgramNumberFromRow (source);
        controller.executeDragCopy (programs, target);
        // The written rows are selected with notification, so the shared status and the current
        // program follow them.
        selectRows (copy.getTargetRows(), juce::sendNotification);
        return;
    }

    const auto position = table->getInsertPosition();
    if (position < 0)
        return;
    ui::DragInsertOrder insert (numRows);
    insert.orderByDragInsert (position, item.getRows());
    // Dropped where the rows already are: nothing changes.
    if (!insert.changesOrder())
        return;
    // Each row of the computed order becomes a program number, so order[i] is the program that
    // becomes program i.
    std::vector<int> order;
    order.reserve (insert.getOrder().size());
    for (auto row : insert.getOrder())
        order.push_back (rowTable.getProgramNumberFromRow (row));
    controller.executeDragInsert (order, position);
    selectRows (insert.getNewRows(), juce::sendNotification);
}

void ProgramListComponent::resized()
{
    table->setBounds (getLocalBounds());
}

bool ProgramListComponent::isDragCopy()
{
    // The modifier state is read at the moment of the call; nothing is stored.
    return ui::isDragCopyKeyDown();
}
