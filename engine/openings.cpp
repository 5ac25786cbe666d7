#include "engine/openings.h"

#include <cstdlib>

#include "engine/movegen.h"
#include "engine/search.h"

namespace engine {

namespace {

bool opponentCanTakeKing(const Position& p) {
    for (const Move& m : legalMoves(p))
        if (takesKing(p, m)) return true;
    return false;
}

// The moves after which the opponent cannot take the mover's king at once.
std::vector<Move> safeMoves(const Position& p) {
    std::vector<Move> safe;
    for (const Move& m : legalMoves(p))
        if (!takesKing(p, m) && !opponentCanTakeKing(applyMove(p, m))) safe.push_back(m);
    return safe;
}

}  // namespace

std::vector<Position> matchOpenings(int count, uint64_t seed) {
    constexpr int kMinPlies = 6, kExtraPlies = 7;
    constexpr int kLevelWithin = 60;  // centipawns, by a search of kCheckNodes nodes
    constexpr uint64_t kCheckNodes = 20000;
    SeededRandom random(seed);
    std::vector<Position> openings;
    while (static_cast<int>(openings.size()) < count) {
        Position p = startPosition();
        const int plies = kMinPlies + random.below(kExtraPlies);
        bool ok = true;
        for (int ply = 0; ply < plies && ok; ++ply) {
            const std::vector<Move> moves = safeMoves(p);
            ok = !moves.empty();
            if (ok) p = applyMove(p, moves[random.below(static_cast<int>(moves.size()))]);
        }
        if (!ok) continue;
        SearchSettings check;
        check.nodeBudget = kCheckNodes;
        if (std::abs(search({}, p, check).score) > kLevelWithin) continue;
        bool repeated = false;
        for (const Position& o : openings) repeated = repeated || o == p;
        if (!repeated) openings.push_back(p);
    }
    return openings;
}

}  // namespace engine
