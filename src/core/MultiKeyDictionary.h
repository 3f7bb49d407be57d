#pragma once
// A map from a first key to inner maps from a second key to a value.

#include <unordered_map>

namespace ZorviFramework {

template <class K1, class K2, class V>
class MultiKeyDictionary : public std::unordered_map<K1, std::unordered_map<K2, V>> {
  public:
    using Inner = std::unordered_map<K2, V>;
    using Outer = std::unordered_map<K1, Inner>;
    using Outer::Outer;

    // The inner map of k1, created empty and stored on first access.
    Inner& operator[](const K1& k1) { return Outer::operator[](k1); }

    // Whether the inner map of k1 exists and holds k2; never creates an inner map.
    bool ContainsKey(const K1& k1, const K2& k2) const {
        const auto it = this->find(k1);
        return it != this->end() && it->second.contains(k2);
    }
    bool ContainsKey(const K1& k1) const { return this->contains(k1); }
};

}  // namespace ZorviFramework
