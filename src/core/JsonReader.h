#pragma once
// Reading of the game's JSON records (levels, stages, level maps, remote records).
//
// The records are read the forgiving way our level files have always been read: member names
// match without regard to letter case, members the record does not know are ignored, and a
// missing (or null) member leaves its field empty. When a member occurs more than once the
// last one in the document wins. What is NOT forgiven is a value of the wrong kind, such as a
// colour id that is not an integer: that makes the read fail with a JsonReadError whose
// message names where in the document the bad value sits ("levels[3].tubes[2][1]: ...").

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

class JsonReadError : public std::runtime_error {
  public:
    explicit JsonReadError(const std::string& what) : std::runtime_error(what), m_where() {}
    JsonReadError(std::string where, const std::string& problem)
        : std::runtime_error(problem), m_where(std::move(where)) {}

    // The location of the bad value, e.g. "levels[3].tubes[2][1]".
    const std::string& where() const { return m_where; }
    // The problem alone, without the location.
    std::string problem() const { return std::runtime_error::what(); }
    // "where: problem", or the problem alone when the location is the document itself.
    std::string message() const { return m_where.empty() ? problem() : m_where + ": " + problem(); }

    // Callers add the part of the path they know while the error travels outwards.
    void PrependMember(std::string_view member);
    void PrependIndex(size_t index);

  private:
    std::string m_where;
};

class JsonReader {
  public:
    using Json = nlohmann::ordered_json;

    // Parses a whole document. Empty when the text is not valid JSON.
    static std::optional<Json> Parse(std::string_view text);

    // The value of member `name` of an object, matched without regard to ASCII case (last
    // occurrence wins), or nullptr when it is missing. `obj` must be an object.
    static const Json* Member(const Json& obj, std::string_view name);

    // Typed reads of one value. A missing or null value gives the empty value.
    static std::string ReadString(const Json* value, std::string_view member);
    static int32_t ReadInt32(const Json* value, std::string_view member);
    static bool ReadBool(const Json* value, std::string_view member);
    // An array of arrays of int32 (tube contents, solution steps).
    static std::vector<std::vector<int32_t>> ReadIntArrays(const Json* value,
                                                           std::string_view member);

    // The document root must be an object (or null, which reads as an empty record).
    static void RequireObject(const Json& value);

    // One int32 value: a JSON integer within range; anything else fails.
    static int32_t ToInt32(const Json& value);

    // Short description of a value for error messages ("a string", "1.5", ...).
    static std::string Describe(const Json& value);

    // Reads a whole document into a record with T::FromJson. Empty when the text is not
    // valid JSON or does not read as a T; `error` (when given) then says why.
    template <class T>
    static std::optional<T> ParseRecord(std::string_view text, std::string* error) {
        auto json = Parse(text);
        if (!json) {
            if (error != nullptr) {
                *error = "not valid JSON";
            }
            return std::nullopt;
        }
        try {
            return T::FromJson(*json);
        } catch (const JsonReadError& e) {
            if (error != nullptr) {
                *error = e.message();
            }
            return std::nullopt;
        }
    }
};
