#pragma once
// Remote configuration as the cloud SDK offers it: defaults registered by the game, values
// fetched from the source (CloudOptions::remoteConfigUrl: an http(s) address, or a local JSON
// file), kept with their fetch time in <data>/cloud/remote_config.json, and made current by
// activation. A fetch within the cache age uses the kept values without asking the source;
// activated values survive a restart. The source's document is one JSON object whose members
// are the keys and whose values are the texts the typed reads parse.
//
// Continuations run on the main thread, on a later frame.

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

namespace cloud {

enum class LastFetchStatus { Success, Failure, Pending };

struct TaskResult {
    bool IsCanceled = false;
    bool IsFaulted = false;
    std::string error;
};

class RemoteConfig {
  public:
    static RemoteConfig& DefaultInstance();

    // Adds defaults (a later call keeps the keys of earlier ones it does not name).
    void SetDefaultsAsync(const std::map<std::string, std::string>& defaults);
    void FetchAsync(std::chrono::seconds cacheExpiration,
                    std::function<void(const TaskResult&)> continuation);
    LastFetchStatus lastFetchStatus() const { return lastFetchStatus_; }
    // Makes the fetched values current.
    void ActivateAsync(std::function<void(const TaskResult&)> continuation);

    // The current text of a key: activated, else the default; none when neither has it.
    std::optional<std::string> GetValue(const std::string& key);

    // "defaults", "fetched" (fetched, not activated) or "activated".
    std::string StateName();

    // Largest document taken from the source (bytes).
    static constexpr std::size_t cfg_MaxDocumentBytes = 1 << 20;
    static constexpr int cfg_TimeoutSeconds = 10;

    // Forgets the defaults and every value; reads the data folder again only when asked
    // (tests).
    void ResetForTests(bool readDataFolder = false);
    // Sets an activated value directly, as a completed fetch and activation would (tests).
    void SetActivatedForTests(const std::string& key, const std::string& value);
    // Forgets the activated and fetched values, keeps the defaults (tests).
    void ClearValuesForTests();

  private:
    struct Kept {
        std::map<std::string, std::string> fetched;
        std::int64_t fetchTime = 0;  // Unix seconds; 0 = never
        bool hasFetched = false;
        std::map<std::string, std::string> activated;
        bool hasActivated = false;
        bool pendingActivation = false;  // fetched values not yet activated
    };
    void Load();
    // Keeps the values in memory and queues the file's write (WriteQueue).
    void Save();
    void FinishFetch(std::optional<std::map<std::string, std::string>> values, std::string error,
                     std::function<void(const TaskResult&)> continuation);

    bool loaded_ = false;
    Kept kept_;
    std::map<std::string, std::string> defaults_;
    LastFetchStatus lastFetchStatus_ = LastFetchStatus::Pending;
};

// Reads a remote-configuration document; none (with the reason) when it is not one.
std::optional<std::map<std::string, std::string>> ParseRemoteDocument(const std::string& text,
                                                                      std::string& error);

}  // namespace cloud
