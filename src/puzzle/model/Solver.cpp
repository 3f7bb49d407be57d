/*
 * Searches for a winning line by weighted best-first passes and lists the pours worth trying from
 * a board. Solver::solve runs the passes in order, each from the start with its own table, nodes
 * and queue, until one gives an answer other than LimitReached. Within a pass, RunPass pops a
 * state, restores its cells into one working board, tries the moves from UsefulMoves and takes
 * each one back. A board enters the store when DepthTable has not seen it or knows it at a greater
 * depth.
 */
#include "puzzle/model/Solver.h"

#include <algorithm>
#include <cstdint>
#include <queue>
#include <stdexcept>
#include <string>

#include "puzzle/model/SearchTable.h"

namespace puzzle {

namespace {

using search::DepthTable;
using search::Node;

struct OpenEntry {
    double f;
    uint16_t depth;
    uint32_t node;
    bool operator<(const OpenEntry& o) const {
        // priority_queue pops the largest: smaller f first, deeper first on ties.
        if (f != o.f) {
            return f > o.f;
        }
        return depth < o.depth;
    }
};

struct PassOutcome {
    SolveResult::Status status;
    std::vector<Move> steps;
    size_t expanded = 0;
    size_t generated = 0;
    size_t deadEnds = 0;
};

PassOutcome RunPass(const Board& start, const SearchPass& pass) {
    PassOutcome out{SolveResult::Status::LimitReached, {}, 0, 0, 0};
    // Pours move segments but never add or remove any, so this number holds for the whole pass.
    const int colours = start.colourCount();
    const size_t cellsPerNode = start.cells().size();
    std::vector<uint8_t> arena;
    std::vector<Node> nodes;
    DepthTable table(1 << 14);
    std::priority_queue<OpenEntry> open;

    auto addNode = [&](const Board& b, uint32_t parent, uint16_t depth, Move m, uint64_t key) {
        nodes.push_back(
            Node{key, parent, depth, static_cast<uint8_t>(m.from), static_cast<uint8_t>(m.to)});
        const auto cells = b.cells();
        arena.insert(arena.end(), cells.begin(), cells.end());
        // Tubes [1,2] and [2,1] have 4 runs and 2 colours, so h = 2; at depth 3 with weight 2 that
        // gives f = 3 + 2 * 2 = 7.
        const double h = b.runCount() - colours;
        open.push(
            OpenEntry{depth + pass.weight * h, depth, static_cast<uint32_t>(nodes.size() - 1)});
    };

    const uint64_t startKey = start.canonicalHash();
    table.improve(startKey, 0);
    addNode(start, UINT32_MAX, 0, Move{}, startKey);

    Board board = start;
    while (!open.empty()) {
        const OpenEntry entry = open.top();
        open.pop();
        // A copy, because addNode can reallocate the nodes during the loop over the moves.
        const Node node = nodes[entry.node];
        if (table.depth(node.key) < node.depth) {
            continue;  // reached again by a shorter path since this entry was queued
        }
        board.loadCells({arena.data() + entry.node * cellsPerNode, cellsPerNode});
        ++out.expanded;
        if (board.isWon()) {
            for (uint32_t n = entry.node; nodes[n].parent != UINT32_MAX; n = nodes[n].parent) {
                out.steps.push_back(Move{nodes[n].from, nodes[n].to});
            }
            std::reverse(out.steps.begin(), out.steps.end());
            out.status = SolveResult::Status::Solved;
            out.generated = nodes.size();
            return out;
        }
        // One more pour would wrap the 16-bit depth round to 0.
        if (node.depth == UINT16_MAX) {
            continue;  // deeper than any stored solution may be
        }
        const std::vector<Move> moves = UsefulMoves(board);
        if (moves.empty()) {
            ++out.deadEnds;
        }
        for (const Move& m : moves) {
            const int moved = board.pour(m.from, m.to);
            const uint64_t key = board.canonicalHash();
            const uint16_t depth = static_cast<uint16_t>(node.depth + 1);
            if (table.improve(key, depth)) {
                addNode(board, entry.node, depth, m, key);
            }
            // The next move was computed for the board as it stood before this pour, so the pour
            // must be taken back first.
            board.unpour(m.from, m.to, moved);
        }
        // The limit is checked between expansions, so the last one may overshoot it. The status is
        // still LimitReached from the start of the pass.
        if (nodes.size() >= pass.nodeLimit) {
            out.generated = nodes.size();
            return out;
        }
    }
    out.status = SolveResult::Status::Unsolvable;
    out.generated = nodes.size();
    return out;
}

}  // namespace

// Gathers the facts on each tube once, then tests the pairs. The source must hold something and
// the target must have room and be empty or match on top, as in Board::pourAmount, so a pour made
// from the result moves at least one segment.
std::vector<Move> UsefulMoves(const Board& board) {
    struct Tube {
        int count, free, run, capacity;
        uint8_t top;
        bool twin;  // empty, and an earlier empty tube has the same size
    };
    const int n = board.tubeCount();
    // Up to 32 tubes are described on the stack; more go into the vector, which must outlive the
    // pointer to it.
    Tube small[32];
    std::vector<Tube> large;
    Tube* tubes = small;
    if (n > 32) {
        large.resize(n);
        tubes = large.data();
    }
    for (int t = 0; t < n; ++t) {
        tubes[t] = Tube{board.count(t),    board.freeSlots(t), board.topRun(t),
                        board.capacity(t), board.top(t),       false};
        // The first empty tube of a size stays available. Empty tubes of capacity 4, 4 and 6 leave
        // the second as the one twin.
        for (int e = 0; e < t && tubes[t].count == 0 && !tubes[t].twin; ++e) {
            tubes[t].twin = tubes[e].count == 0 && tubes[e].capacity == tubes[t].capacity;
        }
    }
    std::vector<Move> moves;
    moves.reserve(2 * n);
    for (int from = 0; from < n; ++from) {
        const Tube& src = tubes[from];
        if (src.count == 0) {
            continue;
        }
        const bool uniform = src.run == src.count;
        for (int to = 0; to < n; ++to) {
            const Tube& dst = tubes[to];
            if (to == from || dst.free == 0 || (dst.count > 0 && dst.top != src.top)) {
                continue;
            }
            // The size matters: 2 equal segments in a tube of 4 may still go into an empty tube of
            // 2, which they complete.
            if (dst.count == 0 && (dst.twin || (uniform && dst.capacity == src.capacity))) {
                continue;  // the same board as another pour, with two tubes swapped
            }
            moves.push_back(Move{from, to});
        }
    }
    return moves;
}

// The same figure RunPass uses as h, counted afresh here: 5 runs in 3 colours give 2.
int RemainingLowerBound(const Board& board) {
    return board.runCount() - board.colourCount();
}

SolveResult Solver::solve(const Board& start) const {
    // With at most 255 tubes, the indices 0 to 254 fit the byte fields of Node.
    if (start.tubeCount() > kMaxTubes) {
        throw std::invalid_argument("the solver takes at most " + std::to_string(kMaxTubes) +
                                    " tubes, not " + std::to_string(start.tubeCount()));
    }
    SolveResult result;
    for (const SearchPass& pass : options_.passes) {
        PassOutcome out = RunPass(start, pass);
        result.expanded += out.expanded;
        result.generated += out.generated;
        result.deadEnds += out.deadEnds;
        // Weight and status are overwritten by each pass, while the counters add up. If all passes
        // hit their limits, the result keeps the last weight and has no steps.
        result.weight = pass.weight;
        result.status = out.status;
        if (out.status != SolveResult::Status::LimitReached) {
            result.steps = std::move(out.steps);
            return result;
        }
    }
    return result;
}

}  // namespace puzzle
