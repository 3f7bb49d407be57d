#pragma once
// What the roles share: the options, the SQLite database (the request log and whatever a role
// keeps), the fault table, the remote-configuration document and the stop signal.

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "devserver/Database.h"
#include "devserver/Faults.h"

namespace devserver {

// The bucket of the game's files on the file storage this server plays.
inline constexpr const char* kStorageBucket = "tintora-levels.appspot.com";

struct ServerOptions {
    int port = 0;                  // 0: any free port
    std::filesystem::path data;    // SQLite and remote-config.json; empty: in memory only
    std::filesystem::path levels;  // the published level set; empty: nothing to serve
    std::size_t logLimit = 1000;   // the request log keeps the newest N entries
    std::size_t maxBodyBytes = 4 * 1024 * 1024;  // a longer request body is answered 413
    std::size_t maxConnections = 2048;           // connections waiting for their request, at most
    std::size_t workers = 32;                    // threads answering requests
    std::FILE* accessLog = nullptr;              // one line per request; none when null
};

// The request's headers as the client sent them (the server takes "Accept-Encoding" out of a
// request while it is served, to compress the answer itself once it has been logged).
httplib::Headers ClientHeaders(const httplib::Request& req);

class ServerState {
  public:
    explicit ServerState(ServerOptions options);

    const ServerOptions& Options() const { return options_; }
    Database& Db() { return db_; }
    FaultTable& Faults() { return faults_; }

    // "http://127.0.0.1:PORT/" once the server is bound.
    const std::string& BaseUrl() const { return baseUrl_; }
    void SetBaseUrl(std::string url) { baseUrl_ = std::move(url); }

    // The remote-configuration document: member = key, value = the value's text.
    nlohmann::json RemoteConfig() const;
    // Merges values: a string is kept as it is, null removes the key, anything else is kept
    // as its JSON text. Saved to <data>/remote-config.json. Returns false (with the reason)
    // when values is not an object.
    bool SetRemoteConfig(const nlohmann::json& values, std::string& error);

    // The request log (admin requests are not logged), every secret redacted, bytes that
    // are not text escaped; the newest Options().logLimit entries are kept.
    void LogRequest(const httplib::Request& req, const httplib::Response& res,
                    const std::optional<Fault>& fault);
    nlohmann::json Requests();

    // Back to the start: no faults, an empty log, the remote configuration as it was read at
    // start, and every role's own reset.
    void Reset();
    void OnReset(std::function<void()> hook);

    // Stopping: wakes every request that waits (delay, hang).
    void BeginStop();
    bool Stopping() const;
    // Waits up to `duration`, or until the server stops, or until pred() turns false.
    // Returns true when it ended because the server stops.
    bool Wait(std::chrono::milliseconds duration, const std::function<bool()>& pred = {});

  private:
    void SaveRemoteConfig();

    ServerOptions options_;
    Database db_;
    FaultTable faults_;
    std::string baseUrl_;

    mutable std::mutex mutex_;
    nlohmann::json remoteConfig_ = nlohmann::json::object();
    nlohmann::json startRemoteConfig_ = nlohmann::json::object();
    std::vector<std::function<void()>> resetHooks_;
    bool stopping_ = false;
    std::condition_variable wake_;
};

}  // namespace devserver
