#pragma once
// The start of every game of a run given with --position: a file that holds either the engine's
// position text (8 rows of 8 characters, row 1 first, then the side to move) or a game file, whose
// last position and side to move it takes.
#include <string>
#include <string_view>

#include "engine/position.h"
#include "record/game_record.h"

namespace rf {

// Throws RecordError naming `fileName` and the problem: a text that is neither form, or a
// position that cannot begin a game (not one king a side, a pawn on row 1 or row 8).
engine::Position readStartPosition(std::string_view text, const std::string& fileName);

}  // namespace rf
