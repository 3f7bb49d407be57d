// libFuzzer target for the remote-configuration reader: any text either reads as a document
// of key and value texts or is refused with a reason; reading never throws. Anything else (a
// crash, an exception, a hang, a large allocation) is a finding.

#include <cstddef>
#include <cstdint>
#include <string>

#include "sdk/cloud/RemoteConfig.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto values = cloud::ParseRemoteDocument(text, error);
    if (!values && error.empty()) {
        __builtin_trap();  // a refused document must say why
    }
    if (values) {
        std::size_t bytes = 0;
        for (const auto& [key, value] : *values) {
            bytes += key.size() + value.size();
        }
        // What was read is no larger than the document could justify (a value's own text
        // of a number or nested value may be longer than it was written, but not wildly).
        if (bytes > 16 * text.size() + 64) {
            __builtin_trap();
        }
    }
    return 0;
}
