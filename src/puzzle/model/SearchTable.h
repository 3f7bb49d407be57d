#pragma once
// What the solver and the hint search share: the table of boards reached, by canonical hash, with
// the fewest pours each was reached in, and the record of one state reached.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace puzzle::search {

// Open-addressing table from a board's canonical hash to the fewest pours it was reached in.
class DepthTable {
  public:
    explicit DepthTable(size_t initialSlots = 1 << 12) {
        size_t slots = 1;
        while (slots < initialSlots) {
            slots <<= 1;
        }
        keys_.assign(slots, 0);
        depths_.assign(slots, 0);
    }

    // Stores `depth` for `key` when the key is new or the depth is smaller; returns true then.
    bool improve(uint64_t key, uint16_t depth) {
        if (used_ * 2 >= keys_.size()) {
            grow();
        }
        const size_t i = slot(key);
        if (keys_[i] == key) {
            if (depth >= depths_[i]) {
                return false;
            }
            depths_[i] = depth;
            return true;
        }
        keys_[i] = key;
        depths_[i] = depth;
        ++used_;
        return true;
    }

    uint16_t depth(uint64_t key) const { return depths_[slot(key)]; }

  private:
    size_t slot(uint64_t key) const {
        const size_t mask = keys_.size() - 1;
        size_t i = static_cast<size_t>(key ^ (key >> 29)) & mask;
        while (keys_[i] != 0 && keys_[i] != key) {
            i = (i + 1) & mask;
        }
        return i;
    }

    void grow() {
        std::vector<uint64_t> oldKeys = std::move(keys_);
        std::vector<uint16_t> oldDepths = std::move(depths_);
        keys_.assign(oldKeys.size() * 2, 0);
        depths_.assign(oldKeys.size() * 2, 0);
        for (size_t i = 0; i < oldKeys.size(); ++i) {
            if (oldKeys[i] != 0) {
                const size_t j = slot(oldKeys[i]);
                keys_[j] = oldKeys[i];
                depths_[j] = oldDepths[i];
            }
        }
    }

    std::vector<uint64_t> keys_;
    std::vector<uint16_t> depths_;
    size_t used_ = 0;
};

// A state reached: its board's hash, the state it was reached from and the pour that did it.
struct Node {
    uint64_t key;
    uint32_t parent;
    uint16_t depth;
    uint8_t from;
    uint8_t to;
};

}  // namespace puzzle::search
