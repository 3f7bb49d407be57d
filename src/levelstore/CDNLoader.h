#pragma once
// Downloads level files from the game's content-delivery network, one at a time in queue
// order. Each address (usually a file-storage download address) is rewritten onto the main
// CDN host; a task that fails three times there moves to the fallback host, and after three
// failures there its caller hears the failure. A retry goes to the back of the queue, behind
// tasks added meanwhile. Everything runs on the main thread.

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/routine/Routine.h"
#include "levelstore/CdnConfig.h"
#include "levelstore/LoadTask.h"

class CDNLoader : public engine::Behaviour {
  public:
    // Attempts on each host before a task moves on (to the fallback host, then to onFail).
    static constexpr int cfg_AttemptsPerHost = 3;
    // The largest body the loader takes; a longer answer is a failed attempt. Level maps
    // and stage files are a few hundred kilobytes at most.
    static constexpr std::size_t cfg_MaxBodyBytes = 8 * 1024 * 1024;

    // A new scene object "CDNLoader" carrying the loader, kept across scene loads.
    static CDNLoader* Create();

    const std::optional<CdnConfig>& Config() const { return _config; }

    void LoadText(const std::string& url, std::function<void(const std::string&)> onComplete,
                  std::function<void(const std::string&)> onFail = nullptr,
                  std::function<void(float)> onProgress = nullptr);
    void LoadFile(const std::string& url, std::function<void(const std::string&)> onComplete,
                  std::function<void(const std::string&)> onFail = nullptr,
                  std::function<void(float)> onProgress = nullptr);
    void LoadTexture2D(const std::string& url,
                       std::function<void(std::shared_ptr<engine::Texture2D>)> onComplete,
                       std::function<void(const std::string&)> onFail = nullptr,
                       std::function<void(float)> onProgress = nullptr);

    void AddTask(std::shared_ptr<LoadTask> task);
    // Inserts at `index` (clamped to the list).
    void InsertTask(std::shared_ptr<LoadTask> task, std::size_t index);
    // Removes and returns the first task; null when there is none.
    std::shared_ptr<LoadTask> GetTask();
    // Queued tasks (the one in flight is not counted).
    int TaskCount() const { return static_cast<int>(_loadList.size()); }
    bool IsOnLoading() const { return _isOnLoading; }

    // The address rewrite: cut the first "replace" prefix found (every occurrence of it),
    // drop a "?alt=media..." query, turn "%2F" into "/", and put the main (or fallback) base
    // in front. Without a configuration the address is returned unchanged.
    std::string GetUrl(const std::string& originUrl, bool useFallback);

    // `url` with the value of every "token" query parameter removed, for log lines.
    static std::string RedactToken(const std::string& url);

  protected:
    void Awake() override;
    void Update() override;

  private:
    void Init();
    engine::Routine CRLoadTask();

    std::optional<CdnConfig> _config;
    std::vector<std::shared_ptr<LoadTask>> _loadList;
    bool _isOnLoading = false;
};
