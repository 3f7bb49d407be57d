/*
 * Turns provider and event values into text by explicit switches. UnbindRequest sends the provider
 * text to the backend, so changing a string here changes the request body.
 */
#include "services/backend/ProviderType.h"

#include "services/backend/EventType.h"

namespace ZorviFramework::Ovra {

std::string ProviderTypeName(ProviderType type) {
    switch (type) {
        case ProviderType::google:
            return "google";
        case ProviderType::facebook:
            return "facebook";
        case ProviderType::twitter:
            return "twitter";
        case ProviderType::apple:
            return "apple";
        case ProviderType::facebook_gaming:
            return "facebook_gaming";
    }
    // Reached only by a value outside the enumeration, which comes out as its number: a cast from
    // 7 gives "7".
    return std::to_string(static_cast<int>(type));
}

std::string EventTypeName(EventType type) {
    switch (type) {
        case EventType::DeviceReceive:
            return "DeviceReceive";
        case EventType::DeviceOpen:
            return "DeviceOpen";
    }
    // Same fallback as for providers: an unlisted value yields its number, not an empty text.
    return std::to_string(static_cast<int>(type));
}

}  // namespace ZorviFramework::Ovra
