#pragma once
// A general HTTP helper of the game's toolkit, in two flavours:
//
// - engine requests (Get / Post with a callback taking the engine's request): run as a
//   routine on the tool's component, on the main thread; the finished request is handed to
//   the success callback, or its error text to the failure callback;
// - worker requests (Get / Post with callbacks taking text): a blocking libcurl request on a
//   background thread; the body (or the failure's message) reaches the callback on the main
//   thread, on the frame after the request finished, in the order the requests finished.
//
// HTTPS server certificates and host names are always verified; the address rule, the
// same-origin redirects and the answer cap are the engine's (engine/platform/CurlTransfer.h).
// Nothing a request carries (its body, its headers) is ever logged. Workers still running when the
// tool goes are aborted and joined.
//
// The two flavours differ only in the callbacks' parameter type, so a callback must name it
// (a lambda taking `engine::WebRequest&` or `const std::string&`).

#include <atomic>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/http/HttpDesc.h"
#include "engine/core/Behaviour.h"
#include "engine/platform/WebRequest.h"
#include "engine/routine/Routine.h"

#ifndef TINTORA_HTTP_TEST_URL
#define TINTORA_HTTP_TEST_URL "https://tintora.example/echo"
#endif

namespace Tools {

class HttpTool : public engine::Behaviour {
  public:
    using TextCallback = std::function<void(const std::string&)>;
    using RequestCallback = std::function<void(engine::WebRequest&)>;
    // Header pairs in the order they are applied.
    using Headers = std::vector<std::pair<std::string, std::string>>;

    // The header keys that set request properties instead of being added as they are.
    static constexpr const char* cfg_Header_ContentType = "Content-Type";
    static constexpr const char* cfg_Header_Accept = "Accept";
    static constexpr const char* cfg_UserAgent = "UserAgent";
    static constexpr const char* cfg_Connection = "Connection";
    // The largest answer either flavour takes (bytes); a longer one fails while it arrives.
    static constexpr std::size_t cfg_MaxAnswerBytes = 8 * 1024 * 1024;
    // A worker request gives up after this long (libcurl's clock).
    static constexpr long cfg_WorkerTimeoutSeconds = 100;
    // The address TestHttp posts to.
    static inline std::string cfg_TestUrl = TINTORA_HTTP_TEST_URL;

    // The single instance: added to the host object the launch hands over (SetHost; to a new
    // object "HttpTool" when there is none or it is gone), its pool filled with
    // cfg_CacheCount descriptions. Null without a running engine.
    static HttpTool* GetInstance();
    // The scene object the single instance is added to when it is made: the launch
    // component's own.
    static void SetHost(engine::GameObject* host);

    // ---- engine requests --------------------------------------------------------------
    void Get(const std::string& url, RequestCallback onSuceess, TextCallback onFail);
    template <class T>
    void Get(const std::string& url, T t,
             std::function<void(engine::WebRequest&, const T&)> onSuceess, TextCallback onFail) {
        Get(
            url,
            [t = std::move(t), onSuceess = std::move(onSuceess)](engine::WebRequest& request) {
                if (onSuceess) {
                    onSuceess(request, t);
                }
            },
            std::move(onFail));
    }
    // POST with `data` as the body; with `headers` when given, else the engine's form headers.
    void Post(const std::string& url, std::string data, RequestCallback onSuceess,
              TextCallback onFail, std::optional<Headers> headers = std::nullopt);

    // ---- worker requests ----------------------------------------------------------------
    // POST (HTTP/1.1 for an "https" address); `headers` applied as BuildHeaders says; an
    // empty `data` sends no body.
    void Post(const std::string& url, std::string data, TextCallback onSuceess, TextCallback onFail,
              Headers headers = {});
    void Get(const std::string& url, TextCallback onSuceess, TextCallback onFail);

    // A worker POST of an empty body ("Content-Type: application/octet-stream") to
    // cfg_TestUrl; the body or the error text is logged.
    void TestHttp();

    // Free descriptions in the pool (tests).
    std::size_t PoolSize() const;
    // Worker requests not yet delivered (tests).
    std::size_t PendingCount() const;

    ~HttpTool() override;

  protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

  private:
    struct WorkerRequest {
        std::string url;
        std::string method;
        std::string body;
        Headers headers;
    };

    void StartWorker(WorkerRequest request, TextCallback onSuceess, TextCallback onFail);
    void RunWorker(const WorkerRequest& request, TextCallback onSuceess, TextCallback onFail);
    std::shared_ptr<HttpDesc> FindFreeCache();
    engine::Routine RunEngineRequest(std::unique_ptr<engine::WebRequest> request,
                                     RequestCallback onSuceess, TextCallback onFail);
    void JoinFinishedWorkers();
    // Aborts the running workers and joins them.
    void StopWorkers();

    std::deque<std::shared_ptr<HttpDesc>> m_CallBackList;
    std::deque<std::shared_ptr<HttpDesc>> m_DataCache;
    struct Worker {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> finished;
    };
    std::vector<Worker> m_workers;
    std::atomic<int> m_pending{0};
    std::atomic<bool> m_stopping{false};
};

}  // namespace Tools
