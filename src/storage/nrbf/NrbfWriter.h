#pragma once

// Writes [MS-NRBF] streams. The record-level calls write exactly the record asked for (tests use
// them to build any stream the format allows); WriteText and WriteClass write a whole stream the
// way a standard writer with full type information does.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "storage/nrbf/NrbfTypes.h"

namespace Tools::Nrbf {

// A member value of a record class as the game stores it.
struct EnumValue {
    std::string typeName;
    std::int32_t value = 0;
};
using FieldValue =
    std::variant<bool, std::int32_t, DateTime, std::optional<std::string>, EnumValue>;

struct Field {
    std::string_view name;
    FieldValue value;
};

// One member of a class record: its name and declared type.
struct MemberSpec {
    std::string_view name;
    BinaryType binary = BinaryType::Primitive;
    PrimitiveType primitive = PrimitiveType::Int32;  // Primitive and PrimitiveArray
    std::string_view className;                      // SystemClass and Class
    std::int32_t libraryId = 0;                      // Class
};

class Writer {
  public:
    // Whole streams.
    static std::string WriteText(std::string_view text);
    static std::string WriteClass(std::string_view libraryName, std::string_view typeName,
                                  const std::vector<Field>& fields);

    // Single records.
    Writer& Header(std::int32_t rootId = 1, std::int32_t headerId = -1);
    Writer& Library(std::int32_t libraryId, std::string_view name);
    Writer& ClassWithMembersAndTypes(std::int32_t objectId, std::string_view name,
                                     const std::vector<MemberSpec>& members,
                                     std::int32_t libraryId);
    Writer& SystemClassWithMembersAndTypes(std::int32_t objectId, std::string_view name,
                                           const std::vector<MemberSpec>& members);
    Writer& ClassWithMembers(std::int32_t objectId, std::string_view name,
                             const std::vector<std::string_view>& members, std::int32_t libraryId);
    Writer& SystemClassWithMembers(std::int32_t objectId, std::string_view name,
                                   const std::vector<std::string_view>& members);
    Writer& ClassWithId(std::int32_t objectId, std::int32_t metadataId);
    Writer& String(std::int32_t objectId, std::string_view text);
    Writer& MemberReference(std::int32_t idRef);
    Writer& ObjectNull();
    Writer& ObjectNullMultiple256(std::uint8_t count);
    Writer& ObjectNullMultiple(std::int32_t count);
    Writer& MemberPrimitiveTyped(const Value& value);
    Writer& ArraySingleString(std::int32_t objectId, std::int32_t length);
    Writer& ArraySingleObject(std::int32_t objectId, std::int32_t length);
    Writer& ArraySinglePrimitive(std::int32_t objectId, std::int32_t length, PrimitiveType type);
    Writer& MessageEnd();

    // Raw pieces.
    Writer& Primitive(const Value& value);  // a value without its type byte
    Writer& Byte(std::uint8_t b);
    Writer& Int32(std::int32_t v);
    Writer& LengthPrefixedString(std::string_view text);

    const std::string& Bytes() const { return out_; }
    std::string Take() { return std::move(out_); }

  private:
    void ClassInfo(std::int32_t objectId, std::string_view name,
                   const std::vector<std::string_view>& members);
    void TypeInfo(const std::vector<MemberSpec>& members);
    template <class T>
    void Fixed(T value);

    std::string out_;
};

// The primitive type byte that goes with a value (Null for values that are not primitives).
PrimitiveType PrimitiveTypeOf(const Value& value);

}  // namespace Tools::Nrbf
