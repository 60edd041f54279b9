/*
 * Keeps a row-to-program vector and its reverse map in step, both rebuilt together by
 * setConvertTable; setFilter and clearFilter also switch what a missing entry means: -1 while
 * filtered, the identity otherwise.
 */
#include "ui/programlist/SelectedRowToProgramNumberTable.h"

namespace ui
{
void SelectedRowToProgramNumberTable::setConvertTable (const std::vector<int>& rowToProgramNumber)
{
    table = rowToProgramNumber;
    rowOfProgram.clear();
    // A program number listed twice keeps its first row, since emplace leaves an existing key
    // alone.
    for (size_t row = 0; row < table.size(); ++row)
        rowOfProgram.emplace (table[row], (int) row);
}

int SelectedRowToProgramNumberTable::getProgramNumberFromRow (int row) const
{
    // Filtered, a row beyond the table has no program; unfiltered, it maps to itself.
    if (filtered)
        return row >= 0 && row < (int) table.size() ? table[(size_t) row] : -1;
    return row >= 0 && row < (int) table.size() ? table[(size_t) row] : row;
}

int SelectedRowToProgramNumberTable::getRowFromProgramNumber (int programNumber) const
{
    const auto found = rowOfProgram.find (programNumber);
    if (found != rowOfProgram.end())
        return found->second;
    // Filtered, a program not in the table has no row; unfiltered, program n sits in row n.
    return filtered ? -1 : programNumber;
}

void SelectedRowToProgramNumberTable::setFilter (const std::vector<int>& shownProgramNumbers)
{
    setConvertTable (shownProgramNumbers);
    filtered = true;
}

void SelectedRowToProgramNumberTable::clearFilter()
{
    setConvertTable ({});
    filtered = false;
}
} // namespace ui
