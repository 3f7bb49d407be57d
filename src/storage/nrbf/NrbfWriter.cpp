/*
 * Builds [MS-NRBF] streams by appending little-endian records to one string, out_, in exactly the
 * order the calls are made. Earlier bytes are not patched later, so an id, count or length has to
 * be right when it is written. WriteText and WriteClass chain the record calls into whole streams:
 * a header, the root object under id 1, and a message end. The records themselves are put together
 * from Byte, Fixed, LengthPrefixedString and Primitive.
 */
#include "storage/nrbf/NrbfWriter.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <unordered_map>

namespace Tools::Nrbf {

namespace {

// Must equal the default root id of Header(), which both whole-stream calls rely on.
constexpr std::int32_t kRootId = 1;
constexpr std::int32_t kLibraryId = 2;
// The name .NET gives to the field that holds an enumeration's number, so it has to be spelled
// exactly like this.
constexpr std::string_view kEnumValueMember = "value__";

// An enumeration travels as a class with one Int32 member. The spec's name is a view of a
// constant, so it stays valid after the return.
MemberSpec EnumMember() {
    MemberSpec m;
    m.name = kEnumValueMember;
    m.primitive = PrimitiveType::Int32;
    return m;
}

// Merges several lambdas into one callable for std::visit. The using line puts their call
// operators into one overload set; without it the call would be ambiguous.
template <class... Fs>
struct Overloaded : Fs... {
    using Fs::operator()...;
};
template <class... Fs>
Overloaded(Fs...) -> Overloaded<Fs...>;

}  // namespace

// Each alternative has a lambda of its exact type, which wins over conversions between the
// arithmetic types, so a std::int8_t gives SByte and not Int32.
PrimitiveType PrimitiveTypeOf(const Value& value) {
    return std::visit(Overloaded{
                          [](Null) { return PrimitiveType::Null; },
                          [](bool) { return PrimitiveType::Boolean; },
                          [](std::uint8_t) { return PrimitiveType::Byte; },
                          [](std::int8_t) { return PrimitiveType::SByte; },
                          [](std::int16_t) { return PrimitiveType::Int16; },
                          [](std::uint16_t) { return PrimitiveType::UInt16; },
                          [](std::int32_t) { return PrimitiveType::Int32; },
                          [](std::uint32_t) { return PrimitiveType::UInt32; },
                          [](std::int64_t) { return PrimitiveType::Int64; },
                          [](std::uint64_t) { return PrimitiveType::UInt64; },
                          [](float) { return PrimitiveType::Single; },
                          [](double) { return PrimitiveType::Double; },
                          [](const Char&) { return PrimitiveType::Char; },
                          [](const Decimal&) { return PrimitiveType::Decimal; },
                          [](TimeSpan) { return PrimitiveType::TimeSpan; },
                          [](DateTime) { return PrimitiveType::DateTime; },
                          [](Ref) { return PrimitiveType::Null; },
                      },
                      value);
}

std::string Writer::WriteText(std::string_view text) {
    Writer w;
    // Everything but the text takes at most 28 bytes: 17 for the header, 5 for the string's record
    // type and id, up to 5 for its length and 1 for the message end. With 32 spare, the buffer
    // need not grow.
    w.out_.reserve(text.size() + 32);
    w.Header().String(kRootId, text).MessageEnd();
    return w.Take();
}

// Goes over `fields` twice: first to collect names and declared types for the root's class record,
// then to write the values. Both passes keep the same order, because values carry no names and are
// matched to members by position. For a string followed by two values of one enumeration, the ids
// are 3, -4 and -5, and the last record points back to -4 for its layout.
std::string Writer::WriteClass(std::string_view libraryName, std::string_view typeName,
                               const std::vector<Field>& fields) {
    // The specs hold views into `fields`, which therefore has to stay alive and unchanged during
    // the call.
    std::vector<MemberSpec> members;
    members.reserve(fields.size());
    for (const Field& f : fields) {
        MemberSpec m;
        m.name = f.name;
        std::visit(Overloaded{
                       [&](bool) { m.primitive = PrimitiveType::Boolean; },
                       [&](std::int32_t) { m.primitive = PrimitiveType::Int32; },
                       [&](DateTime) { m.primitive = PrimitiveType::DateTime; },
                       [&](const std::optional<std::string>&) { m.binary = BinaryType::String; },
                       [&](const EnumValue& e) {
                           m.binary = BinaryType::Class;
                           m.className = e.typeName;
                           m.libraryId = kLibraryId;
                       },
                   },
                   f.value);
        members.push_back(m);
    }

    Writer w;
    w.out_.reserve(256);
    // Written ahead of the root, which refers to the library by this id.
    w.Header().Library(kLibraryId, libraryName);
    w.ClassWithMembersAndTypes(kRootId, typeName, members, kLibraryId);
    // Objects nested in the root take ids after the root and the library; value types (the
    // enumerations) get negative ids, as the standard writer gives them.
    std::int32_t nextId = kLibraryId + 1;
    // Type name and object id of each enumeration whose layout is already in the stream.
    std::vector<std::pair<std::string_view, std::int32_t>> describedEnums;
    for (const Field& f : fields) {
        std::visit(Overloaded{
                       [&](bool v) { w.Primitive(v); },
                       [&](std::int32_t v) { w.Primitive(v); },
                       [&](DateTime v) { w.Primitive(v); },
                       [&](const std::optional<std::string>& s) {
                           if (s) {
                               w.String(nextId++, *s);
                           } else {
                               // A missing string still needs a record to hold its place among the
                               // values, but it uses up no id. An empty string is not missing and
                               // gets a normal string record.
                               w.ObjectNull();
                           }
                       },
                       [&](const EnumValue& e) {
                           const std::int32_t id = -(nextId++);
                           const auto it =
                               std::find_if(describedEnums.begin(), describedEnums.end(),
                                            [&](const auto& d) { return d.first == e.typeName; });
                           if (it != describedEnums.end()) {
                               // The names and types were written with the first value of this
                               // enumeration, so its id stands in for them.
                               w.ClassWithId(id, it->second);
                           } else {
                               w.ClassWithMembersAndTypes(id, e.typeName, {EnumMember()},
                                                          kLibraryId);
                               describedEnums.emplace_back(e.typeName, id);
                           }
                           // Follows either kind of record directly and without a type byte, since
                           // the layout already declares an Int32.
                           w.Primitive(e.value);
                       },
                   },
                   f.value);
    }
    w.MessageEnd();
    return w.Take();
}

// Writes the value's own bytes in little-endian order on any host. bit_cast keeps the bit pattern,
// so a float is not converted; an Int32 of 258 becomes 02 01 00 00.
template <class T>
void Writer::Fixed(T value) {
    auto raw = std::bit_cast<std::array<char, sizeof(T)>>(value);
    if constexpr (std::endian::native == std::endian::big) {
        std::reverse(raw.begin(), raw.end());
    }
    out_.append(raw.data(), raw.size());
}

Writer& Writer::Byte(std::uint8_t b) {
    out_.push_back(static_cast<char>(b));
    return *this;
}

Writer& Writer::Int32(std::int32_t v) {
    Fixed(v);
    return *this;
}

// The length counts bytes, not characters, and goes out seven bits at a time, lowest first, with
// the top bit set on each byte that has another after it. A length of 300 gives AC 02: its low
// byte 2C gets the top bit, then 300 >> 7 leaves 2. An empty text is a single 00.
Writer& Writer::LengthPrefixedString(std::string_view text) {
    auto length = static_cast<std::uint32_t>(text.size());
    while (length >= 0x80) {
        Byte(static_cast<std::uint8_t>(length | 0x80));
        length >>= 7;
    }
    Byte(static_cast<std::uint8_t>(length));
    out_.append(text);
    return *this;
}

// The reader must already know the type, from a class or array record or from the byte
// MemberPrimitiveTyped puts first. Numbers fall to the generic lambda, which is chosen only when
// no other lambda matches equally well. A Null adds nothing, and a Char has no length before its
// UTF-8 bytes.
Writer& Writer::Primitive(const Value& value) {
    std::visit(Overloaded{
                   [&](Null) {},
                   [&](Ref r) { Fixed(r.id); },
                   [&](bool v) { Byte(v ? 1 : 0); },
                   [&](const Char& c) { out_.append(c.utf8); },
                   [&](const Decimal& d) { LengthPrefixedString(d.text); },
                   [&](TimeSpan t) { Fixed(t.ticks); },
                   [&](DateTime d) { Fixed(d.raw); },
                   [&](auto v) { Fixed(v); },
               },
               value);
    return *this;
}

Writer& Writer::Header(std::int32_t rootId, std::int32_t headerId) {
    Byte(static_cast<std::uint8_t>(RecordType::SerializedStreamHeader));
    Fixed(rootId);
    Fixed(headerId);
    // The format's major version, 1, followed by its minor version, 0.
    Fixed<std::int32_t>(1);
    Fixed<std::int32_t>(0);
    return *this;
}

Writer& Writer::Library(std::int32_t libraryId, std::string_view name) {
    Byte(static_cast<std::uint8_t>(RecordType::BinaryLibrary));
    Fixed(libraryId);
    return LengthPrefixedString(name);
}

// Shared start of the class records that spell out their members. The values written later must
// follow the order of these names.
void Writer::ClassInfo(std::int32_t objectId, std::string_view name,
                       const std::vector<std::string_view>& members) {
    Fixed(objectId);
    LengthPrefixedString(name);
    Fixed(static_cast<std::int32_t>(members.size()));
    for (std::string_view m : members) {
        LengthPrefixedString(m);
    }
}

// Needs two passes because the format puts all type bytes first and the details after them. An
// Int32, a String and a Class member E of library 2 give 00 01 04, then 08 for the Int32, nothing
// for the String, and the name E with id 2.
void Writer::TypeInfo(const std::vector<MemberSpec>& members) {
    for (const MemberSpec& m : members) {
        Byte(static_cast<std::uint8_t>(m.binary));
    }
    for (const MemberSpec& m : members) {
        switch (m.binary) {
            case BinaryType::Primitive:
            case BinaryType::PrimitiveArray:
                Byte(static_cast<std::uint8_t>(m.primitive));
                break;
            case BinaryType::SystemClass:
                LengthPrefixedString(m.className);
                break;
            case BinaryType::Class:
                LengthPrefixedString(m.className);
                Fixed(m.libraryId);
                break;
            // The remaining types are fully described by their type byte.
            default:
                break;
        }
    }
}

// Writes the layout only; the caller adds one value per member straight after it.
Writer& Writer::ClassWithMembersAndTypes(std::int32_t objectId, std::string_view name,
                                         const std::vector<MemberSpec>& members,
                                         std::int32_t libraryId) {
    Byte(static_cast<std::uint8_t>(RecordType::ClassWithMembersAndTypes));
    std::vector<std::string_view> names;
    names.reserve(members.size());
    for (const MemberSpec& m : members) {
        names.push_back(m.name);
    }
    ClassInfo(objectId, name, names);
    TypeInfo(members);
    Fixed(libraryId);
    return *this;
}

// Carries no library id, because system classes belong to the runtime's own library.
Writer& Writer::SystemClassWithMembersAndTypes(std::int32_t objectId, std::string_view name,
                                               const std::vector<MemberSpec>& members) {
    Byte(static_cast<std::uint8_t>(RecordType::SystemClassWithMembersAndTypes));
    std::vector<std::string_view> names;
    for (const MemberSpec& m : members) {
        names.push_back(m.name);
    }
    ClassInfo(objectId, name, names);
    TypeInfo(members);
    return *this;
}

Writer& Writer::ClassWithMembers(std::int32_t objectId, std::string_view name,
                                 const std::vector<std::string_view>& members,
                                 std::int32_t libraryId) {
    Byte(static_cast<std::uint8_t>(RecordType::ClassWithMembers));
    ClassInfo(objectId, name, members);
    Fixed(libraryId);
    return *this;
}

Writer& Writer::SystemClassWithMembers(std::int32_t objectId, std::string_view name,
                                       const std::vector<std::string_view>& members) {
    Byte(static_cast<std::uint8_t>(RecordType::SystemClassWithMembers));
    ClassInfo(objectId, name, members);
    return *this;
}

// `metadataId` is the object id of an earlier class record whose layout is reused; the member
// values follow as usual.
Writer& Writer::ClassWithId(std::int32_t objectId, std::int32_t metadataId) {
    Byte(static_cast<std::uint8_t>(RecordType::ClassWithId));
    Fixed(objectId);
    Fixed(metadataId);
    return *this;
}

Writer& Writer::String(std::int32_t objectId, std::string_view text) {
    Byte(static_cast<std::uint8_t>(RecordType::BinaryObjectString));
    Fixed(objectId);
    return LengthPrefixedString(text);
}

Writer& Writer::MemberReference(std::int32_t idRef) {
    Byte(static_cast<std::uint8_t>(RecordType::MemberReference));
    Fixed(idRef);
    return *this;
}

Writer& Writer::ObjectNull() {
    return Byte(static_cast<std::uint8_t>(RecordType::ObjectNull));
}

// Takes two bytes for a run of up to 255 nulls; a longer run needs ObjectNullMultiple.
Writer& Writer::ObjectNullMultiple256(std::uint8_t count) {
    Byte(static_cast<std::uint8_t>(RecordType::ObjectNullMultiple256));
    return Byte(count);
}

Writer& Writer::ObjectNullMultiple(std::int32_t count) {
    Byte(static_cast<std::uint8_t>(RecordType::ObjectNullMultiple));
    Fixed(count);
    return *this;
}

Writer& Writer::MemberPrimitiveTyped(const Value& value) {
    Byte(static_cast<std::uint8_t>(RecordType::MemberPrimitiveTyped));
    Byte(static_cast<std::uint8_t>(PrimitiveTypeOf(value)));
    return Primitive(value);
}

// Writes only the start of the array. The caller adds `length` elements as records, where a null
// run counts for as many elements as it covers.
Writer& Writer::ArraySingleString(std::int32_t objectId, std::int32_t length) {
    Byte(static_cast<std::uint8_t>(RecordType::ArraySingleString));
    Fixed(objectId);
    Fixed(length);
    return *this;
}

Writer& Writer::ArraySingleObject(std::int32_t objectId, std::int32_t length) {
    Byte(static_cast<std::uint8_t>(RecordType::ArraySingleObject));
    Fixed(objectId);
    Fixed(length);
    return *this;
}

// The type is given once here, so the elements follow as bare Primitive values.
Writer& Writer::ArraySinglePrimitive(std::int32_t objectId, std::int32_t length,
                                     PrimitiveType type) {
    Byte(static_cast<std::uint8_t>(RecordType::ArraySinglePrimitive));
    Fixed(objectId);
    Fixed(length);
    return Byte(static_cast<std::uint8_t>(type));
}

Writer& Writer::MessageEnd() {
    return Byte(static_cast<std::uint8_t>(RecordType::MessageEnd));
}

}  // namespace Tools::Nrbf
