#pragma once

#include "data/ProgramData.h"
#include "ui/programlist/ProgramListInterfaces.h"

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

    // The texts a row shows, without drawing.
    juce::String getCellText (int programNumber, int columnId) const;

private:
    x38200_data::LibraryData& library;
};
} // namespace x38200_ui
