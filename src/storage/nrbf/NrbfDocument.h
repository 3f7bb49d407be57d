#pragma once

// A decoded object graph: every object of the stream kept flat by its object id, so that
// references (also cyclic ones) never need recursion to follow.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "storage/nrbf/NrbfIdIndex.h"
#include "storage/nrbf/NrbfTypes.h"

namespace Tools::Nrbf {

// The declared type of one member or of an array's elements.
struct MemberType {
    BinaryType binary = BinaryType::Object;
    PrimitiveType primitive = PrimitiveType::Null;  // for Primitive and PrimitiveArray
    std::string className;                          // for SystemClass and Class
    std::int32_t libraryId = 0;                     // for Class
};

// Layout of a class as described by the first record of that class. The names view the
// decoded bytes, which the metadata keeps alive.
struct ClassMetadata {
    std::string_view name;
    std::vector<std::string_view> memberNames;
    std::vector<MemberType> memberTypes;  // empty when the record carried no type information
    std::int32_t libraryId = 0;           // 0 for system classes
    bool hasTypes = false;
    std::shared_ptr<const std::vector<std::uint8_t>> source;  // what the names view
};

struct ClassObject {
    std::int32_t id = 0;
    std::shared_ptr<const ClassMetadata> metadata;
    std::vector<Value> values;  // one per member, in member order

    std::string_view Name() const { return metadata->name; }
    // The value of the member of that name, or nullptr.
    const Value* Member(std::string_view name) const;
};

struct StringObject {
    std::int32_t id = 0;
    std::string value;  // UTF-8 bytes as stored
};

struct ArrayObject {
    std::int32_t id = 0;
    std::vector<std::int32_t> lengths;
    MemberType elementType;
    std::vector<Value> values;
};

using Object = std::variant<ClassObject, StringObject, ArrayObject>;

class Document {
  public:
    std::int32_t RootId() const { return rootId_; }
    const Object* Root() const { return Find(rootId_); }
    const Object* Find(std::int32_t id) const;
    // The same object for the owner of the document to take values out of.
    Object* Find(std::int32_t id) {
        return const_cast<Object*>(static_cast<const Document*>(this)->Find(id));
    }

    // The object a value refers to, when it refers to one of that kind.
    const ClassObject* AsClass(const Value& value) const;
    const StringObject* AsString(const Value& value) const;
    const ArrayObject* AsArray(const Value& value) const;

    std::optional<std::string> LibraryName(std::int32_t libraryId) const;
    std::size_t ObjectCount() const { return objects_.size(); }

  private:
    friend class Reader;
    std::int32_t rootId_ = 0;
    std::shared_ptr<const std::vector<std::uint8_t>> bytes_;  // a copy of the decoded input
    std::vector<Object> objects_;
    IdIndex<std::size_t> index_;  // position in objects_ by object id
    IdIndex<std::string_view> libraries_;
};

}  // namespace Tools::Nrbf
