#pragma once
// Start-up, new game, speed calibration and the records file's loading and recovery.
#include "core/game_state.h"

namespace rf {

void startUp(Game& g);             // the program: never returns (ends by endProgram)
void newGame(Game& g);
void calibrateSpeed(Game& g);
void delayUnits(Game& g, double n);  // floor(n * speedFactor) empty loop passes (none below 1)
void loadRecords(Game& g);
void recoverRecords(Game& g);
void reportUnusableDrive(Game& g);

}  // namespace rf
