#include "sdk/cloud/RemoteConfig.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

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

std::filesystem::path KeptFile() {
    return DataFolder() / "remote_config.json";
}

// Wall-clock seconds, because the fetch time is saved and compared again in a later launch.
std::int64_t Now() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

nlohmann::json ToJson(const std::map<std::string, std::string>& values) {
    // Starting from an object makes an empty map save as {} rather than null.
    nlohmann::json j = nlohmann::json::object();
    for (const auto& [k, v] : values)
        j[k] = v;
    return j;
}

std::map<std::string, std::string> FromJson(const nlohmann::json& j) {
    std::map<std::string, std::string> out;
    if (!j.is_object())
        return out;
    for (const auto& [k, v] : j.items()) {
        // Entries that are not strings are skipped, and anything but an object gives an empty map.
        if (v.is_string())
            out[k] = v.get<std::string>();
    }
    return out;
}

}  // namespace

// Gives the document's top-level entries as texts, or nullopt with the reason in error. For
// example, {"a":"x","n":5,"b":true} gives x, 5 and true; a nested object becomes its compact JSON
// text. A document of exactly cfg_MaxDocumentBytes is still accepted.
std::optional<std::map<std::string, std::string>> ParseRemoteDocument(const std::string& text,
                                                                      std::string& error) {
    if (text.size() > RemoteConfig::cfg_MaxDocumentBytes) {
        error = "the document is larger than " +
                std::to_string(RemoteConfig::cfg_MaxDocumentBytes) + " bytes";
        return std::nullopt;
    }
    const nlohmann::json j = engine::ParseJson(text);
    if (!j.is_object()) {
        error = "the document is not a JSON object";
        return std::nullopt;
    }
    std::map<std::string, std::string> values;
    for (const auto& [key, value] : j.items()) {
        // Values are texts; any other JSON value stands for its own text.
        values[key] = value.is_string()
                          ? value.get<std::string>()
                          : value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    }
    return values;
}

RemoteConfig& RemoteConfig::DefaultInstance() {
    static RemoteConfig config;
    return config;
}

void RemoteConfig::Load() {
    if (loaded_)
        return;
    loaded_ = true;
    engine::WriteQueue::Flush();  // a write of the file still queued is read back, not missed
    std::ifstream in(KeptFile());
    if (!in)
        return;
    const nlohmann::json j = engine::ParseJson(in);
    if (!j.is_object())
        return;
    // The presence of the entry sets the flag, so an empty fetched set stays distinct from never
    // having fetched. Save keeps to this by writing the entry only when the flag is set.
    if (j.contains("fetched")) {
        kept_.fetched = FromJson(j["fetched"]);
        kept_.hasFetched = true;
    }
    if (j.contains("fetchTime") && j["fetchTime"].is_number_integer())
        kept_.fetchTime = j["fetchTime"].get<std::int64_t>();
    if (j.contains("activated")) {
        kept_.activated = FromJson(j["activated"]);
        kept_.hasActivated = true;
    }
    kept_.pendingActivation = j.value("pendingActivation", false);
}

void RemoteConfig::Save() {
    nlohmann::json j{{"fetchTime", kept_.fetchTime},
                     {"pendingActivation", kept_.pendingActivation}};
    if (kept_.hasFetched)
        j["fetched"] = ToJson(kept_.fetched);
    if (kept_.hasActivated)
        j["activated"] = ToJson(kept_.activated);
    // The JSON text is built here and captured by value, so the queued job does not read kept_
    // while the main thread may be changing it.
    engine::WriteQueue::Post(
        [file = KeptFile(),
         text = j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)] {
            // The text goes to a side file first. If a write error is seen, the job returns before
            // the rename and the earlier file stays in place.
            const std::filesystem::path temp = file.string() + ".tmp";
            {
                std::ofstream out(temp, std::ios::trunc | std::ios::binary);
                out << text;
                if (!out) {
                    engine::Debug::LogError("[RemoteConfig] cannot write " + temp.string());
                    return;
                }
            }
            std::error_code ec;
            std::filesystem::rename(temp, file, ec);
            if (ec)
                engine::Debug::LogError("[RemoteConfig] cannot replace " + file.string() + ": " +
                                        ec.message());
        });
}

// Adds to the defaults already set: a repeated key takes the new value and other keys stay.
void RemoteConfig::SetDefaultsAsync(const std::map<std::string, std::string>& defaults) {
    for (const auto& [k, v] : defaults)
        defaults_[k] = v;
}

std::optional<std::string> RemoteConfig::GetValue(const std::string& key) {
    Load();
    // A key missing from the activated set falls back to its default, and nullopt means neither
    // layer has it. Fetched values awaiting activation are not consulted.
    if (kept_.hasActivated) {
        if (auto it = kept_.activated.find(key); it != kept_.activated.end())
            return it->second;
    }
    if (auto it = defaults_.find(key); it != defaults_.end())
        return it->second;
    return std::nullopt;
}

std::string RemoteConfig::StateName() {
    Load();
    if (kept_.hasActivated && !kept_.pendingActivation)
        return "activated";
    // Newly fetched values waiting for activation are reported as "fetched" even when an older set
    // is activated and still being served.
    if (kept_.hasFetched && kept_.pendingActivation)
        return "fetched";
    return kept_.hasActivated ? "activated" : "defaults";
}

