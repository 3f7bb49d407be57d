/*
 * Estimates how hard a level plays by sending simulated random players through it and by walking a
 * known solution. StuckRate runs PlayOnce for each player, all drawing from one random stream, and
 * returns the share that did not win. Measure joins that share with the solution length into the
 * score, and replays the solution to average how many useful pours its boards offer.
 */
#include "levelgen/Difficulty.h"

#include <unordered_set>

#include "levelgen/Random.h"

namespace levelgen {

namespace {

// How much more a casual player likes each kind of pour.
constexpr double kWholeRunOntoColour = 6;
constexpr double kIntoEmpty = 2;
constexpr double kPartOfRun = 1;

bool PlayOnce(Board board, const CasualPlayers& players, Random& random) {
    std::unordered_set<uint64_t> seen;
    seen.reserve(players.stepCap * 2);
    seen.insert(board.canonicalHash());
    std::vector<Move> options;
    std::vector<double> weights;
    for (int step = 0; step < players.stepCap; ++step) {
        if (board.isWon()) {
            return true;
        }
        options.clear();
        weights.clear();
        double total = 0;
        for (const Move& m : UsefulMoves(board)) {
            const int moved = board.pour(m.from, m.to);
            const bool known = seen.contains(board.canonicalHash());
            board.unpour(m.from, m.to, moved);
            if (known) {
                continue;
            }
            double w = kPartOfRun;
            // The trial pour is already undone, so count and topRun describe the board before it.
            // If a run of 3 finds room for only 2 on its own colour, moved is 2 and the weight
            // stays 1.
            if (board.count(m.to) == 0) {
                w = kIntoEmpty;
            } else if (moved == board.topRun(m.from)) {
                w = kWholeRunOntoColour;
            }
            options.push_back(m);
            weights.push_back(w);
            total += w;
        }
        if (options.empty()) {
            return false;
        }
        // With weights 6, 2 and 1 a pick of 6.5 passes the first, leaves 0.5 and lands on the
        // second. The bound on chosen keeps rounding from running past the last option.
        double pick = random.unit() * total;
        size_t chosen = 0;
        while (chosen + 1 < options.size() && pick >= weights[chosen]) {
            pick -= weights[chosen];
            ++chosen;
        }
        board.pour(options[chosen].from, options[chosen].to);
        seen.insert(board.canonicalHash());
    }
    // The last pour the cap allows may still have won.
    return board.isWon();
}

}  // namespace

double StuckRate(const Board& start, const CasualPlayers& players, uint64_t seed) {
    if (players.players <= 0) {
        return 0;
    }
    Random random(seed);
    int stuck = 0;
    for (int p = 0; p < players.players; ++p) {
        if (!PlayOnce(start, players, random)) {
            ++stuck;
        }
    }
    return static_cast<double>(stuck) / players.players;
}

Difficulty Measure(const Board& start, const std::vector<Move>& solution,
                   const CasualPlayers& players, uint64_t seed) {
    Difficulty d;
    d.solutionLength = static_cast<int>(solution.size());
    d.stuckRate = StuckRate(start, players, seed);
    Board board = start;
    size_t offered = 0;
    for (const Move& m : solution) {
        offered += UsefulMoves(board).size();
        board.pour(m.from, m.to);
    }
    d.branching = solution.empty() ? 0 : static_cast<double>(offered) / solution.size();
    d.score = d.solutionLength * (1 + 2 * d.stuckRate);
    return d;
}

}  // namespace levelgen
