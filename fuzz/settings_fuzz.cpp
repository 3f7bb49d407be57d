// libFuzzer target for the settings-file reader: any text either reads as settings (with
// warnings for what it refused) or is refused with a reason, never throwing; every address
// the settings then hold passes the address rule (the remote-configuration source may be a
// local file instead). Anything else is a finding.

#include <cstddef>
#include <cstdint>
#include <string>

#include "sdk/net/ServiceAddress.h"
#include "services/ServiceSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const ServiceSettingsRead read = ServiceSettings::Parse(text);
    if (!read.settings) {
        if (read.error.empty()) {
            __builtin_trap();  // a refused file must say why
        }
        return 0;
    }
    const ServiceSettings& s = *read.settings;
    for (const std::string* url :
         {&s.backendUrl, &s.cloudUrl, &s.storagePrefix, &s.cdnMain, &s.cdnFallback}) {
        if (!url->empty() && !net::IsAllowedServiceUrl(*url)) {
            __builtin_trap();
        }
    }
    if (s.remoteConfigUrl.find("://") != std::string::npos &&
        !net::IsAllowedServiceUrl(s.remoteConfigUrl)) {
        __builtin_trap();
    }
    return 0;
}