// Ends a fetch that needed a new document. On failure the kept values and their fetch time stay
// untouched, so earlier values remain usable and the failed attempt does not count as fresh.
void RemoteConfig::FinishFetch(std::optional<std::map<std::string, std::string>> values,
                               std::string error,
                               std::function<void(const TaskResult&)> continuation) {
    TaskResult result;
    if (values) {
        kept_.fetched = std::move(*values);
        kept_.hasFetched = true;
        kept_.fetchTime = Now();
        kept_.pendingActivation = true;
        Save();
    }
    // Moving the map out above leaves the optional engaged, so this test still tells success from
    // failure.
    if (!values) {
        result.IsFaulted = true;
        result.error = error;
        lastFetchStatus_ = LastFetchStatus::Failure;
    } else {
        lastFetchStatus_ = LastFetchStatus::Success;
    }
    if (continuation)
        continuation(result);
}

namespace {

engine::Routine FetchOverHttp(
    RemoteConfig* config, std::string url,
    std::function<void(std::optional<std::map<std::string, std::string>>, std::string)> done) {
    (void)config;
    auto request = engine::WebRequest::Get(std::move(url));
    request->SetTimeout(RemoteConfig::cfg_TimeoutSeconds);
    // A longer document is cut off while it arrives, not read whole first.
    request->SetMaxBodyBytes(RemoteConfig::cfg_MaxDocumentBytes);
    co_await request->SendWebRequest();
    if (request->result() != engine::WebRequest::Result::Success) {
        done(std::nullopt,
             "fetch failed (" + std::to_string(request->responseCode()) + "): " + request->error());
        co_return;
    }
    std::string error;
    auto values = ParseRemoteDocument(request->text(), error);
    done(std::move(values), error);
}

}  // namespace

void RemoteConfig::FetchAsync(std::chrono::seconds cacheExpiration,
                              std::function<void(const TaskResult&)> continuation) {
    Load();
    main_thread::Bind();
    lastFetchStatus_ = LastFetchStatus::Pending;
    auto done = [this, continuation](std::optional<std::map<std::string, std::string>> values,
                                     std::string error) {
        FinishFetch(std::move(values), std::move(error), continuation);
    };
    // With a fetch time of 1000, a clock at 1500 and an expiration of 600, the age is 500 and the
    // kept values serve. An expiration of 0 forces a new fetch, and so does a negative age after
    // the clock was set back.
    const std::int64_t age = Now() - kept_.fetchTime;
    if (kept_.hasFetched && kept_.fetchTime > 0 && age >= 0 && age < cacheExpiration.count()) {
        // Within the cache age: the kept values, no request.
        main_thread::Post([this, continuation] {
            lastFetchStatus_ = LastFetchStatus::Success;
            if (continuation)
                continuation(TaskResult{});
        });
        return;
    }
    const std::string& source = Options().remoteConfigUrl;
    if (source.empty()) {
        main_thread::Post([done] { done(std::nullopt, "no remote-configuration source is set"); });
        return;
    }
    if (source.starts_with("http://") || source.starts_with("https://")) {
        engine::Engine* e = engine::Engine::Current();
        if (!net::IsAllowedServiceUrl(source) || e == nullptr) {
            main_thread::Post([done] {
                done(std::nullopt, "the remote-configuration address is not https or loopback");
            });
            return;
        }
        e->routines().Start(FetchOverHttp(this, source, done), nullptr);
        return;
    }
    // A local file.
    std::string text;
    std::string error;
    std::error_code ec;
    // The size is checked before reading, so an oversized file is not loaded into memory.
    const auto size = std::filesystem::file_size(source, ec);
    if (ec) {
        error = "cannot read " + source + ": " + ec.message();
    } else if (size > cfg_MaxDocumentBytes) {
        error = "the document is larger than " + std::to_string(cfg_MaxDocumentBytes) + " bytes";
    } else {
        std::ifstream in(source, std::ios::binary);
        std::ostringstream all;
        all << in.rdbuf();
        text = all.str();
    }
    // The file has been read by now; parsing and the change of state wait for the posted work. A
    // non-empty error stands for a failed read and skips the parsing.
    main_thread::Post([done, text = std::move(text), error = std::move(error)] {
        if (!error.empty()) {
            done(std::nullopt, error);
            return;
        }
        std::string parseError;
        auto values = ParseRemoteDocument(text, parseError);
        done(std::move(values), parseError);
    });
}

void RemoteConfig::ActivateAsync(std::function<void(const TaskResult&)> continuation) {
    Load();
    main_thread::Bind();
    main_thread::Post([this, continuation] {
        TaskResult result;
        // Tested when the work runs, so a fetch that finished after the call is included. With
        // nothing pending, the continuation still gets a result without a fault.
        if (kept_.hasFetched && kept_.pendingActivation) {
            // Copied rather than moved, because the fetched set must remain for the freshness
            // check in FetchAsync and for the next save.
            kept_.activated = kept_.fetched;
            kept_.hasActivated = true;
            kept_.pendingActivation = false;
            Save();
        }
        if (continuation)
            continuation(result);
    });
}

// Changes memory only. Load runs first, because a later load would overwrite the value with the
// file's activated set.
void RemoteConfig::SetActivatedForTests(const std::string& key, const std::string& value) {
    Load();
    kept_.activated[key] = value;
    kept_.hasActivated = true;
}

void RemoteConfig::ClearValuesForTests() {
    // Marked as loaded so that the next use does not bring the values back from the file. The
    // defaults stay.
    loaded_ = true;
    kept_ = Kept{};
}

void RemoteConfig::ResetForTests(bool readDataFolder) {
    // With readDataFolder true the next use reads the file again, as after a new launch; with
    // false the file is ignored and the state stays empty.
    loaded_ = !readDataFolder;
    kept_ = Kept{};
    defaults_.clear();
    lastFetchStatus_ = LastFetchStatus::Pending;
}

}  // namespace cloud
