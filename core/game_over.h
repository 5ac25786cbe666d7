#pragma once
// The end of a game, as the layers below the game loop see it.

namespace rf {

// Thrown by finishGame once the records are saved: unwinds the finished game (kill scene, move
// routine, playTurn) to the turn loop, which shows the main menu. Games thus never nest on the
// stack, however many are played in one run.
struct GameOver {};

}  // namespace rf
