/*
 * Supplies the program list's table with its columns, cell texts, tooltips, drawing and the name
 * cell's component, reading each program from the library it was built over. drawCell puts the
 * difference dot in the number cell's left margin and the duplicate mark at the end of the
 * category cell, then draws the text short of that mark. The duplicate marks come from
 * setDuplicateMarks, and getShownDuplicateOf checks on every call, for drawing and tooltips alike,
 * that the current selection still matches them exactly.
 */
#include "ui/programlist/ProgramListView.h"

#include "data/InstrumentDifferences.h"
#include "data/SelectedProgramStatus.h"

#include "common/CPXRResource.h"
#include "data/parameter/UserParameter.h"
#include "twitter/SharingAccount.h"
#include "ui/programlist/ProgramListItemComponent.h"
#include "ui/widgets/FontLibrary.h"

namespace x38200_ui
{
ProgramListView::ProgramListView (x38200_data::LibraryData& libraryToShow) : library (libraryToShow) {}

int ProgramListView::getNumPrograms() const
{
    // The library's fixed count, whatever rows a search leaves shown.
    return x38200_data::LibraryData::NumPrograms;
}

juce::String ProgramListView::getColumnName (int columnId) const
{
    switch (columnId)
    {
        case NameColumn:
            return getLocalizedString ("ProgramListColumnProgramName");
        case CategoryColumn:
            return getLocalizedString ("ProgramListColumnCategory");
        // The number column has no title; only the name and category columns are named.
        default:
            return {};
    }
}

int ProgramListView::getDefaultColumnWidth (int columnId) const
{
    switch (columnId)
    {
        case NumberColumn:
            return 40;
        case NameColumn:
            return 190;
        case CategoryColumn:
            return 80;
        default:
            return 100;
    }
}

int ProgramListView::getColumnPropertyFlags (int) const
{
    // No sortable flag is set, so the columns can be shown and resized but not sorted.
    return juce::TableHeaderComponent::visible | juce::TableHeaderComponent::resizable;
}

void ProgramListView::drawBackground (juce::Graphics& g, int, int width, int height, bool selected)
{
    // A selected row is filled whole; any other row gets only a one-pixel line along its bottom
    // edge as the separator.
    if (selected)
    {
        g.setColour (juce::Colour (SelectedRowColour));
        g.fillRect (0, 0, width, height);
        return;
    }
    g.setColour (juce::Colour (RowLineColour));
    g.fillRect (0, height - 1, width, 1);
}

juce::String ProgramListView::getCellText (int programNumber, int columnId) const
{
    const auto& program = library.getProgramData (programNumber);
    switch (columnId)
    {
        case NumberColumn:
            // Program numbers count from 0 and the list shows them from 1: program 0 reads "1".
            return juce::String (programNumber + 1);
        case NameColumn:
            return program.getProgramName();
        case CategoryColumn:
            return juce::String (userparameter::GetProgramCategoryString (&program.rawData));
        default:
            return {};
    }
}

void ProgramListView::drawCell (juce::Graphics& g, int programNumber, int columnId, int width, int height, bool)
{
    const char* fontName = columnId == NumberColumn ? "ProgramListNumber"
                           : columnId == NameColumn ? "ProgramListName"
                                                    : "ProgramListCategory";
    // The dot appears only while a set of differences with the instrument exists and this program
    // is among them.
    if (columnId == NumberColumn && x38200_data::InstrumentDifferences::exists() &&
        x38200_data::InstrumentDifferences::instance().findProgram (programNumber) != nullptr)
    {
        g.setColour (juce::Colour (DifferenceMarkColour));
        g.fillEllipse (getDifferenceMarkBounds (height));
    }
    // The text may run to the cell's right edge unless a duplicate mark takes the end of it.
    int textRight = width;
    if (columnId == CategoryColumn && getShownDuplicateOf (programNumber) >= 0)
    {
        const auto mark = getDuplicateMarkBounds (width, height);
        // Each square is 0.68 of the mark's width, one outlined at the top left and one filled at
        // the bottom right, so they overlap: a 14-pixel mark gives squares of about 9.5 pixels.
        const auto square = mark.getWidth() * 0.68f;
        const auto corner = square * 0.18f;
        g.setColour (juce::Colour (DuplicateMarkColour));
        g.drawRoundedRectangle (mark.withSize (square, square).reduced (0.5f), corner, 1.2f);
        g.fillRoundedRectangle (
            mark.withTrimmedLeft (mark.getWidth() - square).withTrimmedTop (mark.getHeight() - square), corner);
        // The text stops 2 pixels left of the mark.
        textRight = juce::roundToInt (mark.getX()) - 2;
    }
    g.setColour (juce::Colours::white);
    g.setFont (ui::FontLibrary::instance().getFont (fontName));
    // The text starts at TextLeft, leaving the margin to the difference dot; the final true
    // shortens a text that does not fit with an ellipsis.
    g.drawText (getCellText (programNumber, columnId), TextLeft, 0, textRight - TextLeft, height,
                juce::Justification::centredLeft, true);
}

int ProgramListView::getShownDuplicateOf (int programNumber) const
{
    // With no marks set, rows return at once without reading the selection.
    if (duplicateOf.empty())
        return -1;
    const auto found = duplicateOf.find (programNumber);
    if (found == duplicateOf.end())
        return -1;
    const auto& selected = ui::SelectedProgramStatus::instance().getSelectedProgramNumbers();
    // The marks show only while the selection is exactly the marked programs: the same count,
    // then, walking the sorted map in step with the selection, the same numbers in the same order.
    // With marks {5→2, 9→3}, a selection of 5 and 9 shows 2 for program 5; selecting only 5 hides
    // both.
    if (selected.size() != duplicateOf.size())
        return -1;
    auto marked = duplicateOf.begin();
    for (const auto number : selected)
        if (number != (marked++)->first)
            return -1;
    return found->second;
}

juce::Rectangle<float> ProgramListView::getDuplicateMarkBounds (int width, int height)
{
    // 10 pixels across in the 20-pixel rows, 14 in the 40-pixel ones.
    const float size = juce::jlimit (10.0f, 14.0f, (float) height * 0.35f);
    // Right-aligned 6 pixels from the cell's edge and centred vertically.
    return { (float) width - size - 6.0f, ((float) height - size) / 2.0f, size, size };
}

juce::Rectangle<float> ProgramListView::getDifferenceMarkBounds (int height)
{
    // 5 pixels across in the 20-pixel rows, 8 in the 40-pixel ones: always inside the margin.
    const float size = juce::jlimit (5.0f, 8.0f, (float) height * 0.2f);
    // Centred in the TextLeft margin: in a 20-pixel row the dot is 5 across at x = (12 − 5) / 2 =
    // 3.5.
    return { ((float) TextLeft - size) / 2.0f, ((float) height - size) / 2.0f, size, size };
}

juce::String ProgramListView::getCellTooltip (int programNumber, int columnId) const
{
    if (columnId == CategoryColumn)
    {
        const auto earlier = getShownDuplicateOf (programNumber);
        // The tooltip names the earlier program counted from 1, so an earlier program 2 reads "3"
        // in place of %1.
        return earlier < 0
                   ? juce::String()
                   : getLocalizedString ("ProgramDuplicateMarkTooltip").replace ("%1", juce::String (earlier + 1));
    }
    // Number-cell tooltips come only from the instrument differences, and only while they exist.
    if (columnId != NumberColumn || !x38200_data::InstrumentDifferences::exists())
        return {};
    return x38200_data::InstrumentDifferences::instance().describeProgramMark (programNumber);
}

juce::Component* ProgramListView::refreshComponentForCell (int programNumber, int columnId, bool selected,
                                                           juce::Component* existing)
{
    // Only the name column carries a component; whatever was handed back for another column is
    // deleted and null is returned, so that cell is drawn by drawCell.
    if (columnId != NameColumn)
    {
        delete existing;
        return nullptr;
    }
    // A component of the right type is reused; anything else is deleted and replaced by a new
    // item.
    auto* item = dynamic_cast<ProgramListItemComponent*> (existing);
    if (item == nullptr)
    {
        delete existing;
        item = new ProgramListItemComponent();
    }
    // The item's last flag is true only for a selected row while a sharing account is connected.
    const auto authorized = twitter::hasSharingAccount();
    item->setStatus (programNumber, library.getProgramData (programNumber).getProgramName(), selected,
                     selected && authorized);
    return item;
}
} // namespace x38200_ui
