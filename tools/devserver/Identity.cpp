/*
 * Issues and checks signed sign-in tokens that carry their own claims, so no table of issued
 * tokens is kept. The constructor loads the secret once; Sign uses it both to issue a token and to
 * recompute the signature when one comes back. Changing the secret makes the tokens signed with
 * the old one fail.
 */
#include "devserver/Identity.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/core/JsonText.h"

namespace devserver {

namespace {

constexpr char kBase64Url[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

// Writes no '=' padding. The byte "M" (0x4D) gives 010011, which is 'T', and its last two bits are
// filled up with zeros to 010000, which is 'Q': "TQ". Old bits shifted out of the top of buffer
// have already been written.
std::string Base64Url(const std::string& bytes) {
    std::string out;
    std::uint32_t buffer = 0;
    int bits = 0;
    for (unsigned char c : bytes) {
        buffer = (buffer << 8) | c;
        bits += 8;
        while (bits >= 6) {
            bits -= 6;
            out.push_back(kBase64Url[(buffer >> bits) & 0x3F]);
        }
    }
    if (bits > 0)
        out.push_back(kBase64Url[(buffer << (6 - bits)) & 0x3F]);
    return out;
}

std::optional<std::string> FromBase64Url(const std::string& text) {
    std::string out;
    std::uint32_t buffer = 0;
    int bits = 0;
    for (char c : text) {
        // The length 64 leaves the array's closing zero byte out of the search, so a zero byte in
        // the text is refused. So are '=' and '.'.
        const char* at = std::char_traits<char>::find(kBase64Url, 64, c);
        if (at == nullptr)
            return std::nullopt;
        buffer = (buffer << 6) | static_cast<std::uint32_t>(at - kBase64Url);
        bits += 6;
        // For "TQ" 12 bits have come in: the upper 8 give back "M" and the 4 filler bits are left
        // unused.
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<char>((buffer >> bits) & 0xFF));
        }
    }
    return out;
}

// Tries the environment, then the database or the file; an empty variable counts as unset.
std::string LoadSecret(ServerState& state) {
    if (const char* env = std::getenv(kIdentitySecretEnv); env != nullptr && *env != '\0')
        return env;
    const std::filesystem::path& data = state.Options().data;
    if (data.empty()) {
        // In memory: one secret per server, kept in its database so every role shares it.
        Database& db = state.Db();
        db.Execute("CREATE TABLE IF NOT EXISTS identity_secret (value TEXT NOT NULL)");
        // Inserts only into an empty table, so the first caller's secret stays and later ones read
        // that same row back.
        db.Execute(
            "INSERT INTO identity_secret (value) SELECT ? WHERE NOT EXISTS "
            "(SELECT 1 FROM identity_secret)",
            {Identity::RandomHex(32)});
        return db.Query("SELECT value FROM identity_secret LIMIT 1").at(0).at(0);
    }
    const std::filesystem::path file = data / "hmac-secret";
    {
        // A missing file or an empty first line falls through to making a new secret.
        std::ifstream in(file);
        std::string secret;
        if (std::getline(in, secret) && !secret.empty())
            return secret;
    }
    std::string secret = Identity::RandomHex(32);
    std::ofstream out(file, std::ios::trunc);
    out << secret << '\n';
    std::filesystem::permissions(
        file, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    return secret;
}

}  // namespace

Identity::Identity(ServerState& state) : secret_(LoadSecret(state)) {}

std::string Identity::RandomHex(std::size_t bytes) {
    std::string raw(bytes, '\0');
    // RAND_bytes reports success with 1 only; throwing keeps the zero-filled buffer from being
    // used as a secret.
    if (RAND_bytes(reinterpret_cast<unsigned char*>(raw.data()), static_cast<int>(bytes)) != 1)
        throw std::runtime_error("no random bytes");
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : raw) {
        out.push_back(kHex[c >> 4]);
        out.push_back(kHex[c & 15]);
    }
    return out;
}

std::int64_t Identity::Now() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::string Identity::Sign(const std::string& payload) const {
    unsigned char mac[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    HMAC(EVP_sha256(), secret_.data(), static_cast<int>(secret_.size()),
         reinterpret_cast<const unsigned char*>(payload.data()), payload.size(), mac, &length);
    return std::string(reinterpret_cast<const char*>(mac), length);
}

std::string Identity::IssueCustomToken(const std::string& uid) const {
    const std::int64_t now = Now();
    const std::string payload =
        nlohmann::json{{"uid", uid}, {"iat", now}, {"exp", now + kCustomTokenSeconds}}.dump();
    return Base64Url(payload) + "." + Base64Url(Sign(payload));
}

std::optional<std::string> Identity::VerifyCustomToken(const std::string& token,
                                                       std::string& reason) const {
    // Set up front so that each early return below carries it; only expiry and success change it.
    reason = "INVALID_CUSTOM_TOKEN";
    const auto dot = token.find('.');
    if (dot == std::string::npos || token.size() > 4096)
        return std::nullopt;
    const auto payload = FromBase64Url(token.substr(0, dot));
    const auto mac = FromBase64Url(token.substr(dot + 1));
    if (!payload || !mac)
        return std::nullopt;
    // The signature covers the decoded JSON text, not its base64 form, and is checked before the
    // claims are parsed.
    const std::string expected = Sign(*payload);
    // CRYPTO_memcmp reads the same number of bytes from both sides, so the sizes have to match
    // first. Its running time does not depend on where the bytes differ.
    if (mac->size() != expected.size() ||
        CRYPTO_memcmp(mac->data(), expected.data(), expected.size()) != 0)
        return std::nullopt;
    const nlohmann::json claims = engine::ParseJson(*payload);
    if (!claims.is_object() || !claims.contains("uid") || !claims["uid"].is_string() ||
        !claims.contains("exp") || !claims["exp"].is_number_integer())
        return std::nullopt;
    // The expiry second itself is already too late: a token issued at 1000 has exp 4600, passes at
    // 4599 and is refused at 4600.
    if (claims["exp"].get<std::int64_t>() <= Now()) {
        reason = "TOKEN_EXPIRED";
        return std::nullopt;
    }
    reason.clear();
    return claims["uid"].get<std::string>();
}

}  // namespace devserver
