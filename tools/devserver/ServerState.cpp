/*
 * Keeps the state that requests share and guards it for use from several threads. The remote
 * configuration, reset hooks and stop flag sit behind one mutex, while the request log lives in
 * the database and is redacted before it is stored. Configuration changes are merged in memory
 * under the lock and then saved to disk after it is released. The mutex is not recursive, so code
 * that holds it must not call a method that takes it. Waiting requests sleep on a condition
 * variable that BeginStop signals.
 */
#include "devserver/ServerState.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include "devserver/Redact.h"
#include "engine/core/JsonText.h"

namespace devserver {

namespace fs = std::filesystem;

namespace {

constexpr size_t kLoggedBodyLimit = 64 * 1024;

// Creates the data folder as a side effect, because SQLite creates a missing database file but not
// its parent folders.
std::string DatabasePath(const ServerOptions& options) {
    if (options.data.empty()) {
        return ":memory:";
    }
    fs::create_directories(options.data);
    return (options.data / "devserver.sqlite").string();
}

// A body as the log keeps it: its first 64 KiB, redacted. Cutting first keeps the log cheap
// for large answers; a token cut in two is still caught by its name.
std::string LoggedBody(const std::string& body) {
    if (body.size() <= kLoggedBodyLimit) {
        return RedactBody(body);
    }
    // A cut document would no longer parse as JSON, so it goes straight to the text rules.
    return RedactText(std::string_view(body).substr(0, kLoggedBodyLimit)) + "…";
}

}  // namespace

// db_ is built from options_, not from the moved-from parameter. This relies on options_ being
// declared before db_, since members are initialised in declaration order.
ServerState::ServerState(ServerOptions options)
    : options_(std::move(options)), db_(DatabasePath(options_)) {
    db_.Execute(
        "CREATE TABLE IF NOT EXISTS requests (id INTEGER PRIMARY KEY, method TEXT, path TEXT, "
        "query TEXT, headers TEXT, body TEXT, status TEXT, response TEXT, fault TEXT)");
    // A log kept from an earlier run (or a larger limit) is cut to the ring at once.
    db_.Execute(
        "DELETE FROM requests WHERE id <= (SELECT MAX(id) FROM requests) - CAST(? AS INTEGER)",
        {std::to_string(options_.logLimit)});
    if (!options_.data.empty()) {
        std::ifstream in(options_.data / "remote-config.json");
        if (in) {
            std::stringstream text;
            text << in.rdbuf();
            auto doc = engine::ParseJson(text.str());
            if (doc.is_object()) {
                std::string error;
                // Loading through the merge turns values that are not strings into text, just as a
                // later change would. It also writes the file back in that form.
                SetRemoteConfig(doc, error);
            } else {
                std::fprintf(stderr, "devserver: %s is not a JSON object; ignored\n",
                             (options_.data / "remote-config.json").c_str());
            }
        }
    }
    // Taken after the file is merged, so Reset returns to the loaded values and not to an empty
    // document.
    startRemoteConfig_ = remoteConfig_;
}

nlohmann::json ServerState::RemoteConfig() const {
    std::lock_guard lock(mutex_);
    return remoteConfig_;
}

// Merges key by key and leaves keys that are not named alone. For {"a": 5, "b": null, "c": "x"},
// "a" becomes the string "5", "b" is removed and "c" becomes "x".
bool ServerState::SetRemoteConfig(const nlohmann::json& values, std::string& error) {
    if (!values.is_object()) {
        error = "remote configuration values are a JSON object";
        return false;
    }
    {
        // The lock must end with this block: SaveRemoteConfig reads through RemoteConfig, which
        // takes the same mutex and would deadlock.
        std::lock_guard lock(mutex_);
        for (const auto& [key, value] : values.items()) {
            if (value.is_null()) {
                remoteConfig_.erase(key);
            } else if (value.is_string()) {
                remoteConfig_[key] = value;
            } else {
                remoteConfig_[key] = value.dump();
            }
        }
    }
    SaveRemoteConfig();
    return true;
}

void ServerState::SaveRemoteConfig() {
    if (options_.data.empty()) {
        return;
    }
    const fs::path target = options_.data / "remote-config.json";
    // The new text goes to a file beside the target and is then renamed over it, so a reader of
    // the target does not meet a half-written document. The block below closes the stream before
    // the rename.
    const fs::path temporary = options_.data / "remote-config.json.tmp";
    {
        std::ofstream out(temporary, std::ios::trunc);
        out << RemoteConfig().dump(2) << '\n';
        if (!out) {
            std::fprintf(stderr, "devserver: cannot write %s\n", temporary.c_str());
            return;
        }
    }
    std::error_code ec;
    fs::rename(temporary, target, ec);
    if (ec) {
        std::fprintf(stderr, "devserver: cannot replace %s: %s\n", target.c_str(),
                     ec.message().c_str());
    }
}

void ServerState::LogRequest(const httplib::Request& req, const httplib::Response& res,
                             const std::optional<Fault>& fault) {
    nlohmann::json headers = nlohmann::json::object();
    for (const auto& [name, value] : ClientHeaders(req)) {
        // A secret header loses its whole value, while other values only lose the secrets found
        // inside their text. When a header name repeats, the last one read is kept.
        headers[EscapeBytes(name)] =
            IsSecretName(name) ? std::string(kRedacted) : EscapeBytes(RedactText(value));
    }
    const auto q = req.target.find('?');
    const std::string query = q == std::string::npos ? "" : req.target.substr(q + 1);
    const int64_t id = db_.Execute(
        "INSERT INTO requests (method, path, query, headers, body, status, response, fault) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
        {EscapeBytes(req.method), EscapeBytes(RedactText(req.path)), EscapeBytes(RedactText(query)),
         headers.dump(), LoggedBody(req.body), std::to_string(res.status), LoggedBody(res.body),
         fault ? ModeName(fault->mode) : ""});
    // A ring of the newest entries: what falls out of it is deleted at once.
    const auto limit = static_cast<int64_t>(options_.logLimit);
    // With a limit of 1000, the entry with id 1005 deletes ids up to 5 and leaves 6 to 1005.
    if (id > limit) {
        db_.Execute("DELETE FROM requests WHERE id <= CAST(? AS INTEGER)",
                    {std::to_string(id - limit)});
    }
}

nlohmann::json ServerState::Requests() {
    nlohmann::json list = nlohmann::json::array();
    for (const auto& row : db_.Query("SELECT id, method, path, query, headers, body, status, "
                                     "response, fault FROM requests ORDER BY id")) {
        // The columns come back as text, so the numbers are converted here. The headers are parsed
        // with exceptions off, so a bad row does not throw at that point.
        nlohmann::json entry{{"id", std::stoll(row[0])},
                             {"method", row[1]},
                             {"path", row[2]},
                             {"query", row[3]},
                             {"headers", nlohmann::json::parse(row[4], nullptr, false)},
                             {"body", row[5]},
                             {"status", std::stoi(row[6])},
                             {"response", row[7]}};
        // LogRequest stores an empty text when no fault applied; the member is then left out.
        if (!row[8].empty()) {
            entry["fault"] = row[8];
        }
        list.push_back(std::move(entry));
    }
    return list;
}

void ServerState::Reset() {
    faults_.Clear();
    db_.Execute("DELETE FROM requests");
    std::vector<std::function<void()>> hooks;
    {
        std::lock_guard lock(mutex_);
        remoteConfig_ = startRemoteConfig_;
        // The hooks are copied so that they can run after the lock is released. A hook may then
        // call methods of this class that take the mutex.
        hooks = resetHooks_;
    }
    SaveRemoteConfig();
    for (const auto& hook : hooks) {
        hook();
    }
}

void ServerState::OnReset(std::function<void()> hook) {
    std::lock_guard lock(mutex_);
    resetHooks_.push_back(std::move(hook));
}

void ServerState::BeginStop() {
    {
        std::lock_guard lock(mutex_);
        // Set under the mutex so that a waiter cannot check the flag, miss the notification and
        // then go to sleep.
        stopping_ = true;
    }
    wake_.notify_all();
}

bool ServerState::Stopping() const {
    std::lock_guard lock(mutex_);
    return stopping_;
}

// A 50 ms wait without a stop wakes after about 20, 40 and 50 ms, then returns false. False also
// means that pred ended the wait, so a caller that must tell the two apart has to check for
// itself.
bool ServerState::Wait(std::chrono::milliseconds duration, const std::function<bool()>& pred) {
    // The predicate is polled: fault clears come from another table.
    constexpr auto kPoll = std::chrono::milliseconds(20);
    const auto end = std::chrono::steady_clock::now() + duration;
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        const auto now = std::chrono::steady_clock::now();
        if (now >= end) {
            return false;
        }
        if (pred) {
            // pred runs unlocked so that it may use the state and does not hold up other threads.
            // A stop signalled meanwhile is noticed after the next sleep, at most one poll step
            // later.
            lock.unlock();
            const bool keepWaiting = pred();
            lock.lock();
            if (!keepWaiting) {
                return false;
            }
        }
        wake_.wait_until(lock, std::min(end, now + kPoll));
    }
    return true;
}

}  // namespace devserver
