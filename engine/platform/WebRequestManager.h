// The engine's libcurl multi handle: adds sent requests, advances all transfers once per frame
// without blocking, and finishes the requests that completed.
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
    std::size_t activeCount() const { return active_.size(); }

  private:
    friend class WebRequest;
    bool Add(WebRequest& request);
    void Remove(WebRequest& request);

    void* multi_ = nullptr;  // CURLM*
    std::vector<WebRequest*> active_;
    std::shared_ptr<WebRequestManager*> self_;
};

}  // namespace engine
