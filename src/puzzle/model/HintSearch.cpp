/*
 * Finds the next pour for a board with an A* search and falls back on the weighted Solver passes
 * when that search has stored too many states. FindHint answers a won board at once and otherwise
 * runs ShortestLine, which orders states by pours made plus Bound and gets their successors from
 * UsefulMoves. A state is a Node and a block of cells in the arena under the same index, and
 * parent links lead back to the start. DepthTable has to accept a board before it is added,
 * because outdated queue entries are recognised by the depth stored there.
 */
#include "puzzle/model/HintSearch.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <queue>
#include <stdexcept>
#include <string>

#include "puzzle/model/SearchTable.h"

namespace puzzle {

namespace {

using search::DepthTable;
using search::Node;

// What the bound needs to know of a board that no pour changes: how many tubes each colour
// fills at least (its segments over the largest capacity, rounded up).
class Bound {
  public:
    // Pours change neither the segments per colour nor the capacities, so one Bound serves a whole
    // search. With a largest capacity of 4, a colour with 5 segments needs (5 + 3) / 4 = 2 tubes.
    // Free cells are counted under 0, which the second loop skips.
    explicit Bound(const Board& board) {
        int largest = 0;
        for (int t = 0; t < board.tubeCount(); ++t) {
            largest = std::max(largest, board.capacity(t));
        }
        std::array<int, 256> segments{};
        for (uint8_t c : board.cells()) {
            ++segments[c];
        }
        for (int c = 1; c < 256; ++c) {
            tubesNeeded_[c] = largest > 0 ? (segments[c] + largest - 1) / largest : 0;
        }
    }

    // The first loop counts the runs that do not sit at a bottom, the second adds the surplus
    // bottom runs. Tubes [1,2], [1,2] and an empty one, all of capacity 2, give 2 runs above a
    // bottom plus 1 surplus bottom of colour 1, so 3.
    int operator()(const Board& board) const {
        std::array<int, 256> bottoms{};
        int moved = 0;
        for (int t = 0; t < board.tubeCount(); ++t) {
            const int n = board.count(t);
            if (n == 0) {
                continue;
            }
            ++bottoms[board.at(t, 0)];
            for (int s = 1; s < n; ++s) {
                moved += board.at(t, s) != board.at(t, s - 1) ? 1 : 0;
            }
        }
        for (int t = 0; t < board.tubeCount(); ++t) {
            if (board.count(t) == 0) {
                continue;
            }
            const uint8_t c = board.at(t, 0);
            if (bottoms[c] > tubesNeeded_[c]) {
                moved += bottoms[c] - tubesNeeded_[c];
                bottoms[c] = tubesNeeded_[c];  // counted once per colour
            }
        }
        return moved;
    }

