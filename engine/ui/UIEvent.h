#pragma once
// A list of callbacks run in the order they were added (a button's onClick). AddListener
// returns an id for RemoveListener. Callbacks added or removed during Invoke take effect from
// the next Invoke.
#include <functional>
#include <utility>
#include <vector>

namespace engine {

template <class... Args>
class UIEvent {
  public:
    using Callback = std::function<void(Args...)>;

    int AddListener(Callback callback) {
        const int id = nextId_++;
        listeners_.push_back({id, std::move(callback)});
        return id;
    }
    void RemoveListener(int id) {
        std::erase_if(listeners_, [id](const Entry& e) { return e.id == id; });
    }
    void RemoveAllListeners() { listeners_.clear(); }
    int listenerCount() const { return static_cast<int>(listeners_.size()); }

    void Invoke(Args... args) {
        const std::vector<Entry> snapshot = listeners_;
        for (const Entry& e : snapshot) {
            if (e.callback) {
                e.callback(args...);
            }
        }
    }

  private:
    struct Entry {
        int id;
        Callback callback;
    };
    std::vector<Entry> listeners_;
    int nextId_ = 1;
};

}  // namespace engine
