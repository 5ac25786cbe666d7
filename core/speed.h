#pragma once
// The delay unit: measured once at start-up, then the pace of every animation.
#include "core/game_state.h"

namespace rf {

inline constexpr double kCalibrationSeconds = 2;

// Counts loop passes for two seconds of the clock. A quick start counts for `seconds` only and
// scales the count to two seconds' worth.
void calibrateSpeed(Game& g, double seconds = kCalibrationSeconds);
void delayUnits(Game& g, double n);  // floor(n * speedFactor) empty loop passes (none below 1)

}  // namespace rf
