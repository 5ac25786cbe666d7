#pragma once
// The computer player's choice of move: iterative deepening alpha-beta with quiescence on
// captures and threats to the king, a transposition table and move ordering, limited by a number
// of nodes (from the first node on) so that the same position and level give the same move on
// any machine.
#include <cstdint>
#include <functional>
#include <span>

#include "engine/eval.h"
#include "engine/move.h"
#include "engine/position.h"

namespace engine {

inline constexpr int kMinLevel = 1;
inline constexpr int kMaxLevel = 5;

// A score at or beyond kWinBound means the king is taken within the search; the closer to
// kWinScore, the sooner.
inline constexpr int kWinScore = 30000;
inline constexpr int kWinBound = kWinScore - 1000;

struct SearchResult {
    Move move;
    int score = 0;       // from the mover's point of view
    uint64_t nodes = 0;  // visited
    int depth = 0;       // of the last iteration completed
};

// Parts of the search that can be switched, so that self-play can measure what each is worth
// (rf_match --with, --without). The game plays with the defaults: those that won in self-play on
// the openings that keep the knights, or at least did not lose and mend a fault; the threats and
// the narrow windows lost there (38% and 41% of the points at level 3) and stay off.
struct SearchParts {
    bool shortestWin = true;    // a king capture found is searched on until no shorter one can exist
    bool exchangeOrder = true;  // captures by static exchange; losing ones left out of quiescence
    bool quietThreats = false;  // quiescence tries quiet moves that threaten the king
    bool tableBuckets = true;   // two table slots a position, one kept for the deeper result
    bool aspiration = false;    // iterations start from a narrow window around the last score
};

struct SearchSettings {
    uint64_t nodeBudget = 0;
    int noise = 0;  // the evaluation varies by up to this much, seeded from the position
    int maxDepth = 64;
    const EvalWeights* weights = nullptr;  // nullptr: the tuned weights
    SearchParts parts{};
};

SearchSettings levelSettings(int level);  // level is clamped to 1..5

// `poll`, when set, is called about every 4096 nodes; it may throw to abort the search, and the
// exception leaves chooseMove with nothing changed. A move that takes the king is chosen at once
// (score kWinScore). With no move at all the result holds Move{} and depth 0.
SearchResult chooseMove(const Position& p, int level, const std::function<void()>& poll = {});
// The same, knowing the positions of the game before `p` (oldest first), so that the search can
// steer away from repeating them when it is ahead.
SearchResult chooseMoveInGame(std::span<const Position> earlier, const Position& p, int level,
                              const std::function<void()>& poll = {});
SearchResult search(std::span<const Position> earlier, const Position& p, const SearchSettings& settings,
                    const std::function<void()>& poll = {});

}  // namespace engine
