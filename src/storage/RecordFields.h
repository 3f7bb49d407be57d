#pragma once

// Reading the members of a stored record back out of a decoded file. Each read checks the
// member's presence and kind and throws Tools::Nrbf::FormatError with the reason otherwise, so
// a damaged or foreign file never turns into a half-filled record.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "storage/nrbf/NrbfDocument.h"

class RecordFields {
  public:
    // The root object of the file, which must be a class of exactly that name.
    static const Tools::Nrbf::ClassObject& Root(const Tools::Nrbf::Document& doc,
                                                std::string_view typeName);

    static bool GetBool(const Tools::Nrbf::ClassObject& record, std::string_view member);
    static std::int32_t GetInt32(const Tools::Nrbf::ClassObject& record, std::string_view member);
    // A date-time member, stored inline or as a System.DateTime object.
    static Tools::Nrbf::DateTime GetDateTime(const Tools::Nrbf::Document& doc,
                                             const Tools::Nrbf::ClassObject& record,
                                             std::string_view member);
    // A text member; a null record gives no text.
    static std::optional<std::string> GetString(const Tools::Nrbf::Document& doc,
                                                const Tools::Nrbf::ClassObject& record,
                                                std::string_view member);
    // An enumeration member: a nested object of the enumeration type holding its Int32 value
    // (a plain Int32 member is accepted too).
    static std::int32_t GetEnum(const Tools::Nrbf::Document& doc,
                                const Tools::Nrbf::ClassObject& record, std::string_view member,
                                std::string_view enumTypeName);

  private:
    static const Tools::Nrbf::Value& Require(const Tools::Nrbf::ClassObject& record,
                                             std::string_view member);
};
