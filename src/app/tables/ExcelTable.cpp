/*
 * Cuts a table text into lines and cells and answers cell lookups on the result. The constructor
 * fills the title and the rows through SplitKeepEmpty; the four public text getters turn a name,
 * an index or a first-cell text into a row and column position and leave bounds and default
 * handling to CellText. A failed search is passed on as -1, which CellText answers with an empty
 * string.
 */
#include "app/tables/ExcelTable.h"

#include <algorithm>

namespace Tools {

std::vector<std::string> SplitKeepEmpty(std::string_view text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find(separator, start);
        if (end == std::string_view::npos) {
            // The rest after the last separator is a piece too, even when empty: "a\t" gives two
            // pieces and an empty text gives one.
            parts.emplace_back(text.substr(start));
            return parts;
        }
        parts.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
}

void TableTitle::Init(std::string_view line) {
    Title = std::string(line);
    TitleInner = SplitKeepEmpty(line, '\t');
}

void TableRow::Init(std::string_view line, int rowIndex) {
    RowIndex = rowIndex;
    TableInner = SplitKeepEmpty(line, '\t');
}

ExcelTable::ExcelTable(std::string TableName, std::string_view InputText)
    : szName(std::move(TableName)) {
    const std::vector<std::string> lines = SplitKeepEmpty(InputText, '\n');
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (line.empty()) {
            continue;
        }
        // Only the very first line can be the header; if it is empty, Title stays without columns.
        if (i == 0) {
            Title.Init(line);
        } else {
            TableRow row;
            row.Init(line, static_cast<int>(i) - 1);
            Rows.push_back(std::move(row));
        }
    }
}

int ExcelTable::cTotleNum() const {
    return Rows.empty() ? 0 : static_cast<int>(Rows.front().TableInner.size());
}

int ExcelTable::GetCellIndex(std::string_view CellName) const {
    const auto& names = Title.TitleInner;
    const auto it = std::find(names.begin(), names.end(), CellName);
    return it == names.end() ? -1 : static_cast<int>(it - names.begin());
}

int ExcelTable::GetRowPositionByFirstCell(std::string_view FirstCellContent) const {
    for (std::size_t i = 0; i < Rows.size(); ++i) {
        const auto& cells = Rows[i].TableInner;
        if (!cells.empty() && cells.front() == FirstCellContent) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

int ExcelTable::ColumnByIndex(int Index) const {
    const int count = static_cast<int>(Title.TitleInner.size());
    return (Index < 0 || Index >= count) ? 0 : Index;
}

std::string ExcelTable::CellText(int rowPosition, int column) const {
    if (rowPosition < 0 || column < 0 || rowPosition >= nTotleNum()) {
        return {};
    }
    auto cellOf = [this, column](int position) -> std::string {
        const auto& cells = Rows[static_cast<std::size_t>(position)].TableInner;
        if (static_cast<std::size_t>(column) >= cells.size()) {
            return Cfg_DefaultValue;
        }
        return cells[static_cast<std::size_t>(column)];
    };
    std::string text = cellOf(rowPosition);
    // Takes the default from the first row. With a first row of "1", "5" and a later row holding
    // just "2", column 1 of the later row gives "5". The first row has no other row to fall back
    // on, so its own empty cell stays empty.
    if (rowPosition != 0 && (text.empty() || text == Cfg_DefaultValue)) {
        return cellOf(0);
    }
    return text;
}

std::string ExcelTable::GetTextByRowIndexCellName(int RowIndex, std::string_view CellName) const {
    return CellText(RowIndex, GetCellIndex(CellName));
}

std::string ExcelTable::GetTextByRowIndexCellIndex(int RowIndex, int Index) const {
    return CellText(RowIndex, ColumnByIndex(Index));
}

std::string ExcelTable::GetTextByFirstCellCellName(std::string_view RowFirstCellContent,
                                                   std::string_view CellName) const {
    return CellText(GetRowPositionByFirstCell(RowFirstCellContent), GetCellIndex(CellName));
}

std::string ExcelTable::GetTextByFirstCellCellIndex(std::string_view RowFirstCellContent,
                                                    int Index) const {
    return CellText(GetRowPositionByFirstCell(RowFirstCellContent), ColumnByIndex(Index));
}

}  // namespace Tools
