#pragma once
#include <optional>

#include "core/game_state.h"

namespace rf {

void showRecords(Game& g);  // the all-time records in the 640 x 350 mode, until a key

// The figures the records screen computes. nullopt where the screen prints a plain "0" instead.
// Average seconds per game, cut (not rounded) to hundredths; nothing without a time or without a
// game to divide by (a hand-edited file can hold a time and no games).
std::optional<float> averageTimeFigure(float totalSeconds, float gamesPlayed);
// Share of the games won in per cent, unrounded; nothing before the first game.
std::optional<float> winPercentageFigure(float wins, float gamesPlayed);

}  // namespace rf
