#include "engine/openings.h"

#include <algorithm>
#include <cstdlib>
#include <span>

#include "engine/board.h"
#include "engine/exchange.h"
#include "engine/move_list.h"
#include "engine/movegen.h"
#include "engine/opening_list.h"
#include "engine/search.h"
#include "engine/seeded_random.h"

namespace engine {

namespace {

constexpr int kMinPlies = 6, kExtraPlies = 7;
constexpr uint64_t kCheckNodes = 20000;
constexpr int kCheckDepth = 3;  // the rating must come from a search at least this deep
// The last move of a walk: this many of the calm ones are tried.
constexpr int kLastMoveTries = 12;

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
    for (int i = 0; i < out.size; ++i)
        if (out.scores[i] == fewest) std::swap(out.moves[calmest++], out.moves[i]);
    return out.size;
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
// those after which no piece reaches a king, tried in a random order until one passes the check.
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
        result = b.position();
        if (isFairOpening(result)) return true;
        b.unmake(m, u);
    }
    return false;
}

}  // namespace

bool isFairOpening(const Position& p) {
    Board b(p);
    if (kingInReach(b) || !bothKeepKnights(b) || takesKingWithinTwo(b)) return false;
    SearchSettings check;
    check.nodeBudget = kCheckNodes;
    // The list was rated by the search with every part, whatever the game's defaults become.
    check.parts = SearchParts{true, true, true, true, true};
    const SearchResult r = search({}, p, check);
    return r.depth >= kCheckDepth && std::abs(r.score) <= kOpeningLevelWithin;
}

Position generateOpening(uint64_t seed) {
    SeededRandom random(seed);
    Position p;
    while (!tryWalk(random, p)) {
    }
    return p;
}

int openingCount() { return static_cast<int>(openingList().size()); }

Position openingNumber(int n) {
    const std::span<const char* const> list = openingList();
    const int count = static_cast<int>(list.size());
    const int index = ((std::max(n, 1) - 1) % count);
    return parsePosition(list[static_cast<size_t>(index)]).value_or(startPosition());
}

Position openingFor(uint64_t seed) {
    return openingNumber(static_cast<int>(seed % static_cast<uint64_t>(openingCount())) + 1);
}

std::vector<Position> matchOpenings(int count, uint64_t seed) {
    std::vector<Position> openings;
    const int first = static_cast<int>((seed - 1) % static_cast<uint64_t>(openingCount()));
    for (int i = 0; i < count; ++i) openings.push_back(openingNumber(first + i + 1));
    return openings;
}

}  // namespace engine
