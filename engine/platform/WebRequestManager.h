// The engine's libcurl multi handle: adds sent requests (once libcurl is set up), advances all
// transfers once per frame without blocking, and finishes the requests that completed.
#pragma once

#include <memory>
#include <vector>

namespace engine {

class WebRequest;

class WebRequestManager {
  public:
    WebRequestManager();
    ~WebRequestManager();
    WebRequestManager(const WebRequestManager&) = delete;
    WebRequestManager& operator=(const WebRequestManager&) = delete;

    void Update();
    // Requests sent and not yet finished, including those waiting for libcurl's set-up.
    std::size_t activeCount() const { return active_.size() + waiting_.size(); }

  private:
    friend class WebRequest;
    bool Add(WebRequest& request);
    // Keeps a sent request until libcurl is set up; `Update` starts it then.
    void Queue(WebRequest& request);
    void Remove(WebRequest& request);

    void* multi_ = nullptr;  // CURLM*
    std::vector<WebRequest*> active_;
    std::vector<WebRequest*> waiting_;  // sent before libcurl was set up
    std::shared_ptr<WebRequestManager*> self_;
};

}  // namespace engine
