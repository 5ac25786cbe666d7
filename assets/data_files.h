#pragma once
// The catalogue of the data files that the build makes from assets/ and both programs read: the
// kinds of piece, each kind's file stem, the prefixes of the two sides, every picture's size.
// The board, the kill scenes, the editor, the art tools and the tests take their names from here;
// a test checks it against the build's list of data files.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace datafiles {

// The kinds of piece, numbered as the game stores them; 0 marks an empty square.
enum PieceKind : int16_t { Empty = 0, Pawn = 1, Knight = 2, Bishop = 3, Rook = 4, Queen = 5, King = 6 };

// A piece picture and its mask: 29 x 19 pixels, 551 numbers in column order.
inline constexpr int kPieceWidth = 29;
inline constexpr int kPieceHeight = 19;
inline constexpr int kPieceNumbers = kPieceWidth * kPieceHeight;

struct KindFiles {
    PieceKind kind;
    const char* name;  // "knight": the kind's art sources are pieces/<name>.txt and kill/<name>.txt
    const char* stem;  // "nite": the middle of its file names
    int killWidth;     // its kill picture (<prefix><stem>.end)
    int killHeight;
};

// PieceKind order, pawn first.
inline constexpr std::array<KindFiles, 6> kKinds{{
    {Pawn, "pawn", "pawn", 45, 81},
    {Knight, "knight", "nite", 102, 87},
    {Bishop, "bishop", "bish", 48, 106},
    {Rook, "rook", "rook", 100, 76},
    {Queen, "queen", "quen", 47, 81},
    {King, "king", "king", 61, 81},
}};

constexpr const KindFiles& kindFiles(int kind) { return kKinds.at(static_cast<size_t>(kind - 1)); }

// Side 1's files begin with "red"; side 2's piece files with "blu", its kill pictures with "blue".
constexpr const char* piecePrefix(int side) { return side == 1 ? "red" : "blu"; }
constexpr const char* killPrefix(int side) { return side == 1 ? "red" : "blue"; }

inline std::string pictureFile(int side, int kind) {
    return std::string(piecePrefix(side)) + kindFiles(kind).stem + ".fac";
}
inline std::string maskFile(int side, int kind) {
    return std::string(piecePrefix(side)) + kindFiles(kind).stem + ".msk";
}
inline std::string killFile(int side, int kind) {
    return std::string(killPrefix(side)) + kindFiles(kind).stem + ".end";
}

// The intro logo.
inline constexpr const char* kLogoFile = "logo.fac";
inline constexpr int kLogoWidth = 156;
inline constexpr int kLogoHeight = 81;

// The records the game keeps in the data folder (not made by the build).
inline constexpr const char* kRecordsFile = "records.sav";

struct DataFile {
    std::string name;
    int width;
    int height;
};

// Every data file the build makes: the 24 piece pictures and masks, the 12 kill pictures, the logo.
inline std::vector<DataFile> allDataFiles() {
    std::vector<DataFile> files;
    for (int side = 1; side <= 2; ++side)
        for (const KindFiles& k : kKinds) {
            files.push_back({pictureFile(side, k.kind), kPieceWidth, kPieceHeight});
            files.push_back({maskFile(side, k.kind), kPieceWidth, kPieceHeight});
            files.push_back({killFile(side, k.kind), k.killWidth, k.killHeight});
        }
    files.push_back({kLogoFile, kLogoWidth, kLogoHeight});
    return files;
}

}  // namespace datafiles
