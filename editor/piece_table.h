#pragma once
// The editor's own numbering of the pieces (1 = King ... 6 = Pawn) and the files of each.
// Set 1 is the "blu" set of files (the game's side 2), set 2 the "red" set (side 1).
#include <string>

#include "assets/data_files.h"

namespace pix {

struct PieceEntry {
    const char* key;         // "1".."6"
    const char* menuLine;    // "1 = King"
    const char* name;        // shown after "Editing "
    const char* panelTitle;  // the editing screen's title, with two trailing blanks
    datafiles::PieceKind kind;
};

inline constexpr int kPieceCount = 6;

// All six rows, in menu order.
const PieceEntry* pieceTable();

// The row of pieceKey "1".."6"; throws std::out_of_range for anything else.
const PieceEntry& pieceEntry(const std::string& pieceKey);

// The picture and mask file of a piece in a set: the set 2 (side 1) names for setKey "2", else set 1.
std::string pictureFileName(const std::string& pieceKey, const std::string& setKey);
std::string maskFileName(const std::string& pieceKey, const std::string& setKey);

}  // namespace pix
