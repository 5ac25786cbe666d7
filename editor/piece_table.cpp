/*
 * Keeps one constant row per piece and turns the editor's two key answers into a row and into file
 * names. The names come from datafiles, which wants a side and a kind, so both keys are translated
 * first.
 */
#include "editor/piece_table.h"

#include <stdexcept>

namespace pix {

namespace {

constexpr PieceEntry kTable[kPieceCount] = {
    {"1", "1 = King", "King", "King  ", datafiles::King},
    {"2", "2 = Queen", "Queen", "Queen  ", datafiles::Queen},
    {"3", "3 = Rook", "Rook", "Rook  ", datafiles::Rook},
    {"4", "4 = Bishop", "Bishop", "Bishop  ", datafiles::Bishop},
    {"5", "5 = Knight", "Knight", "Knight  ", datafiles::Knight},
    {"6", "6 = Pawn", "Pawn", "Pawn  ", datafiles::Pawn},
};

}  // namespace

// Points to static storage, so it stays valid for the whole run and must not be freed.
const PieceEntry* pieceTable() { return kTable; }

const PieceEntry& pieceEntry(const std::string& pieceKey) {
    for (const PieceEntry& e : kTable)
        if (pieceKey == e.key) return e;
    throw std::out_of_range("no piece has the key \"" + pieceKey + "\"");
}

namespace {

// Set and side run opposite ways: "2" gives side 1, and anything else gives side 2 without an
// error.
int sideOfSet(const std::string& setKey) { return setKey == "2" ? 1 : 2; }

}  // namespace

std::string pictureFileName(const std::string& pieceKey, const std::string& setKey) {
    return datafiles::pictureFile(sideOfSet(setKey), pieceEntry(pieceKey).kind);
}

std::string maskFileName(const std::string& pieceKey, const std::string& setKey) {
    return datafiles::maskFile(sideOfSet(setKey), pieceEntry(pieceKey).kind);
}

}  // namespace pix
