#pragma once
// The openings a game may begin from (--opening): short walks out of the standard start along
// which neither side leaves its king to be taken, rated about even by a short search.
#include <cstdint>

#include "engine/position.h"

namespace rf {

// --opening N takes 1..kOpeningCount: the size of the engine's list (a test holds the two together,
// so the command line can check a number without linking the engine).
inline constexpr int kOpeningCount = 128;

engine::Position openingFromSeed(uint64_t seed);  // a seeded one (--opening random)
engine::Position numberedOpening(int number);     // number 1..kOpeningCount of one fixed list

}  // namespace rf
