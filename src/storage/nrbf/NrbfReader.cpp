// Index: record-type helpers (top); the document's look-ups (Member, Find, AsClass, AsString,
// AsArray, LibraryName); the reader: decoding entry points, bounds (Fail, Need), primitives
// (U8, Fixed, I32, strings, characters, primitive values), libraries and the value budget, the
// top-level records and reference checks, value records, class records (ReadClass) and arrays
// (ReadArray).

#include "storage/nrbf/NrbfReader.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <limits>

#include "engine/core/Utf8.h"

namespace Tools::Nrbf {

namespace {

// Fewest bytes one value of this type can take in the stream, so that ReadArray can refuse an
// impossible length early. The default covers the one-byte types and the variable ones: a Char has
// at least its lead byte, a Decimal at least its length prefix.
std::size_t MinimumSize(PrimitiveType type) {
    switch (type) {
        case PrimitiveType::Int16:
        case PrimitiveType::UInt16:
            return 2;
        case PrimitiveType::Int32:
        case PrimitiveType::UInt32:
        case PrimitiveType::Single:
            return 4;
        case PrimitiveType::Int64:
        case PrimitiveType::UInt64:
        case PrimitiveType::Double:
        case PrimitiveType::TimeSpan:
        case PrimitiveType::DateTime:
            return 8;
        default:
            return 1;
    }
}

// These are the records ReadClass can decode; a type added here also needs its layout handled
// there.
bool IsClassRecord(RecordType type) {
    switch (type) {
        case RecordType::ClassWithId:
        case RecordType::SystemClassWithMembers:
        case RecordType::ClassWithMembers:
        case RecordType::SystemClassWithMembersAndTypes:
        case RecordType::ClassWithMembersAndTypes:
            return true;
        default:
            return false;
    }
}

// ReadArray takes BinaryArray through its long form and treats the other three as a plain length
// plus an element type.
bool IsArrayRecord(RecordType type) {
    switch (type) {
        case RecordType::BinaryArray:
        case RecordType::ArraySinglePrimitive:
        case RecordType::ArraySingleObject:
        case RecordType::ArraySingleString:
            return true;
        default:
            return false;
    }
}

// Calls fn on the direct values of one object, in stored order. Nested objects appear as a Ref and
// are not followed, so cycles in the graph do no harm.
template <class Fn>
void ForEachValue(const Object& object, Fn&& fn) {
    std::visit(
        [&](const auto& o) {
            // A StringObject has no `values`, so the loop must not even be compiled for it;
            // another kind of object without that field would need the same exclusion.
            if constexpr (!std::is_same_v<std::decay_t<decltype(o)>, StringObject>) {
                for (const Value& v : o.values) {
                    fn(v);
                }
            }
        },
        object);
}

}  // namespace

// Names and values run in parallel, so the position of the name gives the value. The scan is
// linear, the first match wins, and stopping at the shorter list keeps the index valid in both. An
// unknown name gives null.
const Value* ClassObject::Member(std::string_view name) const {
    for (std::size_t i = 0; i < metadata->memberNames.size() && i < values.size(); ++i) {
        if (metadata->memberNames[i] == name) {
            return &values[i];
        }
    }
    return nullptr;
}

// The index holds positions and not pointers, because objects_ may move its elements while it
// grows during decoding. An id that was not stored gives null.
const Object* Document::Find(std::int32_t id) const {
    const std::size_t* at = index_.Find(id);
    return at == nullptr ? nullptr : &objects_[*at];
}

// Null covers three cases alike: the value is not a Ref, its id is not in the document, or the
// object is of another kind. AsString and AsArray work the same way.
const ClassObject* Document::AsClass(const Value& value) const {
    const auto* ref = std::get_if<Ref>(&value);
    const Object* object = ref ? Find(ref->id) : nullptr;
    return object ? std::get_if<ClassObject>(object) : nullptr;
}

const StringObject* Document::AsString(const Value& value) const {
    const auto* ref = std::get_if<Ref>(&value);
    const Object* object = ref ? Find(ref->id) : nullptr;
    return object ? std::get_if<StringObject>(object) : nullptr;
}

const ArrayObject* Document::AsArray(const Value& value) const {
    const auto* ref = std::get_if<Ref>(&value);
    const Object* object = ref ? Find(ref->id) : nullptr;
    return object ? std::get_if<ArrayObject>(object) : nullptr;
}

// The index keeps a view into the input bytes; the copy lets the caller hold the name after the
// document is gone.
std::optional<std::string> Document::LibraryName(std::int32_t libraryId) const {
    const std::string_view* name = libraries_.Find(libraryId);
    if (name == nullptr) {
        return std::nullopt;
    }
    return std::string(*name);
}

// The caller keeps its buffer, so the bytes are copied once here and the other overload takes over
// that copy.
Document Reader::Decode(std::span<const std::uint8_t> bytes) {
    return Decode(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

Document Reader::Decode(std::vector<std::uint8_t>&& bytes) {
    // The bytes go behind a shared pointer before anything is read, since the reader, the document
    // and the class layouts share this one buffer and hold views into it.
    auto source = std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes));
    Document doc;
    // Both indexes get their limit from the input size and must be set up before the first record
    // is read: a default IdIndex has limit 0 and would send every id to its hash map.
    doc.index_ = IdIndex<std::size_t>(DenseLimit(source->size()));
    doc.libraries_ = IdIndex<std::string_view>(DenseLimit(source->size()));
    doc.bytes_ = source;
    doc.objects_.reserve(8);
    Reader reader(std::move(source));
    reader.ReadTopLevel(doc);
    return doc;
}

// The offset is wherever reading stands now, usually just past the offending bytes. Callers that
// want the start of a record reported set pos_ back first.
void Reader::Fail(const std::string& why) const {
    throw FormatError(why + " (offset " + std::to_string(pos_) + ")");
}

// Compares with what is left instead of adding n to pos_, so a huge n cannot wrap round and pass.
void Reader::Need(std::size_t n) const {
    if (n > Remaining()) {
        Fail("unexpected end of data, " + std::to_string(n) + " more bytes needed");
    }
}

std::uint8_t Reader::U8() {
    Need(1);
    return data_[pos_++];
}

// Numbers are little-endian in the stream. Copying into a byte array avoids unaligned reads, and
// big-endian hosts reverse it before the cast: 01 02 00 00 gives 513 as an Int32 on either.
template <class T>
T Reader::Fixed() {
    Need(sizeof(T));
    std::array<std::uint8_t, sizeof(T)> raw{};
    std::memcpy(raw.data(), data_.data() + pos_, sizeof(T));
    pos_ += sizeof(T);
    if constexpr (std::endian::native == std::endian::big) {
        std::reverse(raw.begin(), raw.end());
    }
    return std::bit_cast<T>(raw);
}

std::int32_t Reader::I32() {
    return Fixed<std::int32_t>();
}

// The length comes in groups of seven bits, lowest first, with the top bit set while more follow.
// AC 02 gives 0x2C + (2 << 7) = 44 + 256 = 300. The result points into the input and holds no
// copy.
std::string_view Reader::LengthPrefixedString() {
    std::uint32_t length = 0;
    for (int i = 0;; ++i) {
        const std::uint8_t b = U8();
        // The fifth byte starts at bit 28, so just its low three bits fit a length of at most 2^31
        // - 1. The mask also covers the continuation bit, which ends the loop here at the latest.
        if (i == 4 && (b & 0xF8) != 0) {
            Fail("string length prefix out of range");
        }
        length |= static_cast<std::uint32_t>(b & 0x7F) << (7 * i);
        if ((b & 0x80) == 0) {
            break;
        }
    }
    // The whole text must be present before the view is formed, as nothing checks its range later.
    Need(length);
    const std::string_view text(reinterpret_cast<const char*>(data_.data() + pos_), length);
    pos_ += length;
    return text;
}

// A character has no length prefix; its lead byte tells how many bytes belong to it.
Char Reader::ReadChar() {
    const std::uint8_t lead = U8();
    const std::size_t length = engine::Utf8SequenceLength(lead);
    if (length == 0) {
        Fail("bad UTF-8 lead byte in a character");
    }
    const std::size_t extra = length - 1;
    // Checked once for all the continuation bytes, which is why the loop may index data_ directly.
    Need(extra);
    Char c;
    c.utf8.push_back(static_cast<char>(lead));
    for (std::size_t i = 0; i < extra; ++i) {
        const std::uint8_t b = data_[pos_++];
        if (!engine::IsUtf8Continuation(b)) {
            Fail("bad UTF-8 continuation byte in a character");
        }
        c.utf8.push_back(static_cast<char>(b));
    }
    return c;
}

// Valid codes run from 1 to 18 without 4, which PrimitiveType does not define. Null and String are
// refused where a value must follow inline, because ReadPrimitive has no way to read them.
PrimitiveType Reader::ReadPrimitiveType(bool allowNullAndString) {
    const std::uint8_t b = U8();
    if (b < 1 || b > 18 || b == 4) {
        Fail("unknown primitive type " + std::to_string(b));
    }
    const auto type = static_cast<PrimitiveType>(b);
    if (!allowNullAndString && (type == PrimitiveType::Null || type == PrimitiveType::String)) {
        Fail("primitive type " + std::to_string(b) + " has no inline value");
    }
    return type;
}

// The C++ type of each result picks the alternative of Value, so the exact widths matter: an Int16
// must stay an std::int16_t for a later std::get_if to find it. The cast for SByte is there for
// the same reason.
Value Reader::ReadPrimitive(PrimitiveType type) {
    switch (type) {
        case PrimitiveType::Boolean:
            return U8() != 0;
        case PrimitiveType::Byte:
            return U8();
        case PrimitiveType::SByte:
            return static_cast<std::int8_t>(U8());
        case PrimitiveType::Char:
            return ReadChar();
        case PrimitiveType::Decimal:
            // The text is copied as it stands and is not parsed as a number here.
            return Decimal{std::string(LengthPrefixedString())};
        case PrimitiveType::Double:
            return Fixed<double>();
        case PrimitiveType::Single:
            return Fixed<float>();
        case PrimitiveType::Int16:
            return Fixed<std::int16_t>();
        case PrimitiveType::UInt16:
            return Fixed<std::uint16_t>();
        case PrimitiveType::Int32:
            return Fixed<std::int32_t>();
        case PrimitiveType::UInt32:
            return Fixed<std::uint32_t>();
        case PrimitiveType::Int64:
            return Fixed<std::int64_t>();
        case PrimitiveType::UInt64:
            return Fixed<std::uint64_t>();
        case PrimitiveType::TimeSpan:
            return TimeSpan{Fixed<std::int64_t>()};
        case PrimitiveType::DateTime:
            return DateTime{Fixed<std::uint64_t>()};
        default:
            Fail("primitive type " + std::to_string(static_cast<int>(type)) +
                 " has no inline value");
    }
}

// Reads just what the given type adds to its type byte: a primitive code, a class name, or a class
// name and then a library id. The remaining types add nothing, so no byte is consumed for them.
MemberType Reader::ReadAdditionalInfo(BinaryType binary) {
    MemberType type;
    type.binary = binary;
    switch (binary) {
        case BinaryType::Primitive:
        case BinaryType::PrimitiveArray:
            type.primitive = ReadPrimitiveType(false);
            break;
        case BinaryType::SystemClass:
            type.className = std::string(LengthPrefixedString());
            break;
        case BinaryType::Class:
            type.className = std::string(LengthPrefixedString());
            type.libraryId = I32();
            break;
        default:
            break;
    }
    return type;
}

// The stored name is a view into the input, valid because Decode has the document hold the same
// buffer.
void Reader::ReadLibrary(Document& doc) {
    const std::int32_t id = I32();
    const std::string_view name = LengthPrefixedString();
    if (!doc.libraries_.Insert(id, name)) {
        Fail("library id " + std::to_string(id) + " defined twice");
    }
}

// The total runs over the whole stream and is never given back. With 100 bytes of input, charges
// of 60 and then 50 fail, as 110 is over 100. The first test also keeps the sum from overflowing,
// since by then both terms are at most the input size.
void Reader::Charge(std::size_t values) {
    // Every value costs at least one byte of input except runs of nulls; keeping the total within
    // the input size bounds what a short hostile stream can make us allocate.
    if (values > data_.size() || valuesCharged_ + values > data_.size()) {
        Fail("more values declared than the stream can hold");
    }
    valuesCharged_ += values;
}

// The position is taken before push_back, so it is the slot the object is about to fill. Class and
// array records arrive here after their values are read, so objects_ holds inner objects ahead of
// the ones that contain them.
void Reader::AddObject(Document& doc, std::int32_t id, Object object) {
    if (!doc.index_.Insert(id, doc.objects_.size())) {
        Fail("object id " + std::to_string(id) + " used twice");
    }
    doc.objects_.push_back(std::move(object));
}

// Reads the header, then records until the message end; what follows that byte is not looked at.
// The ids returned by the record readers are dropped here, as the objects are already in the
// document.
void Reader::ReadTopLevel(Document& doc) {
    if (U8() != static_cast<std::uint8_t>(RecordType::SerializedStreamHeader)) {
        Fail("missing serialisation header");
    }
    doc.rootId_ = I32();
    I32();  // header id
    const std::int32_t major = I32();
    const std::int32_t minor = I32();
    if (major != 1 || minor != 0) {
        Fail("unsupported format version " + std::to_string(major) + "." + std::to_string(minor));
    }
    for (;;) {
        // Remembered so that an unexpected record is reported at its type byte and not one past
        // it.
        const std::size_t at = pos_;
        const auto type = static_cast<RecordType>(U8());
        if (type == RecordType::MessageEnd) {
            break;
        }
        if (type == RecordType::BinaryLibrary) {
            ReadLibrary(doc);
        } else if (IsClassRecord(type)) {
            ReadClass(doc, type, 1);
        } else if (IsArrayRecord(type)) {
            ReadArray(doc, type, 1);
        } else if (type == RecordType::BinaryObjectString) {
            ReadString(doc);
        } else {
            pos_ = at;
            Fail("unexpected record type " + std::to_string(static_cast<int>(type)));
        }
    }
    // This has to wait for the message end, because the root can be any record of the stream, not
    // just the first.
    if (doc.Root() == nullptr) {
        Fail("root object " + std::to_string(doc.rootId_) + " is missing");
    }
    CheckReferences(doc);
}

// Runs after the last record because a reference may name an object that comes later. It throws
// directly instead of through Fail, whose offset would point to the end of the message and not to
// the reference.
void Reader::CheckReferences(const Document& doc) const {
    for (const Object& object : doc.objects_) {
        ForEachValue(object, [&](const Value& v) {
            if (const auto* ref = std::get_if<Ref>(&v); ref && doc.Find(ref->id) == nullptr) {
                throw FormatError("reference to missing object " + std::to_string(ref->id));
            }
        });
    }
}

std::int32_t Reader::ReadString(Document& doc) {
    StringObject s;
    s.id = I32();
    s.value = std::string(LengthPrefixedString());
    const std::int32_t id = s.id;
    // A string is charged on its own, on top of the value slot that may refer to it.
    Charge(1);
    AddObject(doc, id, std::move(s));
    return id;
}

// Yields either one value or a run of nulls that fills several slots. Strings, classes and arrays
// found inline are stored in the document and come back as a Ref, so the caller treats them like a
// MemberReference.
Reader::Slot Reader::ReadValueRecord(Document& doc, int depth) {
    if (depth > kMaxDepth) {
        Fail("records nested too deeply");
    }
    for (;;) {
        const std::size_t at = pos_;
        const auto type = static_cast<RecordType>(U8());
        switch (type) {
            case RecordType::BinaryLibrary:
                ReadLibrary(doc);
                // A library record may precede a value but is not one, so the loop goes on to the
                // next record. Looping instead of recursing means a long row of libraries uses no
                // stack.
                continue;
            case RecordType::BinaryObjectString:
                return Value{Ref{ReadString(doc)}};
            case RecordType::MemberReference:
                return Value{Ref{I32()}};
            case RecordType::ObjectNull:
                return Value{Null{}};
            case RecordType::ObjectNullMultiple256:
                return NullRun{U8()};
            case RecordType::ObjectNullMultiple: {
                const std::int32_t count = I32();
                // A count of zero passes here; FillValues refuses it, along with runs that are too
                // long.
                if (count < 0) {
                    Fail("negative null count");
                }
                return NullRun{count};
            }
            case RecordType::MemberPrimitiveTyped:
                return ReadPrimitive(ReadPrimitiveType(false));
            default:
                if (IsClassRecord(type)) {
                    // Each nested record is one level deeper. Top-level records start at 1, so a
                    // chain of 64 is accepted and the 65th is refused, which bounds the recursion.
                    return Value{Ref{ReadClass(doc, type, depth + 1)}};
                }
                if (IsArrayRecord(type)) {
                    return Value{Ref{ReadArray(doc, type, depth + 1)}};
                }
                pos_ = at;
                Fail("unexpected record type " + std::to_string(static_cast<int>(type)) +
                     " for a value");
        }
    }
}

// A member declared primitive is stored bare, with no record type byte. Everything else, including
// each member of a class without type information (null type), starts with a record.
Reader::Slot Reader::ReadMemberValue(Document& doc, const MemberType* type, int depth) {
    if (type != nullptr && type->binary == BinaryType::Primitive) {
        return ReadPrimitive(type->primitive);
    }
    return ReadValueRecord(doc, depth);
}

// Fills `out` with exactly `count` values. Classes with types pass one type per member, arrays
// pass one elementType for all, and classes without types pass neither.
void Reader::FillValues(Document& doc, std::vector<Value>& out, std::size_t count,
                        const std::vector<MemberType>* types, const MemberType* elementType,
                        int depth) {
    // The charge must come before reserve, otherwise a declared count alone could force a large
    // allocation.
    Charge(count);
    out.reserve(count);
    while (out.size() < count) {
        // The size of `out` is the position of the next slot, so it stays right after a null run
        // has skipped several members.
        const MemberType* type = types != nullptr ? &(*types)[out.size()] : elementType;
        Slot slot = ReadMemberValue(doc, type, depth);
        if (auto* run = std::get_if<NullRun>(&slot)) {
            // With 5 slots and 1 filled, 4 are left: a run of 3 fits and one more value is read,
            // while a run of 5 is refused. Refusing zero makes every pass of the loop add at least
            // one value.
            const auto left = count - out.size();
            if (run->count <= 0 || static_cast<std::size_t>(run->count) > left) {
                Fail("null run of " + std::to_string(run->count) + " does not fit the " +
                     std::to_string(left) + " values left");
            }
            out.insert(out.end(), static_cast<std::size_t>(run->count), Value{Null{}});
        } else {
            out.push_back(std::move(std::get<Value>(slot)));
        }
    }
}

// Reads the id, then finds or builds the layout, then reads the values in layout order. The object
// is stored last, so its own members may refer to it before it is in the index.
std::int32_t Reader::ReadClass(Document& doc, RecordType type, int depth) {
    if (depth > kMaxDepth) {
        Fail("records nested too deeply");
    }
    ClassObject object;
    object.id = I32();
    if (type == RecordType::ClassWithId) {
        const std::int32_t metadataId = I32();
        const auto* described = metadata_.Find(metadataId);
        if (described == nullptr) {
            Fail("class by id refers to undescribed class " + std::to_string(metadataId));
        }
        // Copies the shared pointer, because `described` points into metadata_ and may dangle once
        // nested classes insert their layouts. The layout must also come from a full class record:
        // objects read this way do not register one under their own id.
        object.metadata = *described;
    } else {
        auto meta = std::make_shared<ClassMetadata>();
        // Names are handed out as views into the input, so the layout keeps that buffer alive for
        // as long as it exists itself.
        meta->source = source_;
        meta->name = LengthPrefixedString();
        const std::int32_t memberCount = I32();
        // Every name takes at least its one-byte length prefix, so more members than bytes left
        // cannot be real. This comes before the reserve that relies on it.
        if (memberCount < 0 || static_cast<std::size_t>(memberCount) > Remaining()) {
            Fail("member count " + std::to_string(memberCount) + " out of range");
        }
        meta->memberNames.reserve(static_cast<std::size_t>(memberCount));
        for (std::int32_t i = 0; i < memberCount; ++i) {
            meta->memberNames.push_back(LengthPrefixedString());
        }
        meta->hasTypes = type == RecordType::ClassWithMembersAndTypes ||
                         type == RecordType::SystemClassWithMembersAndTypes;
        if (meta->hasTypes) {
            // All members' binary types, then the additional information of each.
            Need(static_cast<std::size_t>(memberCount));
            // The type bytes stand together ahead of the additional information. The first pass
            // checks them, and the second goes back to them from this position while pos_ moves
            // through the information.
            const std::size_t binaries = pos_;
            for (std::int32_t i = 0; i < memberCount; ++i) {
                const std::uint8_t b = U8();
                if (b > static_cast<std::uint8_t>(BinaryType::PrimitiveArray)) {
                    Fail("unknown member type " + std::to_string(b));
                }
            }
            meta->memberTypes.reserve(static_cast<std::size_t>(memberCount));
            for (std::int32_t i = 0; i < memberCount; ++i) {
                meta->memberTypes.push_back(ReadAdditionalInfo(
                    static_cast<BinaryType>(data_[binaries + static_cast<std::size_t>(i)])));
            }
        }
        // System classes carry no library id. For the others it follows the member types, and the
        // library must have been defined earlier in the stream.
        if (type == RecordType::ClassWithMembers || type == RecordType::ClassWithMembersAndTypes) {
            meta->libraryId = I32();
            if (doc.libraries_.Find(meta->libraryId) == nullptr) {
                Fail("class refers to undefined library " + std::to_string(meta->libraryId));
            }
        }
        // Registered before the values are read, so that a member of the same class, such as the
        // next node of a list, can already use this layout by id.
        if (!metadata_.Insert(object.id, meta)) {
            Fail("class described twice under id " + std::to_string(object.id));
        }
        object.metadata = std::move(meta);
    }
    // The reference stays valid through FillValues because `object` is local and holds the layout
    // until it is moved into the document.
    const auto& meta = *object.metadata;
    FillValues(doc, object.values, meta.memberNames.size(),
               meta.hasTypes ? &meta.memberTypes : nullptr, nullptr, depth);
    const std::int32_t id = object.id;
    AddObject(doc, id, std::move(object));
    return id;
}

// Elements of all dimensions go into one flat list, with the lengths kept beside it: lengths 2 and
// 3 give 6 values. Arrays inside a jagged array are records of their own and appear as a Ref.
std::int32_t Reader::ReadArray(Document& doc, RecordType type, int depth) {
    if (depth > kMaxDepth) {
        Fail("records nested too deeply");
    }
    ArrayObject array;
    array.id = I32();
    std::size_t count = 0;
    if (type == RecordType::BinaryArray) {
        const std::uint8_t kind = U8();
        if (kind > static_cast<std::uint8_t>(BinaryArrayType::RectangularOffset)) {
            Fail("unknown array kind " + std::to_string(kind));
        }
        const std::int32_t rank = I32();
        if (rank < 1 || rank > 32) {
            Fail("array rank " + std::to_string(rank) + " out of range");
        }
        count = 1;
        for (std::int32_t i = 0; i < rank; ++i) {
            const std::int32_t length = I32();
            if (length < 0) {
                Fail("negative array length");
            }
            array.lengths.push_back(length);
            // Dividing avoids an overflow in the product. In a stream of 1,000 bytes, lengths 50
            // and 30 fail because 50 is more than 1000 / 30 = 33. A length of zero skips the
            // division and makes the count zero for good.
            if (length != 0 && count > data_.size() / static_cast<std::size_t>(length)) {
                Fail("array larger than the stream can hold");
            }
            count *= static_cast<std::size_t>(length);
        }
        const auto arrayKind = static_cast<BinaryArrayType>(kind);
        if (arrayKind == BinaryArrayType::SingleOffset ||
            arrayKind == BinaryArrayType::JaggedOffset ||
            arrayKind == BinaryArrayType::RectangularOffset) {
            for (std::int32_t i = 0; i < rank; ++i) {
                // Lower bounds are read to get past them and are not kept, so positions in the
                // document count from zero.
                I32();  // lower bound
            }
        }
        const std::uint8_t b = U8();
        if (b > static_cast<std::uint8_t>(BinaryType::PrimitiveArray)) {
            Fail("unknown element type " + std::to_string(b));
        }
        array.elementType = ReadAdditionalInfo(static_cast<BinaryType>(b));
    } else {
        const std::int32_t length = I32();
        if (length < 0) {
            Fail("negative array length");
        }
        array.lengths.push_back(length);
        // No limit is tested yet: FillValues charges the count before it allocates, and primitive
        // elements get a tighter test below.
        count = static_cast<std::size_t>(length);
        if (type == RecordType::ArraySinglePrimitive) {
            array.elementType.binary = BinaryType::Primitive;
            array.elementType.primitive = ReadPrimitiveType(false);
        } else {
            array.elementType.binary =
                type == RecordType::ArraySingleString ? BinaryType::String : BinaryType::Object;
        }
    }
    // Stricter than the charge in FillValues, which reckons one byte a value. With 10 bytes left,
    // Int32 elements allow 10 / 4 = 2, so a length of 3 is refused before any element is read.
    if (array.elementType.binary == BinaryType::Primitive) {
        const std::size_t size = MinimumSize(array.elementType.primitive);
        if (count > Remaining() / size) {
            Fail("array larger than the stream can hold");
        }
    }
    FillValues(doc, array.values, count, nullptr, &array.elementType, depth);
    const std::int32_t id = array.id;
    AddObject(doc, id, std::move(array));
    return id;
}

}  // namespace Tools::Nrbf
