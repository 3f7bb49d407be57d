#pragma once
// The cloud service's sign-in with a custom token issued by the maker's backend. The token
// goes to the sign-in service (CloudOptions::cloudUrl + "signin"), which checks its signature
// and answers the cloud user id. The signed-in user is kept in <data>/cloud/auth.json, so it
// is still signed in at the next launch. Continuations run on the main thread. The token is
// never written anywhere.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

namespace cloud {

struct CloudUser {
    std::string UserId;
};

struct SignInResult {
    bool IsCanceled = false;
    bool IsFaulted = false;
    std::string error;  // when faulted
    std::optional<CloudUser> user;
};

class CloudAuth {
  public:
    // The signed-in user (read from the data folder on first use), or none.
    static std::optional<CloudUser> CurrentUser();
    static void SignInWithCustomTokenAsync(const std::string& token,
                                           std::function<void(const SignInResult&)> continuation);
    static void SignOut();
    // Forgets what was read from the data folder (tests that change it).
    static void ReloadForTests();

    static constexpr int cfg_TimeoutSeconds = 10;
    // The largest sign-in answer taken (bytes); a longer one fails while it arrives.
    static constexpr std::size_t cfg_MaxAnswerBytes = 64 * 1024;
};

}  // namespace cloud
