#pragma once
// The numbered openings, in text form (see openings.h); the list is written by rf_openings.
#include <span>

namespace engine {

std::span<const char* const> openingList();

}  // namespace engine
