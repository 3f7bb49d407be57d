#include "sdk/cloud/CloudAuth.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/JsonText.h"
#include "engine/platform/Debug.h"
#include "engine/platform/WebRequest.h"
#include "engine/platform/WriteQueue.h"
#include "engine/routine/RoutineScheduler.h"
#include "sdk/cloud/CloudOptions.h"
#include "sdk/cloud/MainThread.h"
#include "sdk/net/ServiceAddress.h"

namespace cloud {

namespace {

constexpr std::size_t kMaxUserIdBytes = 128;

struct AuthState {
    bool loaded = false;
    std::optional<CloudUser> user;
};

AuthState& State() {
    static AuthState state;
    return state;
}

std::filesystem::path UserFile() {
    return DataFolder() / "auth.json";
}

// Accepts 1 to 128 bytes, each from 0x21 to 0x7e, which is printable ASCII without the space.
// "user-42" passes, while "user 42", an empty id and a UTF-8 accented letter do not. Both the
// file's id and the service's id must pass here before they become the user.
bool PlainId(const std::string& id) {
    if (id.empty() || id.size() > kMaxUserIdBytes)
        return false;
    for (unsigned char c : id) {
        if (c < 0x21 || c > 0x7e)
            return false;
    }
    return true;
}

void Load() {
    AuthState& s = State();
    if (s.loaded)
        return;
    // Set before the file is tried, so a missing or unusable file means no user and is not read
    // again until ReloadForTests clears the flag.
    s.loaded = true;
    engine::WriteQueue::Flush();  // a write of the file still queued is read back, not missed
    std::ifstream in(UserFile());
    if (!in)
        return;
    const nlohmann::json j = engine::ParseJson(in);
    if (j.is_object() && j.contains("userId") && j["userId"].is_string() &&
        PlainId(j["userId"].get<std::string>()))
        s.user = CloudUser{j["userId"].get<std::string>()};
}

// The signed-in user is kept in memory at once; the file follows on the write queue.
void Save() {
    std::optional<std::string> userId;
    if (State().user)
        userId = State().user->UserId;
    // The path and the id are captured by value now. The queued job therefore writes the state as
    // it was at this call and does not touch State() from the queue.
    engine::WriteQueue::Post([file = UserFile(), userId = std::move(userId)] {
        std::error_code ec;
        if (!userId) {
            std::filesystem::remove(file, ec);
            return;
        }
        // The id goes to a side file that is then renamed over auth.json, so a process stopped
        // during the write leaves the earlier file as it was. The inner scope closes the stream
        // before the rename.
        const std::filesystem::path temp = file.string() + ".tmp";
        {
            std::ofstream out(temp, std::ios::trunc);
            out << nlohmann::json{{"userId", *userId}}.dump() << '\n';
        }
        std::filesystem::rename(temp, file, ec);
        if (ec)
            engine::Debug::LogError("[CloudAuth] cannot keep the signed-in user in " +
                                    file.string() + ": " + ec.message());
    });
}

// A result without a user leaves the earlier user signed in, because memory and file change only
// on success. The state is updated before the continuation runs, so CurrentUser called from it
// already gives the new user.
void Finish(std::function<void(const SignInResult&)> continuation, SignInResult result) {
    if (result.user) {
        State().user = result.user;
        Save();
    }
    if (continuation)
        continuation(result);
}

engine::Routine SignIn(std::string url, std::string body,
                       std::function<void(const SignInResult&)> continuation) {
    auto request = engine::WebRequest::Post(std::move(url), std::move(body), "application/json");
    request->SetTimeout(CloudAuth::cfg_TimeoutSeconds);
    request->SetMaxBodyBytes(CloudAuth::cfg_MaxAnswerBytes);
    co_await request->SendWebRequest();
    SignInResult result;
    if (request->result() != engine::WebRequest::Result::Success) {
        result.IsFaulted = true;
        result.error =
            "sign-in failed (" + std::to_string(request->responseCode()) + "): " + request->error();
    } else {
        const nlohmann::json j = engine::ParseJson(request->text());
        const auto id = j.is_object() ? j.find("userId") : j.end();
        if (!j.is_object() || id == j.end() || !id->is_string() ||
            !PlainId(id->get<std::string>())) {
            result.IsFaulted = true;
            result.error = "the sign-in answer has no user id";
        } else {
            result.user = CloudUser{id->get<std::string>()};
        }
    }
    Finish(std::move(continuation), std::move(result));
}

}  // namespace

std::optional<CloudUser> CloudAuth::CurrentUser() {
    Load();
    return State().user;
}

void CloudAuth::SignInWithCustomTokenAsync(const std::string& token,
                                           std::function<void(const SignInResult&)> continuation) {
    Load();
    main_thread::Bind();
    const std::string& base = Options().cloudUrl;
    engine::Engine* e = engine::Engine::Current();
    std::string refusal;
    if (base.empty())
        refusal = "no sign-in service is set";
    else if (!net::IsAllowedServiceUrl(base))
        refusal = "the sign-in service address is neither https nor loopback http";
    else if (e == nullptr)
        refusal = "no engine runs";
    if (!refusal.empty()) {
        SignInResult result;
        result.IsFaulted = true;
        result.error = refusal;
        // A refusal is posted rather than reported here, so the continuation does not run inside
        // the caller's own call.
        main_thread::Post(
            [continuation = std::move(continuation), result] { Finish(continuation, result); });
        return;
    }
    const std::string url = base.ends_with('/') ? base + "signin" : base + "/signin";
    // The replace handler turns invalid UTF-8 in the token into replacement characters, where the
    // default dump would throw.
    e->routines().Start(SignIn(url,
                               nlohmann::json{{"token", token}}.dump(
                                   -1, ' ', false, nlohmann::json::error_handler_t::replace),
                               std::move(continuation)),
                        nullptr);
}

void CloudAuth::SignOut() {
    Load();
    State().user.reset();
    Save();
}

void CloudAuth::ReloadForTests() {
    State() = AuthState{};
}

}  // namespace cloud
