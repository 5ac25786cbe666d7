#pragma once
// The delay unit: measured once at start-up, then the pace of every animation.
#include "core/game_state.h"

namespace rf {

void calibrateSpeed(Game& g);
void delayUnits(Game& g, double n);  // floor(n * speedFactor) empty loop passes (none below 1)

}  // namespace rf
