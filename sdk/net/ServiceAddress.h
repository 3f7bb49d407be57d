#pragma once
// Which addresses an online service may be reached at: "https://" anywhere, or "http://" on a
// loopback host (127.0.0.0/8, localhost, [::1]) for the development server. Anything else
// would send the player's tokens in the clear.

#include <string_view>

namespace net {

bool IsAllowedServiceUrl(std::string_view url);

}  // namespace net
