#pragma once

// One design table in memory: a header line of column names and the data rows that follow,
// both tab-separated. The first data row doubles as the default row for empty or missing
// cells of the other rows.

#include <string>
#include <string_view>
#include <vector>

namespace Tools {

// The header line of a table.
struct TableTitle {
    std::string Title;                    // the line as read
    std::vector<std::string> TitleInner;  // the column names

    void Init(std::string_view line);
};

// One data row.
struct TableRow {
    int RowIndex = 0;  // the row's line number minus 1 (skipped empty lines count)
    std::vector<std::string> TableInner;

    void Init(std::string_view line, int rowIndex);
};

struct ExcelTable {
    static constexpr const char* Cfg_DefaultValue = "undefined";

    std::string szName;
    TableTitle Title;
    std::vector<TableRow> Rows;

    ExcelTable() = default;
    // Parses a table text whose carriage returns have already been removed.
    ExcelTable(std::string TableName, std::string_view InputText);

    // Number of data rows.
    int nTotleNum() const { return static_cast<int>(Rows.size()); }
    // Number of cells of the first data row (0 without rows).
    int cTotleNum() const;

    // Position of a column by its exact name; -1 when the header has no such column.
    int GetCellIndex(std::string_view CellName) const;
    // Position of the first row whose first cell is FirstCellContent; -1 when none.
    int GetRowPositionByFirstCell(std::string_view FirstCellContent) const;

    // The cell text. An unknown row or column answers "", a cell beyond the end of its row
    // "undefined"; an empty or "undefined" cell of any row but the first answers the first
    // row's cell of that column instead.
    std::string GetTextByRowIndexCellName(int RowIndex, std::string_view CellName) const;
    // As above with the column by position; a position outside the header reads column 0.
    std::string GetTextByRowIndexCellIndex(int RowIndex, int Index) const;
    // As above with the row found by its first cell.
    std::string GetTextByFirstCellCellName(std::string_view RowFirstCellContent,
                                           std::string_view CellName) const;
    std::string GetTextByFirstCellCellIndex(std::string_view RowFirstCellContent, int Index) const;

  private:
    std::string CellText(int rowPosition, int column) const;
    int ColumnByIndex(int Index) const;
};

// Splits at every occurrence of separator, keeping empty pieces ("a\t\tb" gives three).
std::vector<std::string> SplitKeepEmpty(std::string_view text, char separator);

}  // namespace Tools
