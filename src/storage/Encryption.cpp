/*
 * Signs a JSON object: its member values, a secret from the storage settings and a time stamp are
 * sorted, joined and hashed with SHA-1. The overload without a time passes the current one to the
 * other, which returns the stamp beside the digest because recomputing the digest needs it.
 */
#include "storage/Encryption.h"

#include <openssl/evp.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <nlohmann/json.hpp>

#include "diagnostics/GameLog.h"
#include "engine/core/JsonText.h"
#include "engine/core/Utf8.h"
#include "storage/StorageSettings.h"

namespace {

// UTF-16 code units of UTF-8 text (each bad byte counts as U+FFFD), for ordinal ordering.
std::u16string ToUtf16(std::string_view text) {
    return engine::Utf8ToUtf16(text);
}

}  // namespace

std::string Encryption::Sha1(std::string_view str) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(str.data(), str.size(), digest, &length, EVP_sha1(), nullptr);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(length * 2);
    for (unsigned int i = 0; i < length; ++i) {
        // High half first, so byte 0xA3 becomes "a3"; the 20-byte digest gives 40 lowercase
        // characters.
        hex.push_back(kHex[digest[i] >> 4]);
        hex.push_back(kHex[digest[i] & 0x0F]);
    }
    return hex;
}

std::vector<std::string> Encryption::getEncryptionResults(std::string_view data) {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const double seconds = std::chrono::duration<double>(now).count();
    // Rounds to the nearest second, so 10.6 becomes 11.
    return getEncryptionResults(data, static_cast<std::int64_t>(std::llround(seconds)));
}

std::vector<std::string> Encryption::getEncryptionResults(std::string_view data,
                                                          std::int64_t timeStamp) {
    const auto json = engine::ParseJson<nlohmann::ordered_json>(data);
    if (!json.is_object()) {
        ZorviFramework::GameLog::LogError("【Encryption】",
                                          std::string("the data to sign is not a JSON object"));
        // Callers must check for an empty result before reading the stamp or digest.
        return {};
    }
    const std::string stamp = std::to_string(timeStamp);
    std::vector<std::string> parts;
    for (const auto& member : json.items()) {
        const auto& value = member.value();
        // Member names are not signed; strings go in without quotes, so {"b":"x","a":5} adds "x"
        // and "5".
        parts.push_back(value.is_string() ? value.get<std::string>() : value.dump());
    }
    parts.push_back(StorageSettings::Instance().signingSecret);
    parts.push_back(stamp);
    // UTF-16 order differs from byte order: U+1F600 (first unit D83D) sorts before U+FF01 here,
    // but after it as UTF-8.
    std::stable_sort(parts.begin(), parts.end(), [](const std::string& a, const std::string& b) {
        return ToUtf16(a) < ToUtf16(b);
    });
    std::string joined;
    for (const std::string& p : parts) {
        joined += p;
    }
    return {stamp, Sha1(joined)};
}
