#pragma once
// What the server writes down (the request log, the admin views, the access lines) never
// shows a secret and never holds bytes that are not text:
// - a member, header or parameter whose name speaks of a token, secret, password,
//   authorization, signature or device id (the device id is the registration secret) loses
//   its value, and a "NAME=VALUE" of such a name inside any text loses VALUE; what remains
//   shows "<redacted>" instead;
// - a byte that is not part of valid UTF-8, or a control character, is written as "\xNN".
// Every function here runs in time linear in its input and never recurses on it.

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

namespace devserver {

inline constexpr const char* kRedacted = "<redacted>";

// Case, "-" and "_" do not count: "X-ACCESS-TOKEN", "device_id" and "androidId" are secret.
bool IsSecretName(std::string_view name);
// "a?token=abc&b=1" -> "a?token=<redacted>&b=1", and a quoted member of a secret name followed
// by a quoted value (a JSON text cut short) loses the value.
std::string RedactText(std::string_view text);
// Redacts every secret member's value and every string inside, at any depth (a document
// read by engine::ParseJson nests at most engine::kJsonMaxDepth deep).
void RedactJson(nlohmann::json& value);
// A body: redacted as JSON when it is JSON (within the depth limit), as text otherwise.
std::string RedactBody(std::string_view body);

// The text with every byte that is not valid UTF-8 and every control character (tab
// included) as "\xNN": safe for JSON and for a terminal line.
std::string EscapeBytes(std::string_view text);

}  // namespace devserver
