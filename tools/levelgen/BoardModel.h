#pragma once

// The level tool reasons with the game's own board model and solver: one pour rule for both.
#include "puzzle/model/Board.h"
#include "puzzle/model/Solver.h"

namespace levelgen {

using puzzle::Board;
using puzzle::Move;
using puzzle::RemainingLowerBound;
using puzzle::SearchPass;
using puzzle::Solver;
using puzzle::SolveResult;
using puzzle::SolverOptions;
using puzzle::UsefulMoves;

}  // namespace levelgen
