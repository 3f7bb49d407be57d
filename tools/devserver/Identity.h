#pragma once
// Accounts of the backend role and the custom sign-in tokens that the cloud role accepts.
//
// A custom token is  base64url(payload) "." base64url(HMAC-SHA256(secret, payload))  with the
// payload {"uid": backend uid, "iat": seconds, "exp": seconds}. The secret is a server setting:
// the environment variable TINTORA_DEVSERVER_HMAC_SECRET when set, else the file
// <data>/hmac-secret (made with a random secret on first start, so tokens outlive a restart),
// else (a server without a data folder) a random secret kept in its in-memory database.

#include <cstdint>
#include <optional>
#include <string>

#include "devserver/ServerState.h"

namespace devserver {

inline constexpr const char* kIdentitySecretEnv = "TINTORA_DEVSERVER_HMAC_SECRET";
inline constexpr std::int64_t kCustomTokenSeconds = 3600;

class Identity {
  public:
    explicit Identity(ServerState& state);

    // Random hex text of 2 * bytes digits from the system's random source.
    static std::string RandomHex(std::size_t bytes);
    static std::int64_t Now();

    // A token for the uid, valid for kCustomTokenSeconds.
    std::string IssueCustomToken(const std::string& uid) const;
    // The uid of a token whose signature is right and that has not expired; empty otherwise,
    // with the reason ("INVALID_CUSTOM_TOKEN", "TOKEN_EXPIRED").
    std::optional<std::string> VerifyCustomToken(const std::string& token,
                                                 std::string& reason) const;

  private:
    std::string Sign(const std::string& payload) const;
    std::string secret_;
};

}  // namespace devserver
