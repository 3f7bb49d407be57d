#pragma once
// Which addresses an online service may be reached at: "https://" anywhere, or "http://" on a
// loopback host (127.0.0.0/8, localhost, [::1]) for the development server, never with a
// user-info part ("user@host"). Anything else would send the player's tokens in the clear.
// The rule is the engine's (engine/platform/WebAddress.h), which every web request also
// applies to its address and to each redirect.

#include <string_view>

namespace net {

bool IsAllowedServiceUrl(std::string_view url);

}  // namespace net
