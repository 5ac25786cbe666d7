#pragma once
// Won endings played out: the engine on the winning side against perfect defence from the
// ending tables, as rf_solve measures the levels and the tests check them.
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/ending_tables.h"
#include "engine/search.h"

namespace engine {

// A game still going after this many plies counts as not won (the draw rules end most before).
inline constexpr int kLongestEndingGame = 400;

struct EndingGame {
    bool won = false;
    int plies = 0;    // played, to the capture or to the end
    int optimum = 0;  // the tables' plies to the capture from the start
    int engineMoves = 0;
    double thinkSeconds = 0, longestThink = 0;
};

// The defender's best move by the tables: the longest loss (or a draw or a win where there is
// one); the first of equals. The position's ending must be built.
Move perfectMove(const EndingTables& tables, const Position& p);

// `settings` plays the side to move of `start` (a won tabled position) with the draw rules on;
// the defence plays perfectly.
EndingGame playWonEnding(SearchMemory& memory, const Position& start, const SearchSettings& settings);

// `count` positions of the named ending (built) that the side to move wins, spread evenly over
// the distances to the capture, every other one seen from the other side; seeded.
std::vector<Position> wonPositions(const EndingTables& tables, std::string_view ending, int count, uint64_t seed);

}  // namespace engine
