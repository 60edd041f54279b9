#pragma once

#include "data/ProgramData.h"
#include "ui/programlist/ProgramListInterfaces.h"

#include <map>

namespace x38200_ui
{
// The program list over a library: number, name and category of its 300 programs.
class ProgramListView : public ui::ProgramListViewInterface
{
public:
    enum ColumnId
    {
        NumberColumn = 1,
        NameColumn = 2,
        CategoryColumn = 3
    };
    static constexpr juce::uint32 SelectedRowColour = 0xFF464646;
    static constexpr juce::uint32 RowLineColour = 0xFF464646;
    static constexpr int TextLeft = 12;

    explicit ProgramListView (x38200_data::LibraryData& library);

    int getNumPrograms() const override;
    int getNumColumns() const override { return 3; }
    juce::String getColumnName (int columnId) const override;
    int getDefaultColumnWidth (int columnId) const override;
    int getMinimumColumnWidth (int) const override { return 20; }
    int getColumnPropertyFlags (int) const override;
    void drawBackground (juce::Graphics& g, int row, int width, int height, bool selected) override;
    void drawCell (juce::Graphics& g, int programNumber, int columnId, int width, int height, bool selected) override;
    juce::Component* refreshComponentForCell (int programNumber, int columnId, bool selected,
                                              juce::Component* existing) override;
    // The number cell of a program that differs from the instrument tells what the instrument holds.
    juce::String getCellTooltip (int programNumber, int columnId) const override;

    // The mark of a program that differs from the instrument, in the number cell left of the text:
    // a dot that scales with the row height.
    static juce::Rectangle<float> getDifferenceMarkBounds (int height);
    static constexpr juce::uint32 DifferenceMarkColour = 0xFFFF9F1A;

    // The programs that Select Duplicates selected, each with the earlier program it sounds like.
    // They show the duplicate mark at the end of their category cell while the selection is
    // exactly these programs; any other selection hides the marks.
    void setDuplicateMarks (std::map<int, int> laterToEarlier) { duplicateOf = std::move (laterToEarlier); }
    // The earlier program whose sound the program shows as a duplicate now, or -1.
    int getShownDuplicateOf (int programNumber) const;
    // Two overlapping squares, right-aligned in the cell; it scales with the row height.
    static juce::Rectangle<float> getDuplicateMarkBounds (int width, int height);
    static constexpr juce::uint32 DuplicateMarkColour = 0xFF8CC8FF;

    // The texts a row shows, without drawing.
    juce::String getCellText (int programNumber, int columnId) const;

private:
    x38200_data::LibraryData& library;
    std::map<int, int> duplicateOf;
};
} // namespace x38200_ui
