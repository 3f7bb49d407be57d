#pragma once
// First-match search over lists.

#include <iterator>
#include <memory>
#include <ranges>

class ListUtil {
  public:
    ListUtil() = delete;

    // The first element, by position, for which `predicate` holds; nullptr when none does.
    template <std::ranges::forward_range List, class Predicate>
    static auto FindFirstOrDefault(List& list, Predicate predicate)
        -> decltype(std::addressof(*std::ranges::begin(list))) {
        for (auto& element : list) {
            if (predicate(element)) {
                return std::addressof(element);
            }
        }
        return nullptr;
    }
};
