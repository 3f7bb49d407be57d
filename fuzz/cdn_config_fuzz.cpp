// libFuzzer target for the "cdn_config" reader and the address rule its hosts meet: any text
// either reads as a configuration or is refused with a reason, never throwing; every address
// it names is judged by the rule, and an address the rule allows has an origin; its log form
// shows no query and no control character. Anything else is a finding.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/WebAddress.h"
#include "levelstore/CdnConfig.h"

namespace {

void CheckAddress(std::string_view url) {
    if (engine::IsAllowedWebAddress(url) && !engine::ParseWebOrigin(url)) {
        __builtin_trap();
    }
    const std::string shown = engine::WebAddressForLog(url);
    for (char c : shown) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
            __builtin_trap();
        }
    }
    if (shown.find('#') != std::string::npos || shown.size() > 600) {
        __builtin_trap();
    }
    // The query never shows: the log form is no longer than what stands before it (give or
    // take the marks of a left-out user part or a cut).
    if (const auto q = url.find_first_of("?#"); q != std::string_view::npos) {
        if (shown.size() > q + 7) {
            __builtin_trap();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto config = CdnConfig::Parse(text, &error);
    if (!config) {
        if (error.empty()) {
            __builtin_trap();  // a refused configuration must say why
        }
    } else {
        CheckAddress(config->main);
        CheckAddress(config->fallback);
        for (const std::string& prefix : config->replace) {
            CheckAddress(prefix);
        }
        (void)config->TimeoutSeconds();
    }
    // The text itself as one address too: the rule must judge any bytes.
    CheckAddress(text);
    return 0;
}
