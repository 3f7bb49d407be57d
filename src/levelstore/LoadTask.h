#pragma once
// One queued download of the CDN loader: the address as the caller gave it, the callbacks
// that hear the outcome and where the task stands in its attempts.

#include <functional>
#include <memory>
#include <string>

#include "levelstore/LoadType.h"

namespace engine {
class Texture2D;
}

class LoadTask {
  public:
    // The address as the caller gave it.
    std::string url;
    // The rewritten address of the current attempt (empty before the first).
    std::string fixedUrl;
    std::function<void(const std::string&)> onGetString;
    std::function<void(const std::string&)> onGetBytes;
    // Gets the decoded picture, or null when the body was not a picture.
    std::function<void(std::shared_ptr<engine::Texture2D>)> onGetTexture;
    // The final failure, with the error text of the last attempt.
    std::function<void(const std::string&)> onFail;
    // Accepted and kept; the loader makes no progress reports.
    std::function<void(float)> onProgress;
    // The task has moved to the fallback host.
    bool useFallback = false;
    // Failed attempts on the current host.
    int retryNum = 0;
    LoadType type = LoadType::Text;
    // Carried; the queue does not look at it.
    int piority = 100;

    // Clears the five callbacks.
    void Dispose() {
        onGetString = nullptr;
        onGetBytes = nullptr;
        onGetTexture = nullptr;
        onFail = nullptr;
        onProgress = nullptr;
    }
};
