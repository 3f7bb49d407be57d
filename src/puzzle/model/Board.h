#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace puzzle {

// One pour: the tube poured from and the tube poured into, by their index in the level.
struct Move {
    int from = 0;
    int to = 0;
    bool operator==(const Move&) const = default;
};

// The tubes of a level as the pour rule sees them. Each tube has a capacity and a stack of
// segments listed from the bottom up; a segment is a colour class (1..255) and 0 marks a free
// slot. Colour classes are compared as plain numbers, so callers map colour ids that share a
// colour value onto one class before they build a board.
class Board {
  public:
    Board() = default;
    // `capacities[t]` slots per tube; `bottomUp[t]` the segments of tube t from the bottom.
    Board(const std::vector<int>& capacities, const std::vector<std::vector<uint8_t>>& bottomUp);

    int tubeCount() const { return static_cast<int>(capacity_.size()); }
    int capacity(int tube) const { return capacity_[tube]; }
    int count(int tube) const { return count_[tube]; }
    int freeSlots(int tube) const { return capacity_[tube] - count_[tube]; }
    // Segment `slot` of `tube`, 0 = bottom; 0 when the slot is free.
    uint8_t at(int tube, int slot) const { return cells_[tube * stride_ + slot]; }
    uint8_t top(int tube) const { return count_[tube] > 0 ? at(tube, count_[tube] - 1) : 0; }

    // Length of the run of equal segments at the top of `tube` (0 for an empty tube).
    int topRun(int tube) const;
    // Segments a pour from `from` into `to` would move; 0 when the pour rule refuses it. The
    // whole top run moves, or as much of it as fits; the target must be empty or show the
    // same colour on top, and a tube never pours into itself.
    int pourAmount(int from, int to) const;
    // Segments of the top run of `from` that fit into `to`, colours not compared: the whole
    // run or the free slots of `to`, whichever is less; 0 when `from` is empty, `to` is full or
    // both are the same tube.
    int fitAmount(int from, int to) const;
    // Whether `tube` takes `amount` segments of `colour` poured onto it: an empty tube takes
    // any colour, another only its own top colour and only when `amount` slots are free. This
    // is the target's half of the rule `pourAmount` applies.
    bool accepts(int tube, uint8_t colour, int amount) const;
    // Performs the pour and returns the segments moved (0 = refused, nothing changes).
    int pour(int from, int to);
    // Takes back a pour that moved `moved` segments (as returned by `pour`).
    void unpour(int from, int to, int moved);

    // Full with one colour throughout.
    bool isComplete(int tube) const;
    // A tube holding segments of one colour only (full or not).
    bool isUniform(int tube) const;
    // Every tube empty or full of a single colour.
    bool isWon() const;
    // Number of runs of equal neighbouring segments summed over all tubes.
    int runCount() const;
    // Distinct colour classes present.
    int colourCount() const;

    // A hash that ignores the order of the tubes: boards that differ only in which tube sits
    // where hash alike.
    uint64_t canonicalHash() const;

    // Raw cell storage (tube-major, `stride()` cells per tube), for compact copies.
    int stride() const { return stride_; }
    std::span<const uint8_t> cells() const { return cells_; }
    // Replaces every cell from a copy made with `cells()` of a board of the same shape.
    void loadCells(std::span<const uint8_t> cells);

    // The tubes bottom-up, as colour classes, for printing and tests.
    std::vector<std::vector<uint8_t>> tubes() const;
    std::string toString() const;

    bool operator==(const Board& other) const = default;

  private:
    void recount(int tube);

    int stride_ = 0;
    std::vector<int> capacity_;
    std::vector<int> count_;
    std::vector<uint8_t> cells_;
};

}  // namespace puzzle
