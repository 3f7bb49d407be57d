// The reading of a "cdn_config" text, apart from the remote configuration it comes from (the
// fuzz target reads texts with this file alone).
#include <nlohmann/json.hpp>

#include <cstdint>

#include "engine/core/JsonText.h"
#include "levelstore/CdnConfig.h"

// Fills a local configuration and returns it only at the end, so a bad value yields no half-read
// result. Missing or null keys keep the field defaults and unknown keys are ignored: "{}" is
// accepted with timeout 0, which TimeoutSeconds turns into 90.
std::optional<CdnConfig> CdnConfig::Parse(std::string_view text, std::string* error) {
    auto fail = [error](const std::string& why) -> std::optional<CdnConfig> {
        if (error != nullptr) {
            *error = why;
        }
        return std::nullopt;
    };
    nlohmann::json json = engine::ParseJson(text);
    if (json.is_discarded()) {
        return fail("not valid JSON");
    }
    if (!json.is_object()) {
        return fail("not a JSON object");
    }
    CdnConfig config;
    if (auto it = json.find("replace"); it != json.end() && !it->is_null()) {
        if (!it->is_array()) {
            return fail("\"replace\" is not an array");
        }
        // One entry of another type refuses the whole text; an empty string is accepted here and
        // skipped later by CDNLoader::GetUrl.
        for (const nlohmann::json& entry : *it) {
            if (!entry.is_string()) {
                return fail("\"replace\" holds a value that is not a string");
            }
            config.replace.push_back(entry.get<std::string>());
        }
    }
    for (auto [name, field] : {std::pair{"main", &config.main}, {"fallback", &config.fallback}}) {
        if (auto it = json.find(name); it != json.end() && !it->is_null()) {
            if (!it->is_string()) {
                return fail(std::string("\"") + name + "\" is not a string");
            }
            *field = it->get<std::string>();
        }
    }
    for (auto [name, field] : {std::pair{"retry", &config.retry}, {"timeout", &config.timeout}}) {
        if (auto it = json.find(name); it != json.end() && !it->is_null()) {
            // The range is tested on the 64-bit value before it is narrowed to int, so 3000000000
            // is refused instead of wrapping. A number written as 90.0 is a float to the parser
            // and is refused too.
            if (!it->is_number_integer() || it->get<int64_t>() < INT32_MIN ||
                it->get<int64_t>() > INT32_MAX) {
                return fail(std::string("\"") + name + "\" is not a 32-bit integer");
            }
            *field = it->get<int>();
        }
    }
    return config;
}
