#pragma once

// Things of a stream by their id (objects, libraries, class layouts). Writers hand ids out
// counting up from 1, so ids from 1 to a limit (DenseLimit: the size of the stream, as no stream
// holds more records than bytes, at most 65,536) sit in a vector by position; any other id goes
// to a hash map. No look-up searches, whatever the input.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

namespace Tools::Nrbf {

constexpr std::size_t DenseLimit(std::size_t streamSize) {
    return streamSize < 65536 ? streamSize : 65536;
}

template <class T>
class IdIndex {
  public:
    explicit IdIndex(std::size_t denseLimit = 0) : limit_(denseLimit) {}

    const T* Find(std::int32_t id) const {
        if (Dense(id)) {
            const auto at = static_cast<std::size_t>(id) - 1;
            return at < dense_.size() && dense_[at] ? &*dense_[at] : nullptr;
        }
        const auto it = sparse_.find(id);
        return it == sparse_.end() ? nullptr : &it->second;
    }

    // False (and nothing changed) when the id is taken.
    bool Insert(std::int32_t id, T value) {
        if (!Dense(id)) {
            return sparse_.emplace(id, std::move(value)).second;
        }
        const auto at = static_cast<std::size_t>(id) - 1;
        if (at >= dense_.size()) {
            dense_.resize(std::min(std::max({at + 1, dense_.size() * 2, kFirstSize}), limit_));
        }
        if (dense_[at]) {
            return false;
        }
        dense_[at] = std::move(value);
        return true;
    }

  private:
    static constexpr std::size_t kFirstSize = 16;  // a record's whole graph, mostly

    bool Dense(std::int32_t id) const { return id >= 1 && static_cast<std::size_t>(id) <= limit_; }

    std::size_t limit_;
    std::vector<std::optional<T>> dense_;
    std::unordered_map<std::int32_t, T> sparse_;
};

}  // namespace Tools::Nrbf
