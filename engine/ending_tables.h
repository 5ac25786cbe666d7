#pragma once
// Exact tables of the endings of the two kings and at most two more pieces: for every placement
// and side to move, the plies to a king's capture with best play on both sides. Each table is
// built in memory by retrograde analysis over the engine's own move generator, the first time it
// is asked for (after the tables its captures and promotions lead into).
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/board.h"
#include "engine/position.h"

namespace engine {

inline constexpr int kMostTabledPieces = 4;
// Four-piece tables kept at once (16.5 MB each): a long run of games meets more endings than it
// needs to keep; the oldest built goes first.
inline constexpr size_t kKeptFourPieceTables = 8;

// A table's value of a position: the plies to the capture of a king with best play. Odd: the
// side to move takes the king; even (from 2): its own king is taken; 0: neither can force it.
inline bool moverWins(int value) { return value % 2 == 1; }
inline bool moverLoses(int value) { return value > 0 && value % 2 == 0; }

// The pieces of a tabled ending besides the two kings, as on the board (side 1 positive), in the
// order a table indexes them.
using EndingMaterial = std::vector<int8_t>;

class EndingTable {
public:
    EndingTable(EndingMaterial material, std::vector<uint8_t> values)
        : material_(std::move(material)), values_(std::move(values)) {}
    const EndingMaterial& material() const { return material_; }
    const std::vector<uint8_t>& values() const { return values_; }

private:
    EndingMaterial material_;
    std::vector<uint8_t> values_;  // by placement index; kNoPlacement where pieces overlap
};

// A placement as the tables index it: the square of side 1's king, side 2's king, then the other
// pieces in the table's order, and the side to move (0 for side 1).
struct Placement {
    std::array<int8_t, kMostTabledPieces> squares{};
    int count = 0;
    int mover = 0;
};

inline constexpr uint8_t kNoPlacement = 255;

// The ending's name, side 1's pieces first ("KQvKR"); nullopt when the position is no tabled
// ending (a king missing, more than four pieces).
std::optional<std::string> endingName(const Position& p);

// The endings the engine has built so far. A program keeps one (in the engine's SearchMemory)
// and so builds each table once.
class EndingTables {
public:
    // At most `keptFourPieceTables` four-piece tables stay built at once (a tool that shares
    // its tables between threads keeps them all: a table dropped would be built again).
    explicit EndingTables(size_t keptFourPieceTables = kKeptFourPieceTables)
        : keptFourPieceTables_(keptFourPieceTables) {}

    // The value of the position when its table is built; nullopt otherwise.
    std::optional<int> probe(const Board& b) const;
    std::optional<int> probe(const Position& p) const;
    // Builds the table of p's ending, and the tables it leads into, where they are not built
    // yet; false when p is no tabled ending. `poll` is called now and then and may throw: the
    // tables completed before stay, the one being built is dropped.
    bool prepare(const Position& p, const std::function<void()>& poll = {});
    // The same by name ("KRvKN"); false for a name that is no tabled ending.
    bool prepare(std::string_view name, const std::function<void()>& poll = {});
    // The built table of the named ending in its own orientation (the stronger side as side 1),
    // nullptr when not built.
    const EndingTable* table(std::string_view name) const;
    size_t bytes() const;
    size_t count() const { return tables_.size(); }

    // For the solver: the value of a placement given by pieces and squares in any order (the
    // kings among them), when its table is built.
    struct Piece {
        int8_t value;
        int8_t square;
    };
    std::optional<int> probePieces(const Piece* pieces, int count, int mover) const;

private:
    const EndingTable* find(const EndingMaterial& canonical) const;
    void build(const EndingMaterial& canonical, const std::function<void()>& poll);
    void keepFewFourPieceTables(const EndingMaterial& wanted);

    // A material by its kinds, each side's larger first (base 6): the solver's quick look-up.
    static size_t codeOf(const int8_t* one, int ones, const int8_t* two, int twos);
    static size_t codeOf(const EndingMaterial& canonical);

    std::map<EndingMaterial, std::unique_ptr<EndingTable>> tables_;
    std::array<const EndingTable*, 36 * 36> byCode_{};
    std::vector<EndingMaterial> fourPieceOrder_;  // as built, oldest first
    size_t keptFourPieceTables_;
};

// For the solver and its tests: the number of placements of a material (both sides to move),
// and the index of a placement (mirrored so that side 1's king stands in columns 1..4).
size_t placementCount(size_t pieces);
Placement placementAt(size_t index, size_t pieces);
// Inline: the solver computes one for every move it takes back.
inline size_t placementIndex(Placement p) {
    if (colOf(p.squares[0]) > 4)
        for (int i = 0; i < p.count; ++i) p.squares[i] = static_cast<int8_t>(p.squares[i] ^ 7);
    size_t index = static_cast<size_t>(p.squares[0] / 8 * 4 + p.squares[0] % 8);
    for (int i = 1; i < p.count; ++i) index = index * 64 + static_cast<size_t>(p.squares[i]);
    return index * 2 + static_cast<size_t>(p.mover);
}

}  // namespace engine
