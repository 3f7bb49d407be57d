#pragma once

// Reads the game's design tables (tab-separated text resources) and answers typed cell
// lookups. Rows are addressed by position or by the text of their first cell, columns by
// header name or by position. Main thread only.

#include <cstdint>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>

#include "app/tables/ExcelTable.h"

namespace Tools {

// A cell text that does not convert to the asked number type (an empty cell, "undefined",
// letters, a value out of range).
class TableFormatError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class TableReader {
  public:
    using Callback = std::function<void()>;
    using Decimal = long double;

    static constexpr const char* Cfg_DefaultValue = ExcelTable::Cfg_DefaultValue;

    // Loads the text resource at TableResourcePath (or, when isAbsolutePath is set and the
    // resource is missing or empty, the file at that path) and registers it as TableName.
    // A name that is already registered keeps its first table. callBack runs after a
    // registration or a duplicate, never for an empty content.
    static void LoadResouceTable(std::string_view TableResourcePath, std::string_view TableName,
                                 Callback callBack = nullptr, bool isAbsolutePath = false);
    // The same from a text already in memory.
    static void LoadResouceTableByContent(std::string_view content, std::string_view TableName,
                                          Callback callBack = nullptr, bool isAbsolutePath = false);

    static void ClearResource(std::string_view TableName);
    static void ClearResoource();

    // The registered table, or null.
    static const ExcelTable* GetTable(std::string_view tableName);

    static int GetTableTotleRowNum(std::string_view tableName);
    static std::string GetTableTitle(std::string_view tableName);
    // RowIndex of the row whose first cell matches, else of the first row; 0 for an unknown
    // table or a table without rows.
    static int GetRowIndexByFirstCell(std::string_view tableName,
                                      std::string_view FirstCellContent);

    // Text lookups; "" for a table that is not registered.
    static std::string GetStringFromTable(std::string_view tableName, int RowIndex,
                                          std::string_view CellName);
    static std::string GetStringFromTable(std::string_view tableName, int RowIndex, int Index);
    static std::string GetStringFromTable(std::string_view tableName,
                                          std::string_view RowFirstCellContent,
                                          std::string_view CellName);
    static std::string GetStringFromTable(std::string_view tableName,
                                          std::string_view RowFirstCellContent, int Index);

    // Number lookups, built on the text lookups. Integers read the text up to its first
    // "."; a text that does not convert throws TableFormatError.
#define TOOLS_TABLE_GETTERS(Name, Type)                                                    \
    static Type Name(std::string_view tableName, int RowIndex, std::string_view CellName); \
    static Type Name(std::string_view tableName, int RowIndex, int Index);                 \
    static Type Name(std::string_view tableName, std::string_view RowFirstCellContent,     \
                     std::string_view CellName);                                           \
    static Type Name(std::string_view tableName, std::string_view RowFirstCellContent, int Index);
    TOOLS_TABLE_GETTERS(GetIntFromTable, std::int32_t)
    TOOLS_TABLE_GETTERS(GetLongFromTable, std::int64_t)
    TOOLS_TABLE_GETTERS(GetuLongFromTable, std::uint64_t)
    TOOLS_TABLE_GETTERS(GetNumberFromTable, double)
    TOOLS_TABLE_GETTERS(GetSingleFromTable, float)
    TOOLS_TABLE_GETTERS(GetDecimalFromTable, Decimal)
#undef TOOLS_TABLE_GETTERS

    // The conversions the number lookups use.
    static std::int32_t ToInt(std::string_view text);
    static std::int64_t ToLong(std::string_view text);
    static std::uint64_t ToULong(std::string_view text);
    static double ToNumber(std::string_view text);
    static float ToSingle(std::string_view text);
    static Decimal ToDecimal(std::string_view text);

  private:
    static std::map<std::string, ExcelTable, std::less<>>& tableDict();
    static void Register(std::string content, std::string_view TableName, const Callback& callBack);
};

}  // namespace Tools
