#include "services/backend/DeviceInfo.h"

#include <cctype>
#include <cstdlib>

namespace {

// The region part of a locale name: "en_US.UTF-8" -> "US".
std::string RegionOf(const char* locale) {
    if (locale == nullptr)
        return {};
    std::string text(locale);
    const auto sep = text.find_first_of("_-");
    if (sep == std::string::npos || sep + 3 > text.size())
        return {};
    std::string region = text.substr(sep + 1, 2);
    for (char& c : region) {
        if (!std::isalpha(static_cast<unsigned char>(c)))
            return {};
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return region;
}

}  // namespace

std::string DeviceInfo::GetCountry() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const std::string region = RegionOf(std::getenv(name));
        if (!region.empty())
            return region;
    }
    return "US";
}
