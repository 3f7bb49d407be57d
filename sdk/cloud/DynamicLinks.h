#pragma once
// The cloud service's deep-link events as this machine plays them: a received link goes to
// the subscribed listener on the main thread (after the frame it arrived in); links received
// before anyone listens (the link that opened the app) wait for the first subscription, at
// most cfg_MaxPending of them.

#include <cstddef>
#include <deque>
#include <functional>
#include <string>

namespace cloud {

class DynamicLinks {
  public:
    using Handler = std::function<void(const std::string& url)>;
    static constexpr std::size_t cfg_MaxPending = 8;

    static DynamicLinks& Instance();

    void Subscribe(Handler handler);
    bool subscribed() const { return static_cast<bool>(handler_); }
    // A link arrives (as received, whatever it holds).
    void Receive(std::string url);
    std::size_t pending() const { return pending_.size(); }

    void Reset() { *this = DynamicLinks(); }

  private:
    DynamicLinks() = default;
    void Deliver(std::string url);
    Handler handler_;
    std::deque<std::string> pending_;
};

}  // namespace cloud
