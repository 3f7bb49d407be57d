#pragma once
// Reading of the backend's answers. An answer is taken whole or not at all: a body that is not
// JSON, too large, with a member of the wrong kind or a token longer than any real one, is
// refused with a reason (that never quotes the body: answers carry tokens). A uid or token
// holding a character no uid or token holds (a line break, any control character, a space, a
// byte outside ASCII) refuses the answer too. Members that are
// missing read as empty, 0 or false.

#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace ZorviFramework::Ovra {

// Largest answer body read (bytes), and largest token taken (bytes).
inline constexpr std::size_t cfg_MaxAnswerBytes = 64 * 1024;
inline constexpr std::size_t cfg_MaxTokenBytes = 4096;

// Why an answer was refused.
class AnswerError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

namespace backend_json {

// The body as a JSON object; throws AnswerError.
nlohmann::json ParseObject(std::string_view body);
// Member `name` of `obj` (an object): missing or null gives the empty value; another kind
// throws AnswerError naming the member.
std::string Text(const nlohmann::json& obj, const char* name);
// A uid or token: as Text, at most cfg_MaxTokenBytes long, and only of the characters one can
// hold (IsTokenText). Anything else, a control character above all, throws AnswerError naming
// the member, never quoting it.
std::string Token(const nlohmann::json& obj, const char* name);
// Letters and digits of ASCII and "-._~+/=:" (base64, base64url, JWTs, hex, uuids).
bool IsTokenText(std::string_view text);
bool Bool(const nlohmann::json& obj, const char* name);
std::int64_t Int64(const nlohmann::json& obj, const char* name);
double Double(const nlohmann::json& obj, const char* name);
// An object member (missing or null: an empty object).
const nlohmann::json& Object(const nlohmann::json& obj, const char* name);

}  // namespace backend_json

}  // namespace ZorviFramework::Ovra
