#include "engine/openings.h"

#include <algorithm>
#include <cstdlib>

#include "engine/board.h"
#include "engine/exchange.h"
#include "engine/move_list.h"
#include "engine/movegen.h"
#include "engine/search.h"
#include "engine/seeded_random.h"

namespace engine {

namespace {

constexpr int kMinPlies = 6, kExtraPlies = 7;
constexpr uint64_t kCheckNodes = 20000;
constexpr int kCheckDepth = 3;  // the rating must come from a search at least this deep
// The last move of a walk: this many of the calm ones looked at by a search this small first.
constexpr int kLastMoveTries = 12;
constexpr uint64_t kGlanceNodes = 3000;

bool kingInReach(const Board& b) { return b.canTakeKing() || b.kingThreatened(); }

// How many pieces of either side could take the other side's king at once.
int piecesInReach(const Board& b) {
    int n = 0;
    for (int side = 0; side < 2; ++side) {
        const int king = b.kingSquare(side ^ 1);
        if (king >= 0) n += popCount(attackersOf(b, king, side, b.occupied()));
    }
    return n;
}

// The moves without a capture; those that leave the fewest pieces within reach of a king
// (`fewest`) come first, `calmest` of them.
int quietMoves(Board& b, MoveList& out, int& calmest, int& fewest) {
    MoveList all;
    generateMoves(b, all);
    out.size = calmest = 0;
    fewest = 1 << 20;
    for (int i = 0; i < all.size; ++i) {
        const Move m = all.moves[i];
        if (b.at(m.to) != 0) continue;
        const Undo u = b.make(m);
        const int reach = piecesInReach(b);
        b.unmake(m, u);
        out.add(m.from, m.to, m.promotion);
        out.scores[out.size - 1] = reach;
        fewest = std::min(fewest, reach);
    }
    // The calmest first, in the order they came.
    int front = 0;
    for (int i = 0; i < out.size; ++i)
        if (out.scores[i] == fewest) std::swap(out.moves[front++], out.moves[i]);
    calmest = front;
    return out.size;
}

bool bothKeepKnights(const Board& b) { return b.pieces(0, Knight) != 0 && b.pieces(1, Knight) != 0; }

// Whether the side to move takes the king on its next move or the one after, whatever the
// opponent answers: the wide knight jumps make such a threat the usual way a game is decided.
bool takesKingWithinTwo(Board& b) {
    if (b.canTakeKing()) return true;
    MoveList moves;
    generateMoves(b, moves);
    for (int i = 0; i < moves.size; ++i) {
        const Undo u = b.make(moves.moves[i]);
        bool forced = !b.canTakeKing();
        if (forced) {
            MoveList replies;
            generateMoves(b, replies);
            forced = replies.size > 0;  // with no reply the game stands still
            for (int j = 0; j < replies.size && forced; ++j) {
                const Undo v = b.make(replies.moves[j]);
                forced = b.canTakeKing();
                b.unmake(replies.moves[j], v);
            }
        }
        b.unmake(moves.moves[i], u);
        if (forced) return true;
    }
    return false;
}

// Puts first the moves after which the opponent cannot force the king's capture within two of
// its moves, and says how many there are.
int soundFirst(Board& b, MoveList& moves) {
    int sound = 0;
    for (int i = 0; i < moves.size; ++i) {
        const Undo u = b.make(moves.moves[i]);
        const bool ok = !takesKingWithinTwo(b);
        b.unmake(moves.moves[i], u);
        if (ok) std::swap(moves.moves[sound++], moves.moves[i]);
    }
    return sound;
}

// One seeded walk. While every move leaves the opponent a forced capture of the king (from the
// start position on, it does), one of the moves that leave the fewest pieces within reach of a
// king, at times any; then only moves that leave no forced capture. The last move is one of
// those after which no piece reaches a king and a small search finds the game about even,
// tried in a random order, the first that passes the full check.
bool tryWalk(SeededRandom& random, Position& result) {
    Board b(startPosition());
    const int plies = kMinPlies + random.below(kExtraPlies);
    for (int ply = 0; ply + 1 < plies; ++ply) {
        MoveList moves;
        int calmest = 0, fewest = 0;
        if (quietMoves(b, moves, calmest, fewest) == 0) return false;
        const int sound = soundFirst(b, moves);
        const int choices = sound > 0 ? sound : random.below(4) != 0 ? calmest : moves.size;
        b.make(moves.moves[random.below(choices)]);
    }
    MoveList moves;
    int calmest = 0, fewest = 0;
    if (quietMoves(b, moves, calmest, fewest) == 0 || fewest > 0) return false;
    moves.size = calmest;
    int sound = soundFirst(b, moves);
    for (int tries = 0; tries < kLastMoveTries && sound > 0; ++tries) {
        const int pick = random.below(sound);
        const Move m = moves.moves[pick];
        moves.moves[pick] = moves.moves[--sound];
        const Undo u = b.make(m);
        SearchSettings glance;
        glance.nodeBudget = kGlanceNodes;
        const SearchResult r = search({}, b.position(), glance);
        if (r.depth >= 2 && std::abs(r.score) <= kOpeningLevelWithin && bothKeepKnights(b)) {
            result = b.position();
            if (isFairOpening(result)) return true;
        }
        b.unmake(m, u);
    }
    return false;
}

uint64_t listSeed(uint64_t seed, int n) {
    return seed * 0x9E3779B97F4A7C15ULL + static_cast<uint64_t>(n) * 0xD1B54A32D192ED03ULL;
}

}  // namespace

bool isFairOpening(const Position& p) {
    const Board b(p);
    if (kingInReach(b) || !bothKeepKnights(b)) return false;
    SearchSettings check;
    check.nodeBudget = kCheckNodes;
    const SearchResult r = search({}, p, check);
    return r.depth >= kCheckDepth && std::abs(r.score) <= kOpeningLevelWithin;
}

Position openingFor(uint64_t seed) {
    SeededRandom random(seed);
    Position p;
    while (!tryWalk(random, p)) {
    }
    return p;
}

Position openingNumber(int n) { return openingFor(listSeed(1, n < 1 ? 1 : n)); }

std::vector<Position> matchOpenings(int count, uint64_t seed) {
    std::vector<Position> openings;
    for (int n = 1; n <= count; ++n) openings.push_back(openingFor(listSeed(seed, n)));
    return openings;
}

}  // namespace engine