  private:
    std::array<int, 256> tubesNeeded_{};
};

// Smaller f first; among equal f the deeper state, which is nearer a solution.
uint64_t Priority(int f, int depth, uint32_t node) {
    // The fields are packed so that comparing plain numbers gives the order. At equal f, depth 4
    // stores 0xFFFB and depth 3 stores 0xFFFC, so the deeper state has the smaller number and
    // leaves the min-heap first.
    return (static_cast<uint64_t>(f) << 48) | (static_cast<uint64_t>(0xFFFF - depth) << 32) | node;
}

struct ExactOutcome {
    Hint::Verdict verdict = Hint::Verdict::Unknown;
    std::vector<Move> line;
    size_t expanded = 0;
    size_t stored = 0;
};

ExactOutcome ShortestLine(const Board& start, size_t budget) {
    ExactOutcome out;
    const Bound bound(start);
    const size_t cellsPerNode = start.cells().size();
    std::vector<uint8_t> arena;
    std::vector<Node> nodes;
    DepthTable table;
    std::priority_queue<uint64_t, std::vector<uint64_t>, std::greater<>> open;

    // Nodes and arena grow in step, so node i owns the cells from i * cellsPerNode on. The queue
    // entry takes its index from the node just pushed.
    auto add = [&](const Board& b, uint32_t parent, uint16_t depth, Move m, uint64_t key) {
        nodes.push_back(
            Node{key, parent, depth, static_cast<uint8_t>(m.from), static_cast<uint8_t>(m.to)});
        const auto cells = b.cells();
        arena.insert(arena.end(), cells.begin(), cells.end());
        open.push(Priority(depth + bound(b), depth, static_cast<uint32_t>(nodes.size() - 1)));
    };
    // Collects the pours from the end back to the start, whose parent is UINT32_MAX, and then
    // reverses them. The tail carries a last pour that has no node of its own.
    auto lineTo = [&](uint32_t n, std::vector<Move> tail) {
        for (; nodes[n].parent != UINT32_MAX; n = nodes[n].parent) {
            tail.push_back(Move{nodes[n].from, nodes[n].to});
        }
        std::reverse(tail.begin(), tail.end());
        return tail;
    };

    const uint64_t startKey = start.canonicalHash();
    table.improve(startKey, 0);
    add(start, UINT32_MAX, 0, Move{}, startKey);

    Board board = start;
    while (!open.empty()) {
        const uint64_t entry = open.top();
        open.pop();
        const uint32_t index = static_cast<uint32_t>(entry & 0xFFFFFFFFu);
        const int f = static_cast<int>(entry >> 48);
        // Copied, not referenced: add may reallocate the nodes while this state is still being
        // expanded.
        const Node node = nodes[index];
        if (table.depth(node.key) < node.depth) {
            continue;  // reached again in fewer pours since this entry was queued
        }
        board.loadCells({arena.data() + size_t{index} * cellsPerNode, cellsPerNode});
        ++out.expanded;
        if (board.isWon()) {
            out.line = lineTo(index, {});
            out.verdict = Hint::Verdict::Shortest;
            out.stored = nodes.size();
            return out;
        }
        // Keeps the next depth within 16 bits and the depth field of Priority from going negative.
        if (node.depth >= UINT16_MAX - 1) {
            continue;
        }
        const uint16_t depth = static_cast<uint16_t>(node.depth + 1);
        for (const Move& m : UsefulMoves(board)) {
            const int moved = board.pour(m.from, m.to);
            // No solution is shorter than f (the bound is consistent, so f only grows as
            // states leave the open list): a won board at depth f ends the search here.
            if (depth <= f && board.isWon()) {
                out.line = lineTo(index, {m});
                out.verdict = Hint::Verdict::Shortest;
                out.stored = nodes.size();
                return out;
            }
            const uint64_t key = board.canonicalHash();
            // A board already reached in as few pours is dropped here. A won board deeper than f
            // is queued like the others and ends the search when it is popped.
            if (table.improve(key, depth)) {
                add(board, index, depth, m, key);
            }
            board.unpour(m.from, m.to, moved);
        }
        // Tested after a whole expansion, so the store can end somewhat above the budget. The
        // verdict stays Unknown.
        if (nodes.size() >= budget) {
            out.stored = nodes.size();
            return out;
        }
    }
    out.verdict = Hint::Verdict::Lost;
    out.stored = nodes.size();
    return out;
}

}  // namespace

int PoursLowerBound(const Board& board) {
    return Bound(board)(board);
}

Hint FindHint(const Board& board, const HintOptions& options) {
    if (board.tubeCount() > Solver::kMaxTubes) {
        throw std::invalid_argument("the hint search takes at most " +
                                    std::to_string(Solver::kMaxTubes) + " tubes, not " +
                                    std::to_string(board.tubeCount()));
    }
    Hint hint;
    // The line stays empty here, so Hint::move answers {-1, -1}.
    if (board.isWon()) {
        hint.verdict = Hint::Verdict::Won;
        return hint;
    }
    ExactOutcome exact = ShortestLine(board, options.stateBudget);
    hint.verdict = exact.verdict;
    hint.line = std::move(exact.line);
    hint.expanded = exact.expanded;
    hint.stored = exact.stored;
    // Shortest and Lost are final. Without fallback passes, Unknown is the answer as well.
    if (hint.verdict != Hint::Verdict::Unknown || options.fallback.empty()) {
        return hint;
    }
    const SolveResult weighted = Solver(SolverOptions{options.fallback}).solve(board);
    // The fallback starts again from the board, so a state stored by both searches is counted
    // twice.
    hint.expanded += weighted.expanded;
    hint.stored += weighted.generated;
    if (weighted.solved()) {
        hint.verdict = Hint::Verdict::Winnable;
        hint.line = weighted.steps;
    } else if (weighted.status == SolveResult::Status::Unsolvable) {
        hint.verdict = Hint::Verdict::Lost;  // a weighted pass that runs dry has seen every state
    }
    return hint;
}

}  // namespace puzzle
