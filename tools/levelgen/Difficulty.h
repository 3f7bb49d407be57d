#pragma once

#include <cstdint>

#include "levelgen/BoardModel.h"

namespace levelgen {

// How hard a level plays, measured rather than guessed.
struct Difficulty {
    int solutionLength = 0;  // pours in the solver's (near-)shortest solution
    double stuckRate = 0;    // share of casual players who paint themselves into a corner
    double branching = 0;    // useful pours on offer, averaged along the solution
    double score = 0;        // the single number the difficulty curve is drawn with
};

// A casual player: picks pours at random, preferring to pour a whole run onto its own colour,
// then into an empty tube, least a part of a run; never returns to a board it has seen. It is
// stuck when every useful pour leads back to a seen board, or after `stepCap` pours.
struct CasualPlayers {
    int players = 48;
    int stepCap = 250;
};

// Share of casual players who do not win, from `seed` (the same seed gives the same share).
double StuckRate(const Board& start, const CasualPlayers& players, uint64_t seed);

// score = solution length × (1 + 2 × stuck rate): longer solutions and more ways to go wrong
// both make a level harder.
Difficulty Measure(const Board& start, const std::vector<Move>& solution,
                   const CasualPlayers& players, uint64_t seed);

}  // namespace levelgen
