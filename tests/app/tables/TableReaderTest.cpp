// The design-table reader: parsing, the default-row fallback of cell lookups, registration
// and the typed conversions.

#include "app/tables/TableReader.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>

#include "MediaTestSupport.h"

using media_test::LogCapture;
using media_test::ScopedTable;
using Tools::TableFormatError;
using Tools::TableReader;

namespace {

// Header plus three rows. Row 0 leaves "Desc" empty and has every other cell; row 1 leaves
// "Desc" empty and is one cell short; row 2 writes "undefined" and is two cells short.
constexpr const char* kTable =
    "Id\tName\tAmount\tDesc\n"
    "a\tAlpha\t10\t\n"
    "b\t\t20\n"
    "c\tundefined\n";

// One lookup in kTable. The row is a position among the data rows, counted from 0 without the
// header, and the column is a header name; the label only appears when a check fails.
struct CellCase {
    const char* what;
    int row;
    const char* column;
    const char* expected;
};

class CellLookup : public ::testing::TestWithParam<CellCase> {};

TEST_P(CellLookup, AnswersTheCellOrTheFirstRowsCell) {
    // ScopedTable clears the name before it registers the text, so each case starts from kTable.
    const ScopedTable table("cells", kTable);
    const CellCase& c = GetParam();
    EXPECT_EQ(TableReader::GetStringFromTable(table.name(), c.row, c.column), c.expected) << c.what;
}

// In the third row "c\tundefined" holds two cells, so "Amount", the third column, is absent and
// the first row's 10 answers. An empty result can come from the fallback too, as with "Desc",
// which the first row leaves empty. Unknown columns and rows out of range do not fall back; they
// give an empty string.
INSTANTIATE_TEST_SUITE_P(
    TableReader, CellLookup,
    ::testing::Values(
        CellCase{"a plain cell", 0, "Name", "Alpha"},
        CellCase{"the first row's own empty cell stays empty", 0, "Desc", ""},
        CellCase{"a later row's empty cell reads the first row's", 1, "Name", "Alpha"},
        CellCase{"a later row's missing cell reads the first row's (empty) cell", 1, "Desc", ""},
        CellCase{"a later row's own value wins", 1, "Amount", "20"},
        CellCase{"a literal undefined falls back to the first row", 2, "Name", "Alpha"},
        CellCase{"a missing cell of a later row falls back", 2, "Amount", "10"},
        CellCase{"a column that is not in the header", 1, "Colour", ""},
        CellCase{"column names are case-sensitive", 0, "name", ""},
        CellCase{"a negative row", -1, "Name", ""}, CellCase{"a row past the end", 3, "Name", ""}));

// The first row has no other row to fall back on. Its absent cells read as the default value,
// while a cell that is present but empty stays empty.
TEST(TableReader, FirstRowMissingCellReadsUndefined) {
    const ScopedTable table("short_first", "Id\tName\tDesc\nx\n y\tYankee\tlast\n");
    EXPECT_EQ(TableReader::GetStringFromTable(table.name(), 0, "Name"), "undefined");
    EXPECT_EQ(TableReader::GetStringFromTable(table.name(), 0, "Desc"),
              TableReader::Cfg_DefaultValue);
    // A later row with its own cells is unaffected.
    EXPECT_EQ(TableReader::GetStringFromTable(table.name(), 1, "Desc"), "last");
}

TEST(TableReader, ColumnsByPositionAndRowsByFirstCell) {
    const ScopedTable table("addressing", kTable);
    const std::string& name = table.name();
    // Positions count from 0, so 2 is "Amount".
    EXPECT_EQ(TableReader::GetStringFromTable(name, 1, 2), "20");
    EXPECT_EQ(TableReader::GetStringFromTable(name, 1, 1), "Alpha");  // fallback by position too
    // A position outside the header reads column 0.
    EXPECT_EQ(TableReader::GetStringFromTable(name, 2, 9), "c");
    // A negative position is treated like one that is too large: neither fails, both give the
    // row's first cell.
    EXPECT_EQ(TableReader::GetStringFromTable(name, 2, -1), "c");

    EXPECT_EQ(TableReader::GetStringFromTable(name, "b", "Amount"), "20");
    EXPECT_EQ(TableReader::GetStringFromTable(name, "c", "Name"), "Alpha");
    EXPECT_EQ(TableReader::GetStringFromTable(name, "b", 2), "20");
    // An unknown key gives an empty string here, although GetRowIndexByFirstCell answers with the
    // first row in the same case.
    EXPECT_EQ(TableReader::GetStringFromTable(name, "zz", "Amount"), "");
    EXPECT_EQ(TableReader::GetIntFromTable(name, "b", "Amount"), 20);
}

TEST(TableReader, RowIndexCountsSkippedEmptyLines) {
    // RowIndex counts lines from 0 just below the header, empty ones included: empty 0, first 1,
    // empty 2, empty 3, second 4.
    const ScopedTable table("gaps", "Id\tV\n\nfirst\t1\n\n\nsecond\t2\n");
    ASSERT_EQ(TableReader::GetTableTotleRowNum(table.name()), 2);
    const Tools::ExcelTable* parsed = TableReader::GetTable(table.name());
    ASSERT_NE(parsed, nullptr);
    EXPECT_EQ(parsed->Rows[0].RowIndex, 1);
    EXPECT_EQ(parsed->Rows[1].RowIndex, 4);
    // The answer is a RowIndex and not a position. Passed to a lookup, 4 would lie past the end of
    // these two rows and read as empty.
    EXPECT_EQ(TableReader::GetRowIndexByFirstCell(table.name(), "second"), 4);
    // No match falls back to the first row.
    EXPECT_EQ(TableReader::GetRowIndexByFirstCell(table.name(), "missing"), 1);
    // Lookups address rows by position, not by RowIndex.
    EXPECT_EQ(TableReader::GetStringFromTable(table.name(), 1, "V"), "2");
}

TEST(TableReader, CarriageReturnLineEndsParseLikeLineFeeds) {
    const std::string lf = "Type\tName\tDesc\n1\tOne\tfirst\n2\t\tsecond\n";
    std::string crlf;
    // Puts a carriage return before each line feed, so the two texts differ in nothing else.
    for (char ch : lf) {
        if (ch == '\n') {
            crlf += '\r';
        }
        crlf += ch;
    }
    const ScopedTable plain("eol_lf", lf);
    const ScopedTable windows("eol_crlf", crlf);
    // A carriage return left on the last header cell would turn "Desc" into another name, and
    // lookups by that name would come back empty.
    EXPECT_EQ(TableReader::GetTableTitle(windows.name()), "Type\tName\tDesc");
    ASSERT_EQ(TableReader::GetTableTotleRowNum(windows.name()), 2);
    for (int row = 0; row < 2; ++row) {
        for (const char* column : {"Type", "Name", "Desc"}) {
            EXPECT_EQ(TableReader::GetStringFromTable(windows.name(), row, column),
                      TableReader::GetStringFromTable(plain.name(), row, column))
                << row << " " << column;
        }
    }
    // The loop only compares the two tables with each other; this check catches the case where
    // both are wrong in the same way.
    EXPECT_EQ(TableReader::GetStringFromTable(windows.name(), 1, "Desc"), "second");
}

TEST(TableReader, HeaderWithOnlyEmptyLinesHasNoRows) {
    const ScopedTable table("header_only", "Type\tName\n\n\n");
    const Tools::ExcelTable* parsed = TableReader::GetTable(table.name());
    ASSERT_NE(parsed, nullptr);
    EXPECT_EQ(parsed->nTotleNum(), 0);
    // The column count comes from the data rows, not from the header, so it is 0 here although two
    // names were read.
    EXPECT_EQ(parsed->cTotleNum(), 0);
    EXPECT_EQ(parsed->Title.TitleInner, (std::vector<std::string>{"Type", "Name"}));
    EXPECT_EQ(TableReader::GetStringFromTable(table.name(), 0, "Type"), "");
    // With no first row to fall back on, the answer is 0.
    EXPECT_EQ(TableReader::GetRowIndexByFirstCell(table.name(), "x"), 0);
}

TEST(TableReader, EmptyFirstLineLeavesNoColumnNames) {
    // The first line is the header even when it is empty; only empty lines below it are skipped.
    // The second line therefore stays data, and "v1" does not become a column name.
    const ScopedTable table("no_header", "\nv1\tv2\n");
    const Tools::ExcelTable* parsed = TableReader::GetTable(table.name());
    ASSERT_NE(parsed, nullptr);
    EXPECT_TRUE(parsed->Title.TitleInner.empty());
    ASSERT_EQ(parsed->nTotleNum(), 1);
    EXPECT_EQ(parsed->cTotleNum(), 2);
    EXPECT_EQ(TableReader::GetStringFromTable(table.name(), 0, "v1"), "");
    // Without a header every position reads column 0.
    EXPECT_EQ(TableReader::GetStringFromTable(table.name(), 0, 1), "v1");
}

TEST(TableReader, CellsKeepEmptyPiecesBetweenTabs) {
    // Each tab ends a cell, so "x\t\t\tz" gives x, two empty cells and z. The trailing tabs of the
    // second row also make four cells, the last of them empty, which is why "D" reads z from the
    // first row.
    const ScopedTable table("tabs", "A\tB\tC\tD\nx\t\t\tz\ny\t\t\t\n");
    EXPECT_EQ(TableReader::GetTable(table.name())->cTotleNum(), 4);
    EXPECT_EQ(TableReader::GetStringFromTable(table.name(), 0, "B"), "");
    EXPECT_EQ(TableReader::GetStringFromTable(table.name(), 0, "D"), "z");
    EXPECT_EQ(TableReader::GetStringFromTable(table.name(), 1, "D"), "z");
}

TEST(TableReader, SecondLoadOfANameKeepsTheFirstTable) {
    LogCapture log;
    int calls = 0;
    // This test registers the name by hand instead of through ScopedTable, so it has to clear it
    // before and after.
    TableReader::ClearResource("twice");
    TableReader::LoadResouceTableByContent("K\tV\nk\tfirst\n", "twice", [&] { ++calls; });
    TableReader::LoadResouceTableByContent("K\tV\nk\tsecond\n", "twice", [&] { ++calls; });
    EXPECT_EQ(TableReader::GetStringFromTable("twice", 0, "V"), "first");
    // The callback runs for the refused load as well, since a table of that name is there either
    // way.
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(log.Count("table is exist.TableName={0}::twice"), 1);

    TableReader::ClearResource("twice");
    EXPECT_EQ(TableReader::GetTable("twice"), nullptr);
    // Clearing is what frees a name; without it this load would be refused like the second one.
    TableReader::LoadResouceTableByContent("K\tV\nk\tthird\n", "twice");
    EXPECT_EQ(TableReader::GetStringFromTable("twice", 0, "V"), "third");
    TableReader::ClearResource("twice");
}

// No table results from empty content, so the callback, which callers can use to start reading,
// must stay silent.
TEST(TableReader, EmptyContentRegistersNothingAndSkipsTheCallback) {
    LogCapture log;
    bool called = false;
    TableReader::LoadResouceTableByContent("", "nothing_here", [&] { called = true; });
    EXPECT_FALSE(called);
    EXPECT_EQ(TableReader::GetTable("nothing_here"), nullptr);
    EXPECT_EQ(log.Count("【获取配置文件出错】::nothing_here 获取失败!!!"), 1);
    EXPECT_EQ(log.Count("TableResourcePath = {0}::"), 1);
}

TEST(TableReader, MissingResourceOrFileLogsThePath) {
    LogCapture log;
    bool called = false;
    // The first call names a resource, the second a file on disk, as its last argument tells. Both
    // fail the same way: the path is logged, nothing is registered and the callback is not called.
    TableReader::LoadResouceTable("data/definitely_not_a_table", "ghost", [&] { called = true; });
    TableReader::LoadResouceTable(
        "/nonexistent/dir/ghost.tsv", "ghost", [&] { called = true; }, true);
    EXPECT_FALSE(called);
    EXPECT_EQ(TableReader::GetTable("ghost"), nullptr);
    EXPECT_EQ(log.Count("TableResourcePath = {0}::data/definitely_not_a_table"), 1);
    EXPECT_EQ(log.Count("TableResourcePath = {0}::/nonexistent/dir/ghost.tsv"), 1);
}

TEST(TableReader, AbsolutePathReadsTheFileWhenAsked) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("tintora-table-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string file = (dir / "level.tsv").string();
    std::ofstream(file, std::ios::binary) << "Key\tValue\r\nspeed\t1.5\r\n";

    TableReader::ClearResource("from_file");
    // Without the flag the path is looked up as a resource and not found. The name stays free, so
    // the second load is not refused as a repeat.
    TableReader::LoadResouceTable(file, "from_file", nullptr, false);
    EXPECT_EQ(TableReader::GetTable("from_file"), nullptr) << "a path is only a file when asked";

    bool called = false;
    TableReader::LoadResouceTable(
        file, "from_file", [&] { called = true; }, true);
    EXPECT_TRUE(called);
    // The row is found by its first cell, "speed", and the carriage return at the line's end must
    // not get in the way of the number.
    EXPECT_FLOAT_EQ(TableReader::GetSingleFromTable("from_file", "speed", "Value"), 1.5f);
    TableReader::ClearResource("from_file");
    std::filesystem::remove_all(dir);
}

TEST(TableReader, UnregisteredTableAnswersEmptyAndNumbersFail) {
    EXPECT_EQ(TableReader::GetTableTotleRowNum("never_loaded"), 0);
    EXPECT_EQ(TableReader::GetTableTitle("never_loaded"), "");
    EXPECT_EQ(TableReader::GetStringFromTable("never_loaded", 0, "Type"), "");
    EXPECT_EQ(TableReader::GetStringFromTable("never_loaded", "x", 0), "");
    EXPECT_EQ(TableReader::GetRowIndexByFirstCell("never_loaded", "x"), 0);
    // The lookup gives an empty string, which is not a number. String getters thus stay quiet
    // about a missing table, while typed getters throw, and callers have to be ready for that.
    EXPECT_THROW(TableReader::GetIntFromTable("never_loaded", 0, "Type"), TableFormatError);
}

// Tables are registered for the whole process, so this also forgets those that other code has
// loaded. A test must not count on a table registered by another.
TEST(TableReader, ClearResoourceForgetsEveryTable) {
    TableReader::LoadResouceTableByContent("A\n1\n", "clear_one");
    TableReader::LoadResouceTableByContent("A\n2\n", "clear_two");
    TableReader::ClearResoource();
    EXPECT_EQ(TableReader::GetTable("clear_one"), nullptr);
    EXPECT_EQ(TableReader::GetTable("clear_two"), nullptr);
}

// ---- conversions ------------------------------------------------------------------------

struct IntCase {
    const char* text;
    std::int32_t expected;
};

class IntConversion : public ::testing::TestWithParam<IntCase> {};

// Cutting at the first dot truncates toward zero, so "-7.9" gives -7 and not -8. What follows the
// dot is not checked, which is why "12.5.6" passes as 12. Spaces around the number are ignored.
TEST_P(IntConversion, ReadsThePartBeforeTheFirstDot) {
    EXPECT_EQ(TableReader::ToInt(GetParam().text), GetParam().expected) << GetParam().text;
}

// The smallest value is written as a subtraction because 2147483648 does not fit a 32-bit int
// literal, and the minus sign would only be applied afterwards.
INSTANTIATE_TEST_SUITE_P(TableReader, IntConversion,
                         ::testing::Values(IntCase{"3", 3}, IntCase{"3.0", 3}, IntCase{"3.99", 3},
                                           IntCase{"-7.9", -7}, IntCase{"+5", 5},
                                           IntCase{" 42 ", 42}, IntCase{"12.5.6", 12},
                                           IntCase{"2147483647", 2147483647},
                                           IntCase{"-2147483648", -2147483647 - 1}));

TEST(TableReader, TextsThatAreNotIntegersRaiseFormatErrors) {
    // ".5" leaves nothing before the dot, and exponents and hexadecimal are not read. The values
    // one past either limit must throw and not wrap around.
    for (const char* text : {"", "undefined", "abc", ".5", "3e2", "1 2", "-", "0x10", "2147483648",
                             "-2147483649", "99999999999999999999"}) {
        EXPECT_THROW(TableReader::ToInt(text), TableFormatError) << '"' << text << '"';
    }
    // The fraction is dropped before the range is checked, so the largest value still fits with
    // ".9" behind it.
    EXPECT_EQ(TableReader::ToLong("9223372036854775807.9"),
              std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(TableReader::ToLong("-9223372036854775808"),
              std::numeric_limits<std::int64_t>::min());
    EXPECT_THROW(TableReader::ToLong("9223372036854775808"), TableFormatError);
    EXPECT_EQ(TableReader::ToULong("18446744073709551615"),
              std::numeric_limits<std::uint64_t>::max());
    // A minus sign is accepted for an unsigned value as long as the value is zero.
    EXPECT_EQ(TableReader::ToULong("-0"), 0u);
    EXPECT_THROW(TableReader::ToULong("-1"), TableFormatError);
}

// The expected value is kept as a double and narrowed to float for the ToSingle check, so one case
// covers both conversions.
struct FloatCase {
    const char* text;
    double expected;
};

class NumberConversion : public ::testing::TestWithParam<FloatCase> {};

TEST_P(NumberConversion, ReadsTheWholeText) {
    const FloatCase& c = GetParam();
    EXPECT_DOUBLE_EQ(TableReader::ToNumber(c.text), c.expected) << c.text;
    EXPECT_FLOAT_EQ(TableReader::ToSingle(c.text), static_cast<float>(c.expected)) << c.text;
}

// The comma counts as a group separator and is dropped, so "1,000.5" is 1000.5. A missing digit on
// one side of the dot is allowed here, whereas ToInt refuses ".5".
INSTANTIATE_TEST_SUITE_P(TableReader, NumberConversion,
                         ::testing::Values(FloatCase{"1.5", 1.5}, FloatCase{"-0.25", -0.25},
                                           FloatCase{"+2", 2.0}, FloatCase{" 3.0 ", 3.0},
                                           FloatCase{"1.5e3", 1500.0}, FloatCase{"2E-2", 0.02},
                                           FloatCase{".5", 0.5}, FloatCase{"5.", 5.0},
                                           FloatCase{"1,000.5", 1000.5}));

TEST(TableReader, NumberSpecialsAndFailures) {
    EXPECT_TRUE(std::isinf(TableReader::ToNumber("Infinity")));
    EXPECT_LT(TableReader::ToNumber("-Infinity"), 0.0);
    EXPECT_TRUE(std::isnan(TableReader::ToNumber("NaN")));
    // The largest float is about 3.4e38. A larger number becomes infinity and does not throw,
    // unlike the integer conversions.
    EXPECT_TRUE(std::isinf(TableReader::ToSingle("1e39")));
    // A comma may not come first, an exponent needs digits on both sides, and only one sign is
    // allowed.
    for (const char* text : {"", "undefined", "1.2.3", "e5", "1e", "abc", ",5", "--1"}) {
        EXPECT_THROW(TableReader::ToNumber(text), TableFormatError) << '"' << text << '"';
        EXPECT_THROW(TableReader::ToSingle(text), TableFormatError) << '"' << text << '"';
    }
}

TEST(TableReader, DecimalsReadScientificNotationOnlyWithAnExponent) {
    EXPECT_EQ(TableReader::ToDecimal("12.25"), 12.25L);
    EXPECT_EQ(TableReader::ToDecimal("1,250.5"), 1250.5L);
    // A minus sign may also follow the digits.
    EXPECT_EQ(TableReader::ToDecimal("7-"), -7.0L);
    EXPECT_EQ(TableReader::ToDecimal("2.5e2"), 250.0L);
    EXPECT_EQ(TableReader::ToDecimal("4E-1"), 0.4L);
    // "1e30" would fit a long double, so the accepted range is narrower than the return type.
    // "1,5e2" fails because group commas are only read in numbers without an exponent.
    for (const char* text : {"", "undefined", "1e", "Infinity", "NaN", "1e30", "1,5e2"}) {
        EXPECT_THROW(TableReader::ToDecimal(text), TableFormatError) << '"' << text << '"';
    }
}

TEST(TableReader, TypedGettersConvertTheLookedUpText) {
    const ScopedTable table("typed", "Id\tCount\tRatio\tBig\na\t3.0\t0.5\t5000000000\nb\t\t\t\n");
    const std::string& name = table.name();
    EXPECT_EQ(TableReader::GetIntFromTable(name, 0, "Count"), 3);
    EXPECT_EQ(TableReader::GetIntFromTable(name, 1, "Count"), 3);  // through the default row
    // The second row's cell is empty, so the first row's 5000000000 is converted; it needs more
    // than 32 bits.
    EXPECT_EQ(TableReader::GetLongFromTable(name, 1, 3), 5000000000LL);
    EXPECT_EQ(TableReader::GetuLongFromTable(name, "a", "Big"), 5000000000ULL);
    EXPECT_DOUBLE_EQ(TableReader::GetNumberFromTable(name, "b", 2), 0.5);
    EXPECT_EQ(TableReader::GetDecimalFromTable(name, 0, "Ratio"), 0.5L);
    // Both calls throw for different reasons: an unknown column reads as an empty string, while
    // "Id" holds the text "a".
    EXPECT_THROW(TableReader::GetIntFromTable(name, 0, "Nope"), TableFormatError);
    EXPECT_THROW(TableReader::GetIntFromTable(name, 0, "Id"), TableFormatError);
}

}  // namespace
