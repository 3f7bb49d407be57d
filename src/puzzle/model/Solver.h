#pragma once

#include <cstddef>
#include <vector>

#include "puzzle/model/Board.h"

namespace puzzle {

// One round of best-first search: f = g + weight * h, where h (runs above one per colour) never
// overestimates the pours left, so weight 1 finds a shortest solution.
struct SearchPass {
    double weight = 1.0;
    size_t nodeLimit = 200000;
};

struct SolverOptions {
    // Tried in order until one finds a solution; a pass that runs out of states proves the
    // level unsolvable and ends the search.
    std::vector<SearchPass> passes = {{1.0, 150000}, {2.0, 600000}, {6.0, 1500000}};
};

struct SolveResult {
    enum class Status { Solved, Unsolvable, LimitReached };
    Status status = Status::LimitReached;
    std::vector<Move> steps;  // real tube indices, from the start board to a won board
    size_t expanded = 0;      // states taken from the open list, summed over passes
    size_t generated = 0;     // distinct states stored, summed over passes
    size_t deadEnds = 0;      // expanded states that allowed no useful pour at all
    double weight = 0.0;      // weight of the pass that decided the result
    bool solved() const { return status == Status::Solved; }
};

// Pours that can help from a board, in tube order: every legal pour except a single-colour
// tube (complete or not) into an empty tube of the same size, which only swaps two tubes, and
// pours into the second of two interchangeable empty tubes.
std::vector<Move> UsefulMoves(const Board& board);

// Lower bound on the pours still needed: each pour joins at most one run onto another.
int RemainingLowerBound(const Board& board);

class Solver {
  public:
    // Tube indices are stored in a byte per step.
    static constexpr int kMaxTubes = 255;

    explicit Solver(SolverOptions options = {}) : options_(std::move(options)) {}
    SolveResult solve(const Board& start) const;

  private:
    SolverOptions options_;
};

}  // namespace puzzle
