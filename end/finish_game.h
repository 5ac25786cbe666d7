#pragma once
// The winner line, the statistics screen and the update of the records after a king is taken.
#include "core/game_state.h"

namespace rf {

// Thrown by finishGame once the records are saved: unwinds the finished game (kill scene, move
// routine, playTurn) to the turn loop, which shows the main menu. Games thus never nest on the
// stack, however many are played in one run.
struct GameOver {};

[[noreturn]] void finishGame(Game& g);  // ends by throwing GameOver

// Adds the figures of the game that just ended (GameStats, after the loser's king is set to 0)
// to entries 1 to 27 of the records.
void addGameToRecords(GameState& s);

}  // namespace rf
