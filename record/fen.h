#pragma once
// A position as the FEN field of a game file: the rows as ranks, row 8 first, the columns 1..8 as
// the files a..h, side 1 in upper case, then "w" when side 1 is to move and "b" for side 2.
#include <optional>
#include <string>
#include <string_view>

#include "engine/position.h"

namespace rf {

std::string fenOf(const engine::Position& p);  // with the fields "- - 0 1" that PGN tools expect
// The board and the side to move of a FEN; the fields after them are not read. On failure `error`
// says what is wrong.
std::optional<engine::Position> parseFen(std::string_view text, std::string& error);

}  // namespace rf
