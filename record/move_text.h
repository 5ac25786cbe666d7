#pragma once
// A move as a game file writes it: the kind's letter (none for a pawn), the origin, "-" or "x"
// (a capture), the target and for a promotion "=" and the new kind's letter, as "Nb1xe8" or
// "b2-b4". Columns 1..8 are the files a..h, rows 1..8 the ranks 1..8.
#include <optional>
#include <string>
#include <string_view>

#include "core/game_state.h"

namespace rf {

struct RecordedMove {
    Square from{1, 1}, to{1, 1};
    int kind = Pawn;  // the moving kind, Pawn..King
    bool capture = false;
    int promotion = 0;    // the kind a pawn became on the far row; 0: none
    std::string comment;  // a note written after the move (a take back)
    bool operator==(const RecordedMove&) const = default;
};

std::string squareName(Square s);  // "b1"
std::string moveText(const RecordedMove& m);
// The move of a text in that form (comment empty); none when it is not one.
std::optional<RecordedMove> parseMoveText(std::string_view text);

// The letter of a kind in a move or a FEN ('P' for the pawn), upper case; 0 for none.
char kindLetter(int kind);
int kindOfLetter(char upperCaseLetter);  // 0 for a letter that names no kind

}  // namespace rf
