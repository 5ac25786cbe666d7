#pragma once
// The openings a game may begin from (--opening): short walks out of the standard start along
// which neither side leaves its king to be taken, rated about even by a short search.
#include <cstdint>

#include "engine/position.h"

namespace rf {

inline constexpr int kOpeningCount = 100;  // --opening N takes 1..kOpeningCount

engine::Position openingFromSeed(uint64_t seed);  // a seeded one (--opening random)
engine::Position numberedOpening(int number);     // number 1..kOpeningCount of one fixed list

}  // namespace rf
