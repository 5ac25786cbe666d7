#include "engine/ending_solver.h"

#include <algorithm>

#include "engine/bitboard.h"
#include "engine/move_list.h"
#include "engine/movegen.h"

namespace engine {

namespace {

// The longest distance a byte holds; kNoPlacement (255) marks overlapping pieces.
constexpr int kLongest = 254;
// What a placement's captures and promotions give, in one byte beside its value while solving:
// an odd number is a win through them in that many plies, an even one the fewest plies a loss
// can take (every way out lost), kDrawExit a way out to a drawn ending.
constexpr uint8_t kDrawExit = 255;
constexpr size_t kPollEvery = 1 << 16;
constexpr size_t kBatch = 16;  // placements whose moves back are fetched together

// A placement while solving, its three bytes side by side: a move taken back reads them with one
// trip to memory, which is what the solving waits on.
struct Cell {
    uint8_t value = 0;
    uint8_t movesLeft = 0;  // moves within the ending not yet known to lose
    uint8_t exit = 0;
};

struct Solving {
    const EndingMaterial& material;
    const EndingTables& built;
    const std::function<void()>& poll;
    size_t pieces;
    std::vector<Cell> cells;
    std::vector<std::vector<uint32_t>> byExit;  // placements by their exit's distance
    size_t work = 0;

    void tick() {
        if (poll && ++work % kPollEvery == 0) poll();
    }

    int8_t valueOf(int slot) const {
        return slot == 0 ? static_cast<int8_t>(King) : slot == 1 ? static_cast<int8_t>(-King) : material[slot - 2];
    }

    bool valid(const Placement& p) const {
        Bitboard seen = 0;
        for (int i = 0; i < p.count; ++i) {
            if (seen & bit(p.squares[i])) return false;
            seen |= bit(p.squares[i]);
            const int8_t v = valueOf(i);
            // A pawn never stands on the far row: it is promoted on arrival.
            if (v == Pawn && rowOf(p.squares[i]) == 8) return false;
            if (v == -Pawn && rowOf(p.squares[i]) == 1) return false;
        }
        return true;
    }

    Position positionOf(const Placement& p) const {
        Position pos;
        for (int i = 0; i < p.count; ++i) pos.board[p.squares[i]] = valueOf(i);
        pos.sideToMove = p.mover + 1;
        return pos;
    }

    // The value of what a capture or a promotion leaves, from its mover's side.
    int exitValue(Board& b) const {
        EndingTables::Piece left[kMostTabledPieces];
        int n = 0;
        for (Bitboard o = b.occupied(); o; o &= o - 1) {
            const int square = lowestSquare(o);
            left[n++] = {b.at(square), static_cast<int8_t>(square)};
        }
        return built.probePieces(left, n, b.us()).value_or(0);
    }

    // The first look at every placement: the king taken at once, the ways out of the ending, and
    // the moves that stay in it.
    void firstLook(std::vector<uint32_t>& wins) {
        const size_t count = cells.size();
        for (size_t index = 0; index < count; ++index) {
            tick();
            const Placement p = placementAt(index, pieces);
            if (!valid(p)) {
                cells[index].value = kNoPlacement;
                continue;
            }
            Board b(positionOf(p));
            MoveList list;
            generateMoves(b, list);
            int stay = 0, winThrough = kLongest + 1, lossFloor = 0;
            bool takesKing = false, drawThrough = false;
            for (int i = 0; i < list.size && !takesKing; ++i) {
                const Move m = list.moves[i];
                const int8_t target = b.at(m.to);
                if (kindOf(target) == King) {
                    takesKing = true;
                } else if (target != 0 || m.promotion != 0) {
                    const Undo u = b.make(m);
                    const int v = exitValue(b);
                    b.unmake(m, u);
                    if (v == 0)
                        drawThrough = true;
                    else if (moverWins(v))
                        lossFloor = std::max(lossFloor, v + 1);
                    else
                        winThrough = std::min(winThrough, v + 1);
                } else {
                    ++stay;
                }
            }
            if (takesKing) {
                cells[index].value = 1;
                wins.push_back(static_cast<uint32_t>(index));
                continue;
            }
            cells[index].movesLeft = static_cast<uint8_t>(stay);
            const int exit = winThrough <= kLongest ? winThrough : drawThrough ? kDrawExit : lossFloor;
            cells[index].exit = static_cast<uint8_t>(exit);
            if (exit != kDrawExit && exit > 0)
                byExit[static_cast<size_t>(exit)].push_back(static_cast<uint32_t>(index));
        }
    }

