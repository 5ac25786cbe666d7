/*
 * Hands a seed or a list number straight to the engine's opening functions.
 */
#include "record/opening_choice.h"

#include "engine/openings.h"

namespace rf {

engine::Position openingFromSeed(uint64_t seed) { return engine::openingFor(seed); }

engine::Position numberedOpening(int number) { return engine::openingNumber(number); }

}  // namespace rf
