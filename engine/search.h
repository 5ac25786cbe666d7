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
#include "engine/search_memory.h"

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
    // Of the last iteration completed; 0 when only the first look (every move scored by the
    // static evaluation of the position it leads to) was. The move is that of a finished pass,
    // or with SearchParts::partialIterations one that beat its best in full.
    int depth = 0;
    bool fromTable = false;  // chosen by the ending tables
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
    // From the second iteration on, a move that beat the last iteration's best in full is played
    // even when its own iteration is cut short by the budget (worth 59% of the points at level 3).
    // Off (levels 1 and 2): a move always comes from a finished iteration or the first look.
    bool partialIterations = true;
};

// How a search plays the endings the tables hold (two kings and at most two more pieces).
enum class EndingPlay {
    Search,    // as any other position, without the tables
    Converts,  // the tables' best move, now and then one that keeps the result but takes longer
    Perfect,   // the tables' best move: the shortest win, the longest loss
};

// A slip of EndingPlay::Converts costs at most this many plies of the best line, and none comes
// while the capture is this near (a capture in three moves or less is seen and taken).
inline constexpr int kEndingSlipPlies = 2;
inline constexpr int kEndingSlipsFrom = 5;

struct SearchSettings {
    uint64_t nodeBudget = 0;
    int noise = 0;  // the evaluation varies by up to this much, seeded from the position
    int maxDepth = 64;
    const EvalWeights* weights = nullptr;  // nullptr: the tuned weights
    SearchParts parts{};
    EndingPlay endings = EndingPlay::Search;
    int slipsPerMille = 0;  // EndingPlay::Converts: the share of moves that slip, seeded by position
    // The game's draw rules are on: besides a repetition (which the search always scores as a
    // draw), 50 moves of each side without a capture or a pawn move draw.
    bool drawRules = false;
};

// Plies of each side without a capture or a pawn move after which the draw rules draw the game.
inline constexpr int kQuietPliesToDraw = 100;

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
// The same with the memory a program keeps from move to move (its tables, the endings built), which
// spares each move the set-up; the move is the same as without it.
SearchResult search(SearchMemory& memory, std::span<const Position> earlier, const Position& p,
                    const SearchSettings& settings, const std::function<void()>& poll = {});
SearchResult chooseMoveInGame(SearchMemory& memory, std::span<const Position> earlier, const Position& p, int level,
                              bool drawRules, const std::function<void()>& poll = {});

}  // namespace engine
