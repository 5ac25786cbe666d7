#include "record/opening_choice.h"

#include "engine/openings.h"

namespace rf {

namespace {

constexpr uint64_t kListSeed = 1;  // the list that --opening N numbers

// The one place that asks the engine for openings.
std::vector<engine::Position> openings(int count, uint64_t seed) { return engine::matchOpenings(count, seed); }

}  // namespace

engine::Position openingFromSeed(uint64_t seed) { return openings(1, seed).front(); }

engine::Position numberedOpening(int number) { return openings(number, kListSeed).back(); }

}  // namespace rf
