#pragma once

#include <string>

namespace ZorviFramework::Ovra {

enum class ProviderType { google = 0, facebook = 1, twitter = 2, apple = 3, facebook_gaming = 4 };

// The member name: "google", ..., "facebook_gaming".
std::string ProviderTypeName(ProviderType type);

}  // namespace ZorviFramework::Ovra
