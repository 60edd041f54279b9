#pragma once

#include <cstddef>
#include <map>
#include <vector>

namespace ui
{
// Converts list rows to program numbers and back. Without a table row r shows program r.
// A search sets a filter: the rows are then only the programs it found, in their order, and
// a program that is not shown has no row.
class SelectedRowToProgramNumberTable
{
public:
    SelectedRowToProgramNumberTable() = default;
    virtual ~SelectedRowToProgramNumberTable() = default;

    void setConvertTable (const std::vector<int>& rowToProgramNumber);
    int getProgramNumberFromRow (int row) const;
    // -1 for a program that the filter hides.
    int getRowFromProgramNumber (int programNumber) const;

    void setFilter (const std::vector<int>& shownProgramNumbers);
    void clearFilter();
    bool isFiltered() const noexcept { return filtered; }
    // The rows a list of numPrograms programs has.
    int getNumRows (int numPrograms) const noexcept { return filtered ? (int) table.size() : numPrograms; }

private:
    std::vector<int> table;
    std::map<int, int> rowOfProgram;
    bool filtered = false;
};
} // namespace ui
