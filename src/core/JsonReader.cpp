/*
 * Turns parsed JSON into strings, 32-bit integers, booleans and nested integer lists, and reports
 * a value of the wrong kind with its place in the document. The result of Member, null when the
 * name is absent, can go straight to one of the Read functions. An error starts at the bad value
 * with little or no location, and the levels it passes through on the way out put their own name
 * or index in front.
 */
#include "core/JsonReader.h"

#include <limits>

#include "engine/core/CaseInsensitive.h"
#include "engine/core/JsonText.h"
namespace {

using engine::EqualsIgnoreCase;

}  // namespace

void JsonReadError::PrependMember(std::string_view member) {
    // A dot goes before a name but not before an index: [1] grows to [2][1], tubes[2][1],
    // [3].tubes[2][1] and levels[3].tubes[2][1] as the error travels outwards.
    if (m_where.empty() || m_where.front() == '[') {
        m_where = std::string(member) + m_where;
    } else {
        m_where = std::string(member) + "." + m_where;
    }
}

void JsonReadError::PrependIndex(size_t index) {
    std::string prefix = "[" + std::to_string(index) + "]";
    if (m_where.empty() || m_where.front() == '[') {
        m_where = prefix + m_where;
    } else {
        m_where = prefix + "." + m_where;
    }
}

std::optional<JsonReader::Json> JsonReader::Parse(std::string_view text) {
    Json doc = engine::ParseJson<Json>(text);
    // A discarded value marks text that failed to parse; the document "null" is valid JSON and
    // comes back as a null value.
    if (doc.is_discarded()) {
        return std::nullopt;
    }
    return doc;
}

const JsonReader::Json* JsonReader::Member(const Json& obj, std::string_view name) {
    const Json* found = nullptr;
    // The loop runs to the end because, with both "Id" and "ID" present, the later one must win.
    // The pointer refers into `obj` and is valid only while that object lives unchanged.
    for (const auto& [key, value] : obj.items()) {
        if (EqualsIgnoreCase(key, name)) {
            found = &value;
        }
    }
    return found;
}

std::string JsonReader::Describe(const Json& value) {
    switch (value.type()) {
        case Json::value_t::string:
            return "a string";
        case Json::value_t::object:
            return "an object";
        case Json::value_t::array:
            return "an array";
        case Json::value_t::boolean:
            return value.get<bool>() ? "true" : "false";
        case Json::value_t::null:
            return "null";
        default: {
            std::string text = value.dump();
            if (text.size() > 24) {
                text = text.substr(0, 24) + "...";
            }
            return text;
        }
    }
}

void JsonReader::RequireObject(const Json& value) {
    if (!value.is_object() && !value.is_null()) {
        throw JsonReadError("", "expected an object, found " + Describe(value));
    }
}

int32_t JsonReader::ToInt32(const Json& value) {
    // Unsigned comes first because is_number_integer is also true for unsigned values:
    // 18446744073709551615 read as int64_t would become -1 and pass the range check below.
    if (value.is_number_unsigned()) {
        auto v = value.get<uint64_t>();
        if (v <= static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) {
            return static_cast<int32_t>(v);
        }
        throw JsonReadError("", "integer out of the 32-bit range: " + Describe(value));
    }
    if (value.is_number_integer()) {
        auto v = value.get<int64_t>();
        if (v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max()) {
            return static_cast<int32_t>(v);
        }
        throw JsonReadError("", "integer out of the 32-bit range: " + Describe(value));
    }
    // Numbers stored as floating point end up here too, so 1.0 is refused although its value is
    // whole.
    throw JsonReadError("", "expected an integer, found " + Describe(value));
}

std::string JsonReader::ReadString(const Json* value, std::string_view member) {
    if (value == nullptr || value->is_null()) {
        return {};
    }
    if (value->is_string()) {
        return value->get<std::string>();
    }
    // A number where text is expected is taken by its decimal form (a version stamp written
    // without quotes reads the same as the quoted one).
    if (value->is_number_integer()) {
        return value->dump();
    }
    throw JsonReadError(std::string(member), "expected a string, found " + Describe(*value));
}

int32_t JsonReader::ReadInt32(const Json* value, std::string_view member) {
    if (value == nullptr || value->is_null()) {
        return 0;
    }
    try {
        return ToInt32(*value);
    } catch (JsonReadError& e) {
        e.PrependMember(member);
        // A bare throw sends on the same exception object, with the member just added.
        throw;
    }
}

bool JsonReader::ReadBool(const Json* value, std::string_view member) {
    if (value == nullptr || value->is_null()) {
        return false;
    }
    if (value->is_boolean()) {
        return value->get<bool>();
    }
    throw JsonReadError(std::string(member), "expected true or false, found " + Describe(*value));
}

std::vector<std::vector<int32_t>> JsonReader::ReadIntArrays(const Json* value,
                                                            std::string_view member) {
    std::vector<std::vector<int32_t>> result;
    if (value == nullptr || value->is_null()) {
        return result;
    }
    if (!value->is_array()) {
        throw JsonReadError(std::string(member), "expected an array, found " + Describe(*value));
    }
    result.reserve(value->size());
    for (size_t i = 0; i < value->size(); ++i) {
        const Json& inner = (*value)[i];
        // Added before the null check so that result[i] stays matched to element i: [null,[1,2]]
        // gives an empty list, then {1,2}.
        std::vector<int32_t>& out = result.emplace_back();
        if (inner.is_null()) {
            continue;
        }
        try {
            if (!inner.is_array()) {
                // Thrown inside the outer try, so the handler below adds index i and the member
                // name, as it does for a bad number.
                throw JsonReadError("", "expected an array, found " + Describe(inner));
            }
            out.reserve(inner.size());
            for (size_t j = 0; j < inner.size(); ++j) {
                try {
                    out.push_back(ToInt32(inner[j]));
                } catch (JsonReadError& e) {
                    e.PrependIndex(j);
                    throw;
                }
            }
        } catch (JsonReadError& e) {
            e.PrependIndex(i);
            e.PrependMember(member);
            throw;
        }
    }
    return result;
}
