#pragma once

// Building blocks of the .NET binary object-graph format ([MS-NRBF]) that the local file store
// writes and reads. Plain C++: nothing here knows about the game.

#include <chrono>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <variant>

namespace Tools::Nrbf {

// Record type byte that starts every record.
enum class RecordType : std::uint8_t {
    SerializedStreamHeader = 0,
    ClassWithId = 1,
    SystemClassWithMembers = 2,
    ClassWithMembers = 3,
    SystemClassWithMembersAndTypes = 4,
    ClassWithMembersAndTypes = 5,
    BinaryObjectString = 6,
    BinaryArray = 7,
    MemberPrimitiveTyped = 8,
    MemberReference = 9,
    ObjectNull = 10,
    MessageEnd = 11,
    BinaryLibrary = 12,
    ObjectNullMultiple256 = 13,
    ObjectNullMultiple = 14,
    ArraySinglePrimitive = 15,
    ArraySingleObject = 16,
    ArraySingleString = 17,
    MethodCall = 21,
    MethodReturn = 22,
};

// How a member's type is described in a class record.
enum class BinaryType : std::uint8_t {
    Primitive = 0,
    String = 1,
    Object = 2,
    SystemClass = 3,
    Class = 4,
    ObjectArray = 5,
    StringArray = 6,
    PrimitiveArray = 7,
};

enum class PrimitiveType : std::uint8_t {
    Boolean = 1,
    Byte = 2,
    Char = 3,
    Decimal = 5,
    Double = 6,
    Int16 = 7,
    Int32 = 8,
    Int64 = 9,
    SByte = 10,
    Single = 11,
    TimeSpan = 12,
    DateTime = 13,
    UInt16 = 14,
    UInt32 = 15,
    UInt64 = 16,
    Null = 17,
    String = 18,
};

enum class BinaryArrayType : std::uint8_t {
    Single = 0,
    Jagged = 1,
    Rectangular = 2,
    SingleOffset = 3,
    JaggedOffset = 4,
    RectangularOffset = 5,
};

enum class DateTimeKind : std::uint8_t { Unspecified = 0, Utc = 1, Local = 2 };

// A date-time as the format stores it: 62 bits of 100 ns ticks since 0001-01-01 and the kind in
// the top two bits (both top bits set also means local time).
struct DateTime {
    std::uint64_t raw = 0;

    static constexpr std::uint64_t kTickMask = 0x3FFF'FFFF'FFFF'FFFFull;
    static constexpr std::int64_t kMaxTicks =
        3'155'378'975'999'999'999;  // 9999-12-31 23:59:59.9999999

    static constexpr DateTime FromTicks(std::int64_t ticks, DateTimeKind kind) {
        return DateTime{(static_cast<std::uint64_t>(ticks) & kTickMask) |
                        (static_cast<std::uint64_t>(kind) << 62)};
    }
    static constexpr std::int64_t kTicksPerSecond = 10'000'000;
    static constexpr std::int64_t kTicksPerDay = 86'400 * kTicksPerSecond;
    static constexpr std::int64_t kUnixEpochTicks = 621'355'968'000'000'000;  // 1970-01-01

    // The smallest date-time (0001-01-01 00:00, unspecified kind).
    static constexpr DateTime MinValue() { return DateTime{}; }
    static DateTime FromSystemClock(std::chrono::system_clock::time_point moment,
                                    DateTimeKind kind = DateTimeKind::Utc) {
        const auto ticks = std::chrono::duration_cast<
                               std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>>(
                               moment.time_since_epoch())
                               .count();
        return FromTicks(ticks + kUnixEpochTicks, kind);
    }
    static DateTime UtcNow() { return FromSystemClock(std::chrono::system_clock::now()); }

    constexpr std::int64_t Ticks() const { return static_cast<std::int64_t>(raw & kTickMask); }
    // Midnight at the start of the same calendar day, same kind.
    constexpr DateTime Date() const { return FromTicks(Ticks() - Ticks() % kTicksPerDay, Kind()); }
    constexpr DateTime AddTicks(std::int64_t ticks) const {
        return FromTicks(Ticks() + ticks, Kind());
    }
    constexpr DateTimeKind Kind() const {
        const auto bits = raw >> 62;
        return bits == 0 ? DateTimeKind::Unspecified
                         : (bits == 1 ? DateTimeKind::Utc : DateTimeKind::Local);
    }
    friend constexpr bool operator==(DateTime, DateTime) = default;
};

struct TimeSpan {
    std::int64_t ticks = 0;
    friend constexpr bool operator==(TimeSpan, TimeSpan) = default;
};

// A decimal travels as its invariant text form.
struct Decimal {
    std::string text;
    friend bool operator==(const Decimal&, const Decimal&) = default;
};

// One UTF-16 code unit or code point, carried as its UTF-8 bytes.
struct Char {
    std::string utf8;
    friend bool operator==(const Char&, const Char&) = default;
};

struct Null {
    friend constexpr bool operator==(Null, Null) = default;
};

// A member or element that is an object of the stream (a string, class or array), by object id.
struct Ref {
    std::int32_t id = 0;
    friend constexpr bool operator==(Ref, Ref) = default;
};

using Value = std::variant<Null, bool, std::uint8_t, std::int8_t, std::int16_t, std::uint16_t,
                           std::int32_t, std::uint32_t, std::int64_t, std::uint64_t, float, double,
                           Char, Decimal, TimeSpan, DateTime, Ref>;

// Raised for any stream that is not a well-formed object graph.
class FormatError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

}  // namespace Tools::Nrbf
