#pragma once
// Token removal for everything the server writes down: a member, header or parameter whose
// name speaks of a token, secret, password or authorization loses its value, and a
// "...token=VALUE" inside any text loses VALUE. What remains shows "<redacted>" instead.

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

namespace devserver {

inline constexpr const char* kRedacted = "<redacted>";

bool IsSecretName(std::string_view name);
// "a?token=abc&b=1" -> "a?token=<redacted>&b=1" (any name ending in "token", any case).
std::string RedactText(std::string_view text);
// Redacts every secret member's value and every string inside, at any depth.
void RedactJson(nlohmann::json& value);
// A body: redacted as JSON when it is JSON, as text otherwise.
std::string RedactBody(std::string_view body);

}  // namespace devserver
