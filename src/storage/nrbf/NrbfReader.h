#pragma once

// Reads any well-formed [MS-NRBF] object graph into a Document. Hostile input is refused with a
// FormatError: lengths and counts are checked against the bytes that remain before anything is
// allocated, nesting is bounded, and references are checked once the whole stream is read.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "storage/nrbf/NrbfDocument.h"

namespace Tools::Nrbf {

class Reader {
  public:
    // Deepest chain of records nested inside one another that a stream may hold.
    static constexpr int kMaxDepth = 64;

    // Decodes one whole stream from its header to its message end; throws FormatError.
    static Document Decode(std::span<const std::uint8_t> bytes);
    // The same, keeping `bytes` as the document's copy of its input (no second copy is made).
    static Document Decode(std::vector<std::uint8_t>&& bytes);

  private:
    struct NullRun {
        std::int32_t count = 0;
    };
    using Slot = std::variant<Value, NullRun>;

    explicit Reader(std::shared_ptr<const std::vector<std::uint8_t>> source)
        : data_(*source), source_(std::move(source)), metadata_(DenseLimit(data_.size())) {}

    [[noreturn]] void Fail(const std::string& why) const;
    std::size_t Remaining() const { return data_.size() - pos_; }
    void Need(std::size_t n) const;
    std::uint8_t U8();
    std::int32_t I32();
    template <class T>
    T Fixed();
    // A view of the string's bytes in the input.
    std::string_view LengthPrefixedString();
    Char ReadChar();

    Value ReadPrimitive(PrimitiveType type);
    PrimitiveType ReadPrimitiveType(bool allowNullAndString);
    MemberType ReadAdditionalInfo(BinaryType binary);
    void ReadLibrary(Document& doc);

    void ReadTopLevel(Document& doc);
    // Reads one record where a member or element value belongs.
    Slot ReadValueRecord(Document& doc, int depth);
    Slot ReadMemberValue(Document& doc, const MemberType* type, int depth);
    void FillValues(Document& doc, std::vector<Value>& out, std::size_t count,
                    const std::vector<MemberType>* types, const MemberType* elementType, int depth);

    std::int32_t ReadClass(Document& doc, RecordType type, int depth);
    std::int32_t ReadArray(Document& doc, RecordType type, int depth);
    std::int32_t ReadString(Document& doc);
    void AddObject(Document& doc, std::int32_t id, Object object);
    void CheckReferences(const Document& doc) const;
    void Charge(std::size_t values);

    std::span<const std::uint8_t> data_;
    std::size_t pos_ = 0;
    std::size_t valuesCharged_ = 0;
    std::shared_ptr<const std::vector<std::uint8_t>> source_;
    // Class layouts by the id of the record that described them.
    IdIndex<std::shared_ptr<const ClassMetadata>> metadata_;
};

}  // namespace Tools::Nrbf
