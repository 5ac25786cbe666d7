#pragma once
// Playing a recorded game over again by the game's own rules: a move the rules refuse, a wrong
// kind or a wrong capture mark is an error, never played. The troop counters follow the moves as
// the game counts them: a promoted piece is not counted in, a captured one is taken off its new kind.
#include <array>
#include <optional>
#include <string>

#include "engine/position.h"
#include "record/move_text.h"

namespace rf {

// Troops left, [side 1..2][kind Pawn..King]; index 0 unused.
using Troops = std::array<std::array<float, 7>, 3>;

// The pieces of each side and kind on the board.
Troops troopsOn(const engine::Position& p);

// What makes a position no place to begin a game: not exactly one king a side, or a pawn on row 1
// or row 8 (where it would have been promoted). None when it may begin one; a king the side to
// move can take at once is allowed.
std::optional<std::string> startProblem(const engine::Position& p);

struct ReplayBoard {
    engine::Position position;
    Troops troops{};
    bool kingTaken = false;  // the last move took a king: the game is over
};

ReplayBoard replayStart(const engine::Position& p);

// Plays `m` on the board: none when it was played, else why it cannot be (the board is unchanged).
std::optional<std::string> playRecordedMove(ReplayBoard& b, const RecordedMove& m);

// Whether the rules accept the move of the piece on `from` to `to` for the side to move, and
// whether it takes the king: the game's own verdict on the engine's board.
enum class RecordVerdict { Refused, Played, TakesKing };
RecordVerdict recordVerdict(const engine::Position& p, Square from, Square to);

}  // namespace rf
