#pragma once
// The draw rules as the tools judge a game: the same position with the same side to move a third
// time, or 50 moves of each side without a capture or a pawn move.
#include <algorithm>
#include <vector>

#include "engine/position.h"
#include "engine/search.h"

namespace engine {

class DrawRules {
public:
    // The position after a move (`resets`: the move was a capture or a pawn move).
    void add(const Position& p, bool resets) {
        if (resets) positions_.clear();
        positions_.push_back(p);
    }
    bool drawn() const {
        if (positions_.empty()) return false;
        if (static_cast<int>(positions_.size()) - 1 >= kQuietPliesToDraw) return true;
        return std::count(positions_.begin(), positions_.end(), positions_.back()) >= 3;
    }
    // Whether `m` from `p` resets the count: a capture or a pawn move.
    static bool resets(const Position& p, Move m) { return p.board[m.to] != 0 || kindOf(p.board[m.from]) == Pawn; }

private:
    std::vector<Position> positions_;  // since the last capture or pawn move
};

}  // namespace engine
