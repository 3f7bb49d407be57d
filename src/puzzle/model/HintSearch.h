#pragma once

#include <cstddef>
#include <vector>

#include "puzzle/model/Board.h"
#include "puzzle/model/Solver.h"

namespace puzzle {

struct HintOptions {
    // States the exact search may store before it gives up proving a shortest solution.
    size_t stateBudget = 60000;
    // Tried in order once the exact search has run out of states, to find some winning line.
    std::vector<SearchPass> fallback = {{3.0, 60000}, {8.0, 150000}};
};

struct Hint {
    enum class Verdict {
        Won,       // nothing left to do
        Shortest,  // `line` is a shortest solution
        Winnable,  // `line` wins, but may not be the shortest
        Lost,      // no sequence of pours wins: every reachable board was looked at
        Unknown,   // the budgets ran out before any of the above was shown
    };
    Verdict verdict = Verdict::Unknown;
    std::vector<Move> line;  // from the board asked about to a won board (Shortest, Winnable)
    size_t expanded = 0;     // states taken from the open lists, all passes together
    size_t stored = 0;       // distinct states stored, all passes together

    bool found() const { return verdict == Verdict::Shortest || verdict == Verdict::Winnable; }
    bool shortest() const { return verdict == Verdict::Shortest; }
    Move move() const { return line.empty() ? Move{-1, -1} : line.front(); }
    int movesLeft() const { return static_cast<int>(line.size()); }
};

// Lower bound on the pours still needed, never above the true number: every run that does not
// sit at the bottom of its tube must be poured at least once, and so must every bottom run of
// a colour that stands at the bottom of more tubes than the colour can fill. One pour lowers
// the count by at most one, so the bound is also consistent.
int PoursLowerBound(const Board& board);

// The first move of a shortest solution from `board` (A* with PoursLowerBound, states told
// apart by their canonical hash, pours that only swap two tubes left out), within the state
// budget; past the budget, a winning line from the weighted passes. An exhausted exact search
// is the proof that the board is lost.
Hint FindHint(const Board& board, const HintOptions& options = {});

}  // namespace puzzle
