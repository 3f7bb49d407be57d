#pragma once
// The account answer of registration, provider sign-in and renewals.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

namespace ZorviFramework::Ovra {

struct TokenResponse {
    std::string uid;
    std::string token;
    bool newUser = false;
    std::int64_t uidInt = 0;
    std::string firebaseToken;
    std::int64_t createdAtTimestamp = 0;

    // Throws AnswerError.
    static TokenResponse FromJson(const nlohmann::json& obj);
};

}  // namespace ZorviFramework::Ovra
