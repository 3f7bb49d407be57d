/*
 * Decides whether a service URL is acceptable by delegating to the engine's check.
 */
#include "sdk/net/ServiceAddress.h"

#include "engine/platform/WebAddress.h"

namespace net {

bool IsAllowedServiceUrl(std::string_view url) {
    return engine::IsAllowedWebAddress(url);
}

}  // namespace net
