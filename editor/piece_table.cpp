#include "editor/piece_table.h"

#include <stdexcept>

namespace pix {

namespace {

constexpr PieceEntry kTable[kPieceCount] = {
    {"1", "1 = King", "King", "King  ", "bluking.fac", "bluking.msk", "redking.fac", "redking.msk"},
    {"2", "2 = Queen", "Queen", "Queen  ", "bluquen.fac", "bluquen.msk", "redquen.fac", "redquen.msk"},
    {"3", "3 = Rook", "Rook", "Rook  ", "blurook.fac", "blurook.msk", "redrook.fac", "redrook.msk"},
    {"4", "4 = Bishop", "Bishop", "Bishop  ", "blubish.fac", "blubish.msk", "redbish.fac", "redbish.msk"},
    {"5", "5 = Knight", "Knight", "Knight  ", "blunite.fac", "blunite.msk", "rednite.fac", "rednite.msk"},
    {"6", "6 = Pawn", "Pawn", "Pawn  ", "blupawn.fac", "blupawn.msk", "redpawn.fac", "redpawn.msk"},
};

}  // namespace

const PieceEntry* pieceTable() { return kTable; }

const PieceEntry& pieceEntry(const std::string& pieceKey) {
    for (const PieceEntry& e : kTable)
        if (pieceKey == e.key) return e;
    throw std::out_of_range("no piece has the key \"" + pieceKey + "\"");
}

std::string pictureFileName(const std::string& pieceKey, const std::string& setKey) {
    const PieceEntry& e = pieceEntry(pieceKey);
    return setKey == "2" ? e.set2Picture : e.set1Picture;
}

std::string maskFileName(const std::string& pieceKey, const std::string& setKey) {
    const PieceEntry& e = pieceEntry(pieceKey);
    return setKey == "2" ? e.set2Mask : e.set1Mask;
}

}  // namespace pix
