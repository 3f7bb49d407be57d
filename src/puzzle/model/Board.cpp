/*
 * Keeps tubes of coloured segments in one flat cell array, applies and takes back pours, and
 * answers the questions a search asks of a position. A pour is measured first, from the top run,
 * the free slots and the colour on top, and then moves that many cells. The counts repeat what the
 * cells already say, so both must change together; loadCells rebuilds the counts after it has
 * replaced the cells.
 */
#include "puzzle/model/Board.h"

#include <algorithm>
#include <stdexcept>

namespace puzzle {

namespace {

// Each step can be undone (a shift with xor, or a product with an odd number), so two different
// inputs never give the same output. Zero maps to zero.
uint64_t Mix(uint64_t x) {
    x ^= x >> 33;
    x *= 0xff51afd7ed558ccdULL;
    x ^= x >> 33;
    x *= 0xc4ceb9fe1a85ec53ULL;
    x ^= x >> 33;
    return x;
}

}  // namespace

Board::Board(const std::vector<int>& capacities,
             const std::vector<std::vector<uint8_t>>& bottomUp) {
    if (capacities.size() != bottomUp.size()) {
        throw std::invalid_argument("board: one capacity per tube is needed");
    }
    stride_ = 0;
    for (int c : capacities) {
        if (c < 0) {
            throw std::invalid_argument("board: negative capacity");
        }
        stride_ = std::max(stride_, c);
    }
    capacity_ = capacities;
    count_.assign(capacities.size(), 0);
    // All tubes use the largest capacity as their stride. Capacities 4 and 2 give stride 4 and 8
    // cells: tube 1 starts at cell 4, and cells 6 and 7 stay 0 because they lie beyond its
    // capacity.
    cells_.assign(capacities.size() * stride_, 0);
    for (size_t t = 0; t < bottomUp.size(); ++t) {
        if (static_cast<int>(bottomUp[t].size()) > capacities[t]) {
            throw std::invalid_argument("board: more segments than slots in tube " +
                                        std::to_string(t));
        }
        for (size_t s = 0; s < bottomUp[t].size(); ++s) {
            // recount takes the first 0 as the end of the stack, so a gap would hide the segments
            // above it.
            if (bottomUp[t][s] == 0) {
                throw std::invalid_argument("board: a free slot below a segment in tube " +
                                            std::to_string(t));
            }
            cells_[t * stride_ + s] = bottomUp[t][s];
        }
        count_[t] = static_cast<int>(bottomUp[t].size());
    }
}

int Board::topRun(int tube) const {
    const int n = count_[tube];
    if (n == 0) {
        return 0;
    }
    const uint8_t* base = &cells_[tube * stride_];
    int run = 1;
    while (run < n && base[n - 1 - run] == base[n - 1]) {
        ++run;
    }
    return run;
}

int Board::fitAmount(int from, int to) const {
    if (from == to || count_[from] <= 0 || freeSlots(to) <= 0) {
        return 0;
    }
    return std::min(topRun(from), freeSlots(to));
}

int Board::pourAmount(int from, int to) const {
    const int amount = fitAmount(from, to);
    // fitAmount has already cut the amount to the free slots, so here accepts decides on the
    // colour alone. A run of 3 poured onto a matching tube with 2 free slots gives 2.
    return amount > 0 && accepts(to, top(from), amount) ? amount : 0;
}

bool Board::accepts(int tube, uint8_t colour, int amount) const {
    if (count_[tube] <= 0) {
        return true;
    }
    return freeSlots(tube) >= amount && top(tube) == colour;
}

int Board::pour(int from, int to) {
    const int n = pourAmount(from, to);
    if (n == 0) {
        return 0;
    }
    const uint8_t colour = top(from);
    uint8_t* src = &cells_[from * stride_];
    uint8_t* dst = &cells_[to * stride_];
    for (int i = 0; i < n; ++i) {
        // The vacated cell must go back to 0, because recount, colourCount and the comparison of
        // boards read the cells.
        src[--count_[from]] = 0;
        dst[count_[to]++] = colour;
    }
    return n;
}

// Checks nothing, so it must follow its pour before the two tubes change again. A pour the other
// way is no substitute: if 1 segment landed on 2 of its colour, the top run is now 3 and all of it
// could move.
void Board::unpour(int from, int to, int moved) {
    uint8_t* src = &cells_[from * stride_];
    uint8_t* dst = &cells_[to * stride_];
    for (int i = 0; i < moved; ++i) {
        src[count_[from]++] = dst[--count_[to]];
        dst[count_[to]] = 0;
    }
}

bool Board::isComplete(int tube) const {
    return count_[tube] == capacity_[tube] && isUniform(tube);
}

// An empty tube passes too, since both numbers are 0.
bool Board::isUniform(int tube) const {
    return topRun(tube) == count_[tube];
}

bool Board::isWon() const {
    for (int t = 0; t < tubeCount(); ++t) {
        if (count_[t] != 0 && !isComplete(t)) {
            return false;
        }
    }
    return true;
}

int Board::runCount() const {
    int runs = 0;
    for (int t = 0; t < tubeCount(); ++t) {
        const uint8_t* base = &cells_[t * stride_];
        for (int s = 0; s < count_[t]; ++s) {
            if (s == 0 || base[s] != base[s - 1]) {
                ++runs;
            }
        }
    }
    return runs;
}

int Board::colourCount() const {
    std::vector<bool> seen(256, false);
    int colours = 0;
    for (uint8_t c : cells_) {
        if (c != 0 && !seen[c]) {
            seen[c] = true;
            ++colours;
        }
    }
    return colours;
}

uint64_t Board::canonicalHash() const {
    // Describe each tube by one word (a hash of its cells for big tubes) and add up the mixed
    // words: a sum does not depend on the order of the tubes.
    uint64_t h = 0;
    for (int t = 0; t < tubeCount(); ++t) {
        const uint8_t* base = &cells_[t * stride_];
        uint64_t w = static_cast<uint64_t>(capacity_[t]) << 56;
        // Up to 7 segments fit into bits 0 to 55, below the capacity: capacity 4 holding 1 and 2
        // gives 0x0400000000000201. Longer tubes are folded in cell by cell, with the slot number
        // mixed in.
        if (stride_ <= 7) {
            for (int s = 0; s < count_[t]; ++s) {
                w |= static_cast<uint64_t>(base[s]) << (8 * s);
            }
        } else {
            for (int s = 0; s < count_[t]; ++s) {
                w = Mix(w ^ (static_cast<uint64_t>(base[s]) + 0x100 * (s + 1)));
            }
        }
        // Unmixed words would add up alike too easily: tubes holding a lone 1 and a lone 2 would
        // match a lone 3 beside an empty tube.
        h += Mix(w + 0x9e3779b97f4a7c15ULL);
    }
    // DepthTable marks a free slot with key 0, so no board may hash to it.
    return h == 0 ? 1 : h;
}

void Board::loadCells(std::span<const uint8_t> cells) {
    if (cells.size() != cells_.size()) {
        throw std::invalid_argument("board: cell copy of another shape");
    }
    std::copy(cells.begin(), cells.end(), cells_.begin());
    for (int t = 0; t < tubeCount(); ++t) {
        recount(t);
    }
}

void Board::recount(int tube) {
    const uint8_t* base = &cells_[tube * stride_];
    int n = 0;
    // The capacity is tested first, since the cell after a full tube may belong to the next one.
    while (n < capacity_[tube] && base[n] != 0) {
        ++n;
    }
    count_[tube] = n;
}

std::vector<std::vector<uint8_t>> Board::tubes() const {
    std::vector<std::vector<uint8_t>> out(tubeCount());
    for (int t = 0; t < tubeCount(); ++t) {
        out[t].assign(cells_.begin() + t * stride_, cells_.begin() + t * stride_ + count_[t]);
    }
    return out;
}

std::string Board::toString() const {
    std::string out;
    for (int t = 0; t < tubeCount(); ++t) {
        out += '[';
        for (int s = 0; s < capacity_[t]; ++s) {
            if (s > 0) {
                out += ',';
            }
            out += std::to_string(at(t, s));
        }
        out += ']';
    }
    return out;
}

}  // namespace puzzle
