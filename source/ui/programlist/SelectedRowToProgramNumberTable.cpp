#include "ui/programlist/SelectedRowToProgramNumberTable.h"

namespace ui
{
void SelectedRowToProgramNumberTable::setConvertTable (const std::vector<int>& rowToProgramNumber)
{
    table = rowToProgramNumber;
    rowOfProgram.clear();
    for (size_t row = 0; row < table.size(); ++row)
        rowOfProgram.emplace (table[row], (int) row);
}

int SelectedRowToProgramNumberTable::getProgramNumberFromRow (int row) const
{
    return row >= 0 && row < (int) table.size() ? table[(size_t) row] : row;
}

int SelectedRowToProgramNumberTable::getRowFromProgramNumber (int programNumber) const
{
    const auto found = rowOfProgram.find (programNumber);
    return found != rowOfProgram.end() ? found->second : programNumber;
}
} // namespace ui
