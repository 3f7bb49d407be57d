/*
 * Turns table texts into registered ExcelTable objects and converts their cells to numbers. Both
 * loaders remove carriage returns and end in Register, which parses a text only when its name is
 * new to the shared static dictionary. Lookups find their table through GetTable, so loading has
 * to come first. Without the table the string lookups answer "", and the number lookups, which
 * hand that text to a converter, throw TableFormatError. Integers are read by ParseInteger,
 * floating-point types by NormaliseFloat followed by ParseFloat.
 */
#include "app/tables/TableReader.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <fstream>
#include <limits>
#include <optional>
#include <sstream>

#include "diagnostics/Debuger.h"
#include "engine/core/CaseInsensitive.h"
#include "engine/resources/Resources.h"

namespace Tools {
namespace {

// Compares with the ASCII white-space characters directly, so the answer does not depend on the
// locale and the bytes of multi-byte UTF-8 characters never count as space.
bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Shortens the view without copying, so the result points into the caller's text and must not
// outlive it. A text of white space alone comes back empty, which the number parsers then reject.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsSpace(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsSpace(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// Quotes the cell as it was passed in: ToInt("abc") throws with the message table cell "abc" is
// not a 32-bit integer. Being noreturn, it needs no return statement after it in the parsers.
[[noreturn]] void Fail(std::string_view text, std::string_view what) {
    throw TableFormatError("table cell \"" + std::string(text) + "\" is not " + std::string(what));
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The part of an integer cell that counts: everything before the first ".".
std::string_view IntegerPart(std::string_view text) {
    // Cuts instead of rounding: "12.9" gives "12" and "-1.9" gives "-1". ".5" leaves nothing,
    // which ParseInteger refuses.
    const std::size_t dot = text.find('.');
    return dot == std::string_view::npos ? text : text.substr(0, dot);
}

// Sign and digits of an integer text, surrounding white space allowed.
template <class T>
T ParseInteger(std::string_view original, std::string_view what) {
    std::string_view text = Trim(IntegerPart(original));
    bool negative = false;
    // Takes off one sign; the digit test below then refuses a second sign, inner spaces and
    // commas, so "+7" gives 7 while "- 7" and "1,000" throw.
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // all_of is true for an empty range, so the separate emptiness test is what refuses "" and a
    // lone "-".
    if (text.empty() || !std::all_of(text.begin(), text.end(), IsDigit)) {
        Fail(original, what);
    }
    // Read the magnitude unsigned, then apply the sign with a range check.
    std::uint64_t magnitude = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
    // Only digits are left by now, so an error here means a magnitude above 2^64 - 1.
    if (error != std::errc() || end != text.data() + text.size()) {
        Fail(original, std::string(what) + " (out of range)");
    }
    if constexpr (std::is_signed_v<T>) {
        const auto maxPositive = static_cast<std::uint64_t>(std::numeric_limits<T>::max());
        if (!negative && magnitude > maxPositive) {
            Fail(original, std::string(what) + " (out of range)");
        }
        // The negative range reaches one further than the positive: with maxPositive 2147483647,
        // "-2147483648" passes and "-2147483649" throws.
        if (negative && magnitude > maxPositive + 1) {
            Fail(original, std::string(what) + " (out of range)");
        }
        // The minimum is returned as a constant because its magnitude is one more than T can hold
        // as a positive value, so it cannot be negated from there.
        if (negative) {
            return magnitude == maxPositive + 1 ? std::numeric_limits<T>::min()
                                                : -static_cast<T>(magnitude);
        }
        return static_cast<T>(magnitude);
    } else {
        // A negative zero is accepted, so "-0.5", cut to "-0", gives 0 while "-1" throws.
        if (negative && magnitude != 0) {
            Fail(original, std::string(what) + " (out of range)");
        }
        return static_cast<T>(magnitude);
    }
}

// Syntax allowed beyond a leading sign, digits and one dot. Flags not named in an initialiser stay
// false, so a caller lists just what it accepts.
struct FloatStyle {
    bool thousands = false;     // "1,000.5"
    bool exponent = false;      // "1.5e3"
    bool trailingSign = false;  // "5-"
    bool symbols = false;       // "Infinity", "NaN"
};

using engine::EqualsIgnoreCase;

// Checks a floating-point text against the style and returns it in the form from_chars
// reads (sign in front, no thousands separators), or nothing when it does not convert.
// `special` is set for the infinity and not-a-number symbols.
std::optional<std::string> NormaliseFloat(std::string_view original, const FloatStyle& style,
                                          std::optional<double>& special) {
    // Reads sign, symbols, digits, fraction and exponent in that order and copies the accepted
    // characters to out: with thousands on, "-1,234.50" becomes "-1234.50".
    std::string_view text = Trim(original);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    } else if (style.trailingSign && !text.empty() && (text.back() == '+' || text.back() == '-')) {
        // Reached only without a leading sign: "5-" and "5 -" both give "-5", while "-5-" fails on
        // its leftover character.
        negative = text.back() == '-';
        text.remove_suffix(1);
        text = Trim(text);
    }
    if (style.symbols) {
        if (EqualsIgnoreCase(text, "Infinity") || text == "\xE2\x88\x9E") {
            special = negative ? -std::numeric_limits<double>::infinity()
                               : std::numeric_limits<double>::infinity();
            // The empty text means success here, so ParseFloat has to look at special before it
            // parses.
            return std::string();
        }
        if (EqualsIgnoreCase(text, "NaN")) {
            special = std::numeric_limits<double>::quiet_NaN();
            return std::string();
        }
    }
    // A plus sign is dropped because from_chars does not accept one in front of a number.
    std::string out = negative ? "-" : "";
    std::size_t i = 0;
    int mantissaDigits = 0;
    for (; i < text.size() && (IsDigit(text[i]) || (style.thousands && text[i] == ',')); ++i) {
        if (text[i] == ',') {
            // A comma needs a digit somewhere before it, so ",5" fails. Group sizes are not
            // checked: "1,2" reads as 12.
            if (mantissaDigits == 0) {
                return std::nullopt;
            }
            continue;
        }
        out.push_back(text[i]);
        ++mantissaDigits;
    }
    if (i < text.size() && text[i] == '.') {
        out.push_back('.');
        for (++i; i < text.size() && IsDigit(text[i]); ++i) {
            out.push_back(text[i]);
            ++mantissaDigits;
        }
    }
    // ".5" and "5." pass with one digit each; "", "." and "undefined" have none and are refused.
    if (mantissaDigits == 0) {
        return std::nullopt;
    }
    if (style.exponent && i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        out.push_back('e');
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
            out.push_back(text[i]);
            ++i;
        }
        int exponentDigits = 0;
        for (; i < text.size() && IsDigit(text[i]); ++i) {
            out.push_back(text[i]);
            ++exponentDigits;
        }
        if (exponentDigits == 0) {
            return std::nullopt;
        }
    }
    // Leftover text refuses the whole cell, as in "12abc", or "1e3" under a style without
    // exponent.
    if (i != text.size()) {
        return std::nullopt;
    }
    return out;
}

template <class T>
T ParseFloat(std::string_view original, const FloatStyle& style, std::string_view what) {
    std::optional<double> special;
    const std::optional<std::string> normal = NormaliseFloat(original, style, special);
    if (!normal) {
        Fail(original, what);
    }
    if (special) {
        return static_cast<T>(*special);
    }
    T value{};
    const char* first = normal->data();
    const char* last = first + normal->size();
    const auto [end, error] = std::from_chars(first, last, value);
    // from_chars reports overflow and underflow with the same error and leaves value unchanged, so
    // the text is read again as long double to tell them apart. For float, "1e40" exceeds the
    // maximum and gives infinity, while "1e-60" casts to 0.
    if (error == std::errc::result_out_of_range) {
        // Too large reads as infinity, too small as zero, like the platform's own parser.
        const long double wide = std::strtold(normal->c_str(), nullptr);
        if (std::fabs(wide) > static_cast<long double>(std::numeric_limits<T>::max())) {
            return wide < 0 ? -std::numeric_limits<T>::infinity()
                            : std::numeric_limits<T>::infinity();
        }
        return static_cast<T>(wide);
    }
    if (error != std::errc() || end != last) {
        Fail(original, what);
    }
    return value;
}

std::optional<std::string> ReadWholeFile(const std::string& path) {
    // A file that cannot be opened gives nothing, an empty one an empty string; LoadResouceTable
    // treats both as empty content.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

std::string WithoutCarriageReturns(std::string content) {
    // Removes carriage returns anywhere in the text, not just at line ends, because the ExcelTable
    // constructor expects none.
    content.erase(std::remove(content.begin(), content.end(), '\r'), content.end());
    return content;
}

}  // namespace

std::map<std::string, ExcelTable, std::less<>>& TableReader::tableDict() {
    // Built on the first call, so it is ready whenever a caller first needs it. std::less<> allows
    // lookups by string_view without making a string.
    static std::map<std::string, ExcelTable, std::less<>> dict;
    return dict;
}

void TableReader::LoadResouceTable(std::string_view TableResourcePath, std::string_view TableName,
                                   Callback callBack, bool isAbsolutePath) {
    std::string content;
    if (auto text = engine::Resources::LoadText(TableResourcePath); text && !text->empty()) {
        content = std::move(*text);
    } else if (isAbsolutePath) {
        content = ReadWholeFile(std::string(TableResourcePath)).value_or(std::string());
    }
    // A missing resource, an empty one and an unreadable file all arrive here as empty content;
    // nothing is registered and the callback is skipped.
    if (content.empty()) {
        Debuger::Log("TableResourcePath = {0}", TableResourcePath);
        return;
    }
    Register(WithoutCarriageReturns(std::move(content)), TableName, callBack);
}

void TableReader::LoadResouceTableByContent(std::string_view content, std::string_view TableName,
                                            Callback callBack, bool isAbsolutePath) {
    (void)isAbsolutePath;  // the content is already in memory
    if (content.empty()) {
        Debuger::Log("TableResourcePath = {0}", TableName);
        Debuger::LogError("【获取配置文件出错】", std::string(TableName) + " 获取失败!!!");
        return;
    }
    Register(WithoutCarriageReturns(std::string(content)), TableName, callBack);
}

void TableReader::Register(std::string content, std::string_view TableName,
                           const Callback& callBack) {
    auto& dict = tableDict();
    // A duplicate is not even parsed, so new content for a name takes effect only after
    // ClearResource.
    if (dict.find(TableName) != dict.end()) {
        Debuger::Log("table is exist.TableName={0}", TableName);
    } else {
        dict.emplace(std::string(TableName), ExcelTable(std::string(TableName), content));
    }
    // Runs after the insertion, so the callback can already read the table.
    if (callBack) {
        callBack();
    }
}

// Destroys the table, which ends the pointers GetTable gave out for it. An unknown name is
// ignored.
void TableReader::ClearResource(std::string_view TableName) {
    auto& dict = tableDict();
    if (const auto it = dict.find(TableName); it != dict.end()) {
        dict.erase(it);
    }
}

void TableReader::ClearResoource() {
    tableDict().clear();
}

// The pointer stays valid while other tables are added, since map nodes do not move, and ends when
// this table is cleared.
const ExcelTable* TableReader::GetTable(std::string_view tableName) {
    const auto& dict = tableDict();
    const auto it = dict.find(tableName);
    return it == dict.end() ? nullptr : &it->second;
}

int TableReader::GetTableTotleRowNum(std::string_view tableName) {
    const ExcelTable* table = GetTable(tableName);
    return table == nullptr ? 0 : table->nTotleNum();
}

std::string TableReader::GetTableTitle(std::string_view tableName) {
    const ExcelTable* table = GetTable(tableName);
    return table == nullptr ? std::string() : table->Title.Title;
}

int TableReader::GetRowIndexByFirstCell(std::string_view tableName,
                                        std::string_view FirstCellContent) {
    const ExcelTable* table = GetTable(tableName);
    if (table == nullptr || table->Rows.empty()) {
        return 0;
    }
    const int position = table->GetRowPositionByFirstCell(FirstCellContent);
    // No match gives position -1, which max turns into 0, the first row; the empty table has
    // already returned, so that row exists. The answer is the row's stored RowIndex, which counts
    // skipped empty lines and so can differ from its position in Rows.
    return table->Rows[static_cast<std::size_t>(std::max(position, 0))].RowIndex;
}

// An unregistered table gives the same "" as an unknown column; a caller that must tell them apart
// asks GetTable first.
std::string TableReader::GetStringFromTable(std::string_view tableName, int RowIndex,
                                            std::string_view CellName) {
    const ExcelTable* table = GetTable(tableName);
    return table == nullptr ? std::string() : table->GetTextByRowIndexCellName(RowIndex, CellName);
}

std::string TableReader::GetStringFromTable(std::string_view tableName, int RowIndex, int Index) {
    const ExcelTable* table = GetTable(tableName);
    return table == nullptr ? std::string() : table->GetTextByRowIndexCellIndex(RowIndex, Index);
}

std::string TableReader::GetStringFromTable(std::string_view tableName,
                                            std::string_view RowFirstCellContent,
                                            std::string_view CellName) {
    const ExcelTable* table = GetTable(tableName);
    return table == nullptr ? std::string()
                            : table->GetTextByFirstCellCellName(RowFirstCellContent, CellName);
}

std::string TableReader::GetStringFromTable(std::string_view tableName,
                                            std::string_view RowFirstCellContent, int Index) {
    const ExcelTable* table = GetTable(tableName);
    return table == nullptr ? std::string()
                            : table->GetTextByFirstCellCellIndex(RowFirstCellContent, Index);
}

std::int32_t TableReader::ToInt(std::string_view text) {
    return ParseInteger<std::int32_t>(text, "a 32-bit integer");
}

std::int64_t TableReader::ToLong(std::string_view text) {
    return ParseInteger<std::int64_t>(text, "a 64-bit integer");
}

std::uint64_t TableReader::ToULong(std::string_view text) {
    return ParseInteger<std::uint64_t>(text, "an unsigned 64-bit integer");
}

// Accepts "1,234.5" and "1.5e3". The symbols are on as well, so infinity or NaN can come back
// without an exception.
double TableReader::ToNumber(std::string_view text) {
    return ParseFloat<double>(text, {.thousands = true, .exponent = true, .symbols = true},
                              "a number");
}

float TableReader::ToSingle(std::string_view text) {
    return ParseFloat<float>(text, {.thousands = true, .exponent = true, .symbols = true},
                             "a number");
}

TableReader::Decimal TableReader::ToDecimal(std::string_view text) {
    // An exponent and thousands separators exclude each other: "1.5e3" gives 1500 and "1,000"
    // gives 1000, but "1,000e2" throws. A trailing sign is likewise read only without an exponent.
    const bool scientific = text.find_first_of("eE") != std::string_view::npos;
    const FloatStyle style = scientific ? FloatStyle{.exponent = true}
                                        : FloatStyle{.thousands = true, .trailingSign = true};
    const Decimal value = ParseFloat<Decimal>(text, style, "a decimal");
    // The largest magnitude a decimal holds: 2^96 - 1.
    constexpr Decimal kMaxDecimal = 79228162514264337593543950335.0L;
    // ParseFloat answers infinity for a text too large for its type; this check turns that, and
    // finite values above the limit, into TableFormatError.
    if (!std::isfinite(value) || std::fabs(value) > kMaxDecimal) {
        Fail(text, "a decimal (out of range)");
    }
    return value;
}

// Defines the four overloads of one number getter, each passing the matching GetStringFromTable
// text to Convert. The overload set must stay in step with the header's macro of the same name.
#define TOOLS_TABLE_GETTERS(Name, Type, Convert)                                                  \
    Type TableReader::Name(std::string_view tableName, int RowIndex, std::string_view CellName) { \
        return Convert(GetStringFromTable(tableName, RowIndex, CellName));                        \
    }                                                                                             \
    Type TableReader::Name(std::string_view tableName, int RowIndex, int Index) {                 \
        return Convert(GetStringFromTable(tableName, RowIndex, Index));                           \
    }                                                                                             \
    Type TableReader::Name(std::string_view tableName, std::string_view RowFirstCellContent,      \
                           std::string_view CellName) {                                           \
        return Convert(GetStringFromTable(tableName, RowFirstCellContent, CellName));             \
    }                                                                                             \
    Type TableReader::Name(std::string_view tableName, std::string_view RowFirstCellContent,      \
                           int Index) {                                                           \
        return Convert(GetStringFromTable(tableName, RowFirstCellContent, Index));                \
    }
// A getter added here needs its line in the header too. Decimal is qualified because a return type
// stands before the class scope begins.
TOOLS_TABLE_GETTERS(GetIntFromTable, std::int32_t, ToInt)
TOOLS_TABLE_GETTERS(GetLongFromTable, std::int64_t, ToLong)
TOOLS_TABLE_GETTERS(GetuLongFromTable, std::uint64_t, ToULong)
TOOLS_TABLE_GETTERS(GetNumberFromTable, double, ToNumber)
TOOLS_TABLE_GETTERS(GetSingleFromTable, float, ToSingle)
TOOLS_TABLE_GETTERS(GetDecimalFromTable, TableReader::Decimal, ToDecimal)
#undef TOOLS_TABLE_GETTERS

}  // namespace Tools
