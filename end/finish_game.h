#pragma once
// The winner line, the statistics screen and the update of the records after a king is taken.
#include "core/game_over.h"
#include "core/game_state.h"

namespace rf {

[[noreturn]] void finishGame(Game& g);  // ends by throwing GameOver

// Adds the figures of the game that just ended (GameStats, after the loser's king is set to 0)
// to entries 1 to 27 of the records.
void addGameToRecords(GameState& s);

}  // namespace rf