    // The placements one move before `index`: a piece of the side that just moved steps back
    // to an empty square it could have come from without a capture or a promotion.
    template <typename Visit>
    void predecessors(size_t index, Visit&& visit) const {
        const AttackTables& t = attackTables();
        Placement p = placementAt(index, pieces);
        const int moved = 1 - p.mover;
        Bitboard occupied = 0;
        for (int i = 0; i < p.count; ++i) occupied |= bit(p.squares[i]);
        p.mover = moved;
        for (int i = 0; i < p.count; ++i) {
            const int8_t v = valueOf(i);
            if (sideOf(v) != moved + 1) continue;
            const int to = p.squares[i];
            Bitboard from = 0;
            switch (kindOf(v)) {
                case King: from = t.king[to]; break;
                case Knight: from = t.knight[to]; break;
                case Bishop: from = bishopAttacks(t, to, occupied); break;
                case Rook: from = rookAttacks(t, to, occupied); break;
                case Queen: from = bishopAttacks(t, to, occupied) | rookAttacks(t, to, occupied); break;
                case Pawn:
                    if (moved == 0) {
                        if (to >= 8) from |= bit(to - 8);
                        if (rowOf(to) == 4 && !(occupied & bit(to - 8))) from |= bit(to - 16);
                    } else {
                        if (to < 56) from |= bit(to + 8);
                        if (rowOf(to) == 5 && !(occupied & bit(to + 8))) from |= bit(to + 16);
                    }
                    break;
                default: break;
            }
            for (from &= ~occupied; from; from &= from - 1) {
                p.squares[i] = static_cast<int8_t>(lowestSquare(from));
                visit(placementIndex(p));
            }
            p.squares[i] = static_cast<int8_t>(to);
        }
    }

    // Ply by ply: what one more move reaches from the placements decided at the last ply.
    void solveBackwards(std::vector<uint32_t> decided) {
        std::vector<size_t> batch;
        for (int ply = 2; ply <= kLongest; ++ply) {
            std::vector<uint32_t> next;
            const bool winsNow = ply % 2 == 1;  // the last ply's placements lose for their mover
            // In batches: the moves taken back from a few placements are gathered and their cells
            // fetched ahead, so that the trips to memory overlap.
            for (size_t first = 0; first < decided.size(); first += kBatch) {
                batch.clear();
                for (size_t k = first; k < std::min(decided.size(), first + kBatch); ++k) {
                    tick();
                    predecessors(decided[k], [&](size_t before) {
                        __builtin_prefetch(&cells[before], 1);
                        batch.push_back(before);
                    });
                }
                for (size_t before : batch) {
                    Cell& c = cells[before];
                    if (c.value != 0) continue;
                    if (winsNow) {
                        c.value = static_cast<uint8_t>(ply);
                        next.push_back(static_cast<uint32_t>(before));
                        continue;
                    }
                    if (--c.movesLeft != 0) continue;
                    const uint8_t exit = c.exit;
                    // A way out that draws or wins, or a loss that takes longer through the ways
                    // out, is settled there.
                    if (exit == kDrawExit || exit % 2 == 1 || exit > ply) continue;
                    c.value = static_cast<uint8_t>(ply);
                    next.push_back(static_cast<uint32_t>(before));
                }
            }
            for (uint32_t index : byExit[static_cast<size_t>(ply)]) {
                Cell& c = cells[index];
                if (c.value != 0 || (!winsNow && c.movesLeft != 0)) continue;
                c.value = static_cast<uint8_t>(ply);
                next.push_back(index);
            }
            bool more = !next.empty();
            for (int later = ply + 1; later <= kLongest && !more; ++later)
                more = !byExit[static_cast<size_t>(later)].empty();
            if (!more) return;
            decided = std::move(next);
        }
    }
};

}  // namespace

std::vector<uint8_t> solveEnding(const EndingMaterial& material, const EndingTables& built,
                                 const std::function<void()>& poll) {
    const size_t pieces = material.size() + 2;
    const size_t count = placementCount(pieces);
    Solving s{
        material, built, poll, pieces, std::vector<Cell>(count), std::vector<std::vector<uint32_t>>(kLongest + 2)};
    std::vector<uint32_t> wins;
    s.firstLook(wins);
    s.solveBackwards(std::move(wins));
    std::vector<uint8_t> values(count);
    for (size_t i = 0; i < count; ++i) values[i] = s.cells[i].value;
    return values;
}

}  // namespace engine
