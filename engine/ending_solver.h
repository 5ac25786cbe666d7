#pragma once
// The retrograde solver behind the ending tables: the values of every placement of one material,
// from the positions where the side to move takes the king backwards, move by move undone.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/ending_tables.h"

namespace engine {

// The values of `material` by placement index (ending_tables.h). The tables that its captures
// and promotions lead into must be built in `built` already. `poll` is called now and then.
std::vector<uint8_t> solveEnding(const EndingMaterial& material, const EndingTables& built,
                                 const std::function<void()>& poll);

}  // namespace engine
