#pragma once

#include <cstddef>
#include <map>
#include <vector>

namespace ui
{
// Converts list rows to program numbers and back. Without a table (the librarian sets none)
// row r shows program r.
class SelectedRowToProgramNumberTable
{
public:
    SelectedRowToProgramNumberTable() = default;
    virtual ~SelectedRowToProgramNumberTable() = default;

    void setConvertTable (const std::vector<int>& rowToProgramNumber);
    int getProgramNumberFromRow (int row) const;
    int getRowFromProgramNumber (int programNumber) const;

private:
    std::vector<int> table;
    std::map<int, int> rowOfProgram;
};
} // namespace ui
