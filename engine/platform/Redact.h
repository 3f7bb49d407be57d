#pragma once
// Secrets never leave the game in its output: every log line, outbox line and runner output
// passes through RedactTokens before it is written.

#include <string>
#include <string_view>

namespace engine {

// The text with the value of every token replaced by "<redacted>":
//   a query or form parameter whose name ends in "token"  "a?alt=media&token=abc" ->
//                                                          "a?alt=media&token=<redacted>"
//   a JSON member whose name ends in "token"              "idToken": "abc"  (also when the
//                                                          JSON sits escaped inside a string)
//   a bearer credential                                   "Bearer abc"
// Names match in any letter case. Text without any of these comes back unchanged.
std::string RedactTokens(std::string_view text);

}  // namespace engine
