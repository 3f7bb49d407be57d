/*
 * Turns members of a decoded class record into typed C++ values, or throws FormatError naming what
 * did not fit. Root picks the file's top object and checks its class name; the getters then find a
 * member through Require and test which kind it holds. Dates, texts and enums may sit in a
 * separate object, so those getters also take the document to resolve it.
 */
#include "storage/RecordFields.h"

using Tools::Nrbf::ClassObject;
using Tools::Nrbf::Document;
using Tools::Nrbf::FormatError;
using Tools::Nrbf::Value;

namespace {

std::string Quoted(std::string_view text) {
    return "'" + std::string(text) + "'";
}

// Marked noreturn so that the getters can end on this call without a return value.
[[noreturn]] void WrongKind(const ClassObject& record, std::string_view member,
                            std::string_view expected) {
    throw FormatError("member " + Quoted(member) + " of " + Quoted(record.Name()) + " is not " +
                      std::string(expected));
}

}  // namespace

const ClassObject& RecordFields::Root(const Document& doc, std::string_view typeName) {
    // A document without a root and a root of another kind, such as a text, both give null here
    // and share one error.
    const auto* root = doc.Root() ? std::get_if<ClassObject>(doc.Root()) : nullptr;
    if (root == nullptr) {
        throw FormatError("the stored object is not a " + Quoted(typeName) + " record");
    }
    if (root->Name() != typeName) {
        throw FormatError("the stored object is a " + Quoted(root->Name()) + ", not a " +
                          Quoted(typeName));
    }
    return *root;
}

const Value& RecordFields::Require(const ClassObject& record, std::string_view member) {
    const Value* value = record.Member(member);
    if (value == nullptr) {
        throw FormatError("member " + Quoted(member) + " missing from " + Quoted(record.Name()));
    }
    return *value;
}

bool RecordFields::GetBool(const ClassObject& record, std::string_view member) {
    // std::get_if matches the exact type, so an Int32 holding 1 is refused and not read as true.
    const auto* v = std::get_if<bool>(&Require(record, member));
    if (v == nullptr) {
        WrongKind(record, member, "a Boolean");
    }
    return *v;
}

std::int32_t RecordFields::GetInt32(const ClassObject& record, std::string_view member) {
    const auto* v = std::get_if<std::int32_t>(&Require(record, member));
    if (v == nullptr) {
        WrongKind(record, member, "an Int32");
    }
    return *v;
}

Tools::Nrbf::DateTime RecordFields::GetDateTime(const Document& doc, const ClassObject& record,
                                                std::string_view member) {
    const Value& value = Require(record, member);
    if (const auto* v = std::get_if<Tools::Nrbf::DateTime>(&value)) {
        return *v;
    }
    if (const ClassObject* boxed = doc.AsClass(value);
        boxed != nullptr && boxed->Name() == "System.DateTime") {
        // dateData is tried first and handed over as the raw 64-bit value. If it is absent or not
        // a UInt64, ticks is tried instead.
        if (const Value* data = boxed->Member("dateData")) {
            if (const auto* raw = std::get_if<std::uint64_t>(data)) {
                return Tools::Nrbf::DateTime{*raw};
            }
        }
        if (const Value* ticks = boxed->Member("ticks")) {
            // A tick count says nothing about the kind, hence Unspecified. A count below 0 or
            // above kMaxTicks falls through to the error.
            if (const auto* t = std::get_if<std::int64_t>(ticks);
                t != nullptr && *t >= 0 && *t <= Tools::Nrbf::DateTime::kMaxTicks) {
                return Tools::Nrbf::DateTime::FromTicks(*t, Tools::Nrbf::DateTimeKind::Unspecified);
            }
        }
    }
    WrongKind(record, member, "a DateTime");
}

std::optional<std::string> RecordFields::GetString(const Document& doc, const ClassObject& record,
                                                   std::string_view member) {
    const Value& value = Require(record, member);
    // Null is a valid stored value and differs from a missing member, which Require has already
    // refused.
    if (std::holds_alternative<Tools::Nrbf::Null>(value)) {
        return std::nullopt;
    }
    if (const auto* s = doc.AsString(value)) {
        return s->value;
    }
    WrongKind(record, member, "a String");
}

std::int32_t RecordFields::GetEnum(const Document& doc, const ClassObject& record,
                                   std::string_view member, std::string_view enumTypeName) {
    const Value& value = Require(record, member);
    if (const auto* v = std::get_if<std::int32_t>(&value)) {
        return *v;
    }
    // A nested object is accepted only under the expected enum name. Its number is returned
    // without checking that an enumerator has that value.
    if (const ClassObject* boxed = doc.AsClass(value);
        boxed != nullptr && boxed->Name() == enumTypeName) {
        if (const Value* inner = boxed->Member("value__")) {
            if (const auto* v = std::get_if<std::int32_t>(inner)) {
                return *v;
            }
        }
    }
    WrongKind(record, member, "a " + Quoted(enumTypeName));
}
