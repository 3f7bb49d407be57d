/*
 * Collects brand, model, locale and time zone from system files and environment variables, and
 * sends them as one "$"-separated text to a named scene object. MachineFacts fills the facts
 * through the small readers and ApplyLocale, with a fallback for each source that yields nothing.
 * AndroidBridge keeps the facts it was built with, so a later change of environment does not reach
 * its answers. The facts stay raw in memory; AndroidDeviceText cleans each field as it joins them.
 */
#include "sdk/native/DeviceBridge.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <utility>

#include "engine/platform/Debug.h"
#include "engine/platform/MessageBridge.h"

namespace native {

namespace {

// A file that is missing or cannot be read gives an empty string, which callers take as the sign
// to try their next source.
std::string FirstLine(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    return line;
}

std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}

std::string MachineTimeZone() {
    std::string tz = Env("TZ");
    // POSIX lets TZ start with a colon: ":Europe/Berlin" becomes "Europe/Berlin".
    if (!tz.empty() && tz.front() == ':')
        tz.erase(0, 1);
    if (!tz.empty())
        return tz;
    tz = FirstLine("/etc/timezone");
    if (!tz.empty())
        return tz;
    std::error_code ec;
    // The error_code form keeps a missing path or a plain file from throwing; either one ends in
    // "UTC".
    const std::filesystem::path link = std::filesystem::read_symlink("/etc/localtime", ec);
    if (!ec) {
        const std::string text = link.string();
        // "zoneinfo/" is 9 characters long, so "/usr/share/zoneinfo/Europe/Berlin" leaves
        // "Europe/Berlin".
        const auto at = text.find("zoneinfo/");
        if (at != std::string::npos)
            return text.substr(at + 9);
    }
    return "UTC";
}

}  // namespace

void ApplyLocale(std::string_view localeName, DeviceFacts& facts) {
    std::string_view name = localeName.substr(0, localeName.find_first_of(".@"));
    if (name.empty() || name == "C" || name == "POSIX") {
        name = "en_US";
    }
    const auto sep = name.find_first_of("_-");
    facts.language = std::string(name.substr(0, sep));
    facts.country =
        sep == std::string_view::npos ? std::string() : std::string(name.substr(sep + 1));
    // Rebuilt with an underscore whatever the separator was: "pt-BR" gives "pt_BR", while "en"
    // stays "en".
    facts.locale = facts.country.empty() ? facts.language : facts.language + "_" + facts.country;
}

DeviceFacts MachineFacts() {
    DeviceFacts facts;
    facts.brand = FirstLine("/sys/devices/virtual/dmi/id/sys_vendor");
    facts.model = FirstLine("/sys/devices/virtual/dmi/id/product_name");
    if (facts.brand.empty())
        facts.brand = "PC";
    if (facts.model.empty())
        facts.model = "PC";
    std::string locale;
    // The order is the POSIX precedence and the first non-empty value wins. With none set,
    // ApplyLocale gets an empty name and falls back to "en_US".
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        locale = Env(name);
        if (!locale.empty())
            break;
    }
    ApplyLocale(locale, facts);
    facts.timezone = MachineTimeZone();
    return facts;
}

std::string CleanField(std::string_view field) {
    std::string out;
    out.reserve(std::min(field.size(), cfg_MaxFieldLength));
    for (char c : field) {
        // Where char is signed, UTF-8 bytes from 0x80 up would be negative and be dropped as
        // control characters.
        const auto u = static_cast<unsigned char>(c);
        if (c == '$' || u < 0x20 || u == 0x7f)
            continue;
        out.push_back(c);
    }
    if (out.size() > cfg_MaxFieldLength) {
        // If a three-byte character starts at byte 63, out[64] is a continuation byte and the cut
        // moves back to 63.
        std::size_t cut = cfg_MaxFieldLength;
        // Step back over continuation bytes so a multi-byte character is not split.
        while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xC0) == 0x80)
            --cut;
        out.resize(cut);
    }
    return out;
}

std::string AndroidDeviceText(const DeviceFacts& facts) {
    return CleanField(facts.brand) + "$" + CleanField(facts.language) + "$" +
           CleanField(facts.model) + "$$" + CleanField(facts.timezone) + "$" +
           CleanField(facts.locale) + "$" + CleanField(facts.country);
}

// A root that cannot be opened gives an empty range and so false; a device folder that cannot be
// opened is passed over.
bool HasLightSensor(const std::filesystem::path& iioRoot) {
    std::error_code ec;
    for (const auto& device : std::filesystem::directory_iterator(iioRoot, ec)) {
        std::error_code inner;
        for (const auto& channel : std::filesystem::directory_iterator(device.path(), inner)) {
            if (channel.path().filename().string().starts_with("in_illuminance"))
                return true;
        }
    }
    return false;
}

AndroidBridge::AndroidBridge(std::string receiverObject, DeviceFacts facts)
    : receiver_(std::move(receiverObject)), facts_(std::move(facts)) {}

bool AndroidBridge::getDeviceInfo() const {
    return engine::MessageBridge::Send(receiver_, cfg_AnswerMethod, AndroidDeviceText(facts_));
}

bool AndroidBridge::showToast(const std::string& content) const {
    engine::Debug::Log("[toast] " + content);
    return true;
}

}  // namespace native
