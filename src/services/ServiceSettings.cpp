/*
 * Turns the text of a settings file into a ServiceSettings value plus a list of warnings. Read
 * fetches the text and hands it to Parse, which starts from the build settings and overwrites a
 * field when the member for it passes its check. Text that cannot be parsed, nests too deep or is
 * not an object gives an error and no settings, while a bad member costs a warning and leaves its
 * field alone. The address members share one table and one check, so they differ just in the field
 * they fill and in whether a local file is accepted.
 */
#include "services/ServiceSettings.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <sstream>

#include "engine/core/CaseInsensitive.h"
#include "engine/core/JsonText.h"
#include "sdk/net/ServiceAddress.h"
#include "services/remoteconfig/RemoteConfigSettings.h"

namespace {

using engine::Lower;

// The host of an address, for a warning that must not show the rest of it.
std::string HostOf(const std::string& url, size_t schemeEnd) {
    const size_t start = schemeEnd + 3;
    // With no path, query or fragment the search gives npos, which min turns into the end of the
    // text.
    const size_t end = std::min(url.find_first_of("/?#", start), url.size());
    std::string authority = url.substr(start, end - start);
    // The last '@' is the one that counts, so a user part that itself contains '@' is dropped
    // whole.
    if (const size_t at = authority.rfind('@'); at != std::string::npos) {
        authority.erase(0, at + 1);
    }
    // A bracketed IPv6 host has colons of its own, so it is cut at ']' and not at the first colon:
    // "[::1]:8080" gives "[::1]".
    if (authority.starts_with("[")) {
        const size_t close = authority.find(']');
        return close == std::string::npos ? "" : Lower(authority.substr(0, close + 1));
    }
    return Lower(authority.substr(0, authority.find(':')));
}

struct AddressMember {
    const char* name;
    std::string ServiceSettings::*field;
    bool mayBeFile;  // a value that is not an address is a local file
};

// Parse looks rows up by name, so their order is free. An address member without a row here is
// reported as unknown.
constexpr std::array<AddressMember, 6> kAddresses{{
    {"backend_url", &ServiceSettings::backendUrl, false},
    {"remote_config_url", &ServiceSettings::remoteConfigUrl, true},
    {"cloud_url", &ServiceSettings::cloudUrl, false},
    {"storage_prefix", &ServiceSettings::storagePrefix, false},
    {"cdn_main", &ServiceSettings::cdnMain, false},
    {"cdn_fallback", &ServiceSettings::cdnFallback, false},
}};

}  // namespace

// remoteConfigUrl and cloudUrl are not set here and stay empty until a file supplies them.
ServiceSettings::ServiceSettings()
    : backendUrl(RemoteConfigSettings::BackendUrl),
      storagePrefix(RemoteConfigSettings::StoragePrefix),
      cdnMain(RemoteConfigSettings::CdnMain),
      cdnFallback(RemoteConfigSettings::CdnFallback) {}

bool ServiceSettings::IsAllowedAddress(const std::string& url) {
    return net::IsAllowedServiceUrl(url);
}

ServiceSettingsRead ServiceSettings::Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return {std::nullopt, "cannot read the settings file " + path, {}};
    }
    std::stringstream text;
    text << in.rdbuf();
    ServiceSettingsRead result = Parse(text.str());
    if (result.settings) {
        result.settings->file = path;
    } else {
        // Parse knows nothing of the path, so it is put before the error here.
        result.error = path + ": " + result.error;
    }
    return result;
}

ServiceSettingsRead ServiceSettings::Parse(const std::string& text) {
    ServiceSettingsRead result;
    nlohmann::json doc;
    // Runs before the parser, so that text nested too deep is never built into a document.
    if (!engine::JsonDepthWithin(text)) {
        result.error =
            "not valid JSON (it nests deeper than " + std::to_string(engine::kJsonMaxDepth) + ")";
        return result;
    }
    try {
        doc = nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        result.error = std::string("not valid JSON (") + e.what() + ")";
        return result;
    }
    // Text such as [] or 3 is valid JSON but has no named members to read.
    if (!doc.is_object()) {
        result.error = "the settings file must hold one JSON object";
        return result;
    }
    ServiceSettings settings;
    for (const auto& item : doc.items()) {
        const std::string& name = item.key();
        const nlohmann::json& value = item.value();
        const auto address = std::find_if(kAddresses.begin(), kAddresses.end(),
                                          [&](const AddressMember& m) { return name == m.name; });
        if (address != kAddresses.end()) {
            if (!value.is_string()) {
                result.warnings.push_back(name + " is not text; the build setting is used");
                continue;
            }
            const std::string url = value.get<std::string>();
            const bool isFile = address->mayBeFile && url.find("://") == std::string::npos;
            if (!isFile && !IsAllowedAddress(url)) {
                // The address is named by its scheme and host only: a query may hold a token.
                const size_t schemeEnd = url.find("://");
                const std::string shown =
                    schemeEnd == std::string::npos
                        ? std::string("(no scheme)")
                        : url.substr(0, schemeEnd) + "://" + HostOf(url, schemeEnd);
                result.warnings.push_back(name + " " + shown +
                                          " refused: only https, or http on a loopback host; "
                                          "the build setting is used");
                continue;
            }
            settings.*(address->field) = url;
        } else if (name == "cloud") {
            // For a value that is no object, status is just a placeholder; the next test rejects
            // that case before looking at it.
            const auto status = value.is_object() ? value.find("dependency_status") : value.end();
            if (!value.is_object() || (status != value.end() && !status->is_number_integer())) {
                // An empty object is accepted without a warning and leaves the status at 0.
                result.warnings.push_back(
                    "cloud must be {\"dependency_status\": N}; the service counts as available");
            } else if (status != value.end()) {
                settings.cloudDependencyStatus = status->get<int>();
            }
        } else if (name == "ads") {
            if (value.is_object()) {
                settings.ads = value;
            } else {
                result.warnings.push_back("ads must be a JSON object; the build setting is used");
            }
        } else {
            result.warnings.push_back("unknown member \"" + name + "\" ignored");
        }
    }
    result.settings = std::move(settings);
    return result;
}
