/*
 * Turns a position, or a name such as KQvKR, into a table index, and builds the tables on demand.
 * A material is first put in canonical form, the stronger side as side 1, so that one table serves
 * both colours. Preparing an ending builds what it leads into, solves it, files it by material and
 * by numeric code, then drops surplus four-piece tables. Probing builds nothing: it finds the
 * table by code, turns the board round if needed and reads one byte. The code array holds plain
 * pointers to tables the map owns, so the two must change together.
 */
#include "engine/ending_tables.h"

#include <algorithm>

#include "engine/ending_solver.h"

namespace engine {

namespace {

// Indexed by kind, so the order must follow the kind numbers; the dot fills index 0, the empty
// square.
constexpr char kKindLetters[] = ".PNBRQK";

// A square seen from the other side: rows counted from the other end.
constexpr int flipped(int square) { return square ^ 56; }

// Descending order puts side 1's larger kinds first and side 2's smaller first: a queen against
// pawn and rook is 5, -1, -4.
EndingMaterial sortedMaterial(EndingMaterial m) {
    std::sort(m.begin(), m.end(), [](int8_t a, int8_t b) { return a > b; });
    return m;
}

std::vector<int> kindsOfSide(const EndingMaterial& m, int side) {
    std::vector<int> kinds;
    for (int8_t v : m)
        if (sideOf(v) == side) kinds.push_back(kindOf(v));
    std::sort(kinds.begin(), kinds.end(), std::greater<>());
    return kinds;
}

// Whether the material is to be seen from the other side: the tables keep the stronger side
// (more pieces, then the larger kinds) as side 1.
bool flipsToCanonical(const EndingMaterial& m) {
    // Equal sides, as in KRvKR, compare false both ways and stay as they are; KRvKQ compares {4}
    // with {5} and is flipped.
    const std::vector<int> one = kindsOfSide(m, 1), two = kindsOfSide(m, 2);
    if (one.size() != two.size()) return two.size() > one.size();
    return two > one;
}

EndingMaterial flippedMaterial(const EndingMaterial& m) {
    EndingMaterial f;
    // Negating reverses the descending order, hence the new sort.
    for (int8_t v : m) f.push_back(static_cast<int8_t>(-v));
    return sortedMaterial(f);
}

std::string nameOf(const EndingMaterial& m) {
    std::string name = "K";
    for (int kind : kindsOfSide(m, 1)) name += kKindLetters[kind];
    name += "vK";
    for (int kind : kindsOfSide(m, 2)) name += kKindLetters[kind];
    return name;
}

std::optional<EndingMaterial> materialNamed(std::string_view name) {
    const size_t v = name.find('v');
    if (name.size() < 3 || name[0] != 'K' || v == std::string_view::npos || v + 1 >= name.size() || name[v + 1] != 'K')
        return std::nullopt;
    EndingMaterial m;
    for (size_t i = 0; i < name.size(); ++i) {
        if (i == 0 || i == v || i == v + 1) continue;
        // The search stops before K, so an extra king, a second v or an unknown letter ends at the
        // bound and fails the name. In KQvKR the Q gives 5 and the R, standing after the v, gives
        // -4.
        const char* at = std::find(kKindLetters + 1, kKindLetters + 6, name[i]);
        if (at == kKindLetters + 6) return std::nullopt;  // kings besides the two, or no kind
        const int kind = static_cast<int>(at - kKindLetters);
        m.push_back(static_cast<int8_t>(i < v ? kind : -kind));
    }
    if (m.size() + 2 > kMostTabledPieces) return std::nullopt;
    return sortedMaterial(m);
}

}  // namespace

size_t placementCount(size_t pieces) {
    // The remaining pieces take 64 squares each, overlaps included: 4096 placements for two
    // pieces, 262144 for three, 16777216 for four.
    size_t n = 32 * 2;  // side 1's king in columns 1..4, either side to move
    for (size_t i = 1; i < pieces; ++i) n *= 64;
    return n;
}

Placement placementAt(size_t index, size_t pieces) {
    Placement p;
    p.count = static_cast<int>(pieces);
    // Undoes placementIndex from the low end: one bit for the mover, then six bits a piece, last
    // piece first.
    p.mover = static_cast<int>(index & 1);
    index >>= 1;
    for (int i = p.count - 1; i >= 1; --i) {
        p.squares[i] = static_cast<int8_t>(index & 63);
        index >>= 6;
    }
    // What is left is 0..31, four columns to a row: 13 becomes 13 / 4 * 8 + 1 = 25, and
    // placementIndex turns 25 back into 13.
    p.squares[0] = static_cast<int8_t>(index / 4 * 8 + index % 4);
    return p;
}

std::optional<std::string> endingName(const Position& p) {
    EndingMaterial m;
    int kings[2] = {0, 0}, pieces = 0;
    for (int8_t v : p.board) {
        if (v == 0) continue;
        ++pieces;
        if (kindOf(v) == King)
            ++kings[sideOf(v) - 1];
        else
            m.push_back(v);
    }
    if (kings[0] != 1 || kings[1] != 1 || pieces > kMostTabledPieces) return std::nullopt;
    // The name keeps the position's own colours, so it can be KvKQ; prepare and table do the
    // flipping.
    return nameOf(sortedMaterial(m));
}

std::optional<int> EndingTables::probePieces(const Piece* pieces, int count, int mover) const {
    if (count > kMostTabledPieces) return std::nullopt;
    // Without a heap allocation: the solver asks this for every capture of every placement.
    int kings[2] = {-1, -1};
    int8_t side[2][2] = {};  // the kinds of each side besides its king, larger first
    int sideCount[2] = {0, 0}, extras = 0;
    for (int i = 0; i < count; ++i) {
        const int s = sideOf(pieces[i].value) - 1;
        if (kindOf(pieces[i].value) == King) {
            if (kings[s] >= 0) return std::nullopt;
            kings[s] = pieces[i].square;
            continue;
        }
        // Four pieces with a king missing would give three extras, and this stops them before they
        // overrun the two-entry arrays.
        if (++extras > kMostTabledPieces - 2) return std::nullopt;
        int8_t* kinds = side[s];
        int8_t kind = static_cast<int8_t>(kindOf(pieces[i].value));
        // Keeps the larger kind first whatever the input order: after a rook (4), a queen (5)
        // takes slot 0 and the rook goes on to slot 1.
        if (sideCount[s] == 1 && kinds[0] < kind) std::swap(kinds[0], kind);
        kinds[sideCount[s]++] = kind;
    }
    if (kings[0] < 0 || kings[1] < 0) return std::nullopt;
    // The stronger side as side 1: more pieces, then the larger kinds.
    const bool flip = sideCount[1] != sideCount[0] ? sideCount[1] > sideCount[0]
                                                   : std::lexicographical_compare(side[0], side[0] + sideCount[0],
                                                                                  side[1], side[1] + sideCount[1]);
    const EndingTable* t = byCode_[codeOf(flip ? side[1] : side[0], flip ? sideCount[1] : sideCount[0],
                                          flip ? side[0] : side[1], flip ? sideCount[0] : sideCount[1])];
    if (!t) return std::nullopt;
    // Rows, piece signs and mover must all flip together. The stored value counts for the side to
    // move, so it then holds unchanged.
    auto seen = [flip](int square) { return static_cast<int8_t>(flip ? flipped(square) : square); };
    Placement p;
    p.count = count;
    p.mover = flip ? 1 - mover : mover;
    p.squares[0] = seen(kings[flip ? 1 : 0]);
    p.squares[1] = seen(kings[flip ? 0 : 1]);
    // Each of the table's pieces in turn takes the first unused piece of its value.
    bool used[kMostTabledPieces] = {};
    const EndingMaterial& order = t->material();
    for (size_t slot = 0; slot < order.size(); ++slot) {
        for (int i = 0; i < count; ++i) {
            const int8_t value = flip ? static_cast<int8_t>(-pieces[i].value) : pieces[i].value;
            if (used[i] || kindOf(value) == King || value != order[slot]) continue;
            // Without this mark both rook slots of KRRvK would take the same rook and index an
            // overlapping placement.
            used[i] = true;
            p.squares[slot + 2] = seen(pieces[i].square);
            break;
        }
    }
    const uint8_t v = t->values()[placementIndex(p)];
    // Also covers a pawn on its last row. A drawn ending returns 0, which is distinct from
    // nullopt.
    if (v == kNoPlacement) return std::nullopt;
    return v;
}

size_t EndingTables::codeOf(const int8_t* one, int ones, const int8_t* two, int twos) {
    // Each side's kinds (larger first, 0 for none) in base 6.
    auto side = [](const int8_t* kinds, int n) { return (n > 0 ? kinds[0] : 0) * 6 + (n > 1 ? kinds[1] : 0); };
    // KQvKR gives 5 * 6 = 30 and 4 * 6 = 24, so 30 * 36 + 24 = 1104; the largest code, 1295, is
    // the last entry of byCode_.
    return static_cast<size_t>(side(one, ones) * 36 + side(two, twos));
}

// Must agree with the code probePieces computes, since byCode_ is filled through this one and read
// through the other.
size_t EndingTables::codeOf(const EndingMaterial& canonical) {
    int8_t side[2][2] = {};
    int n[2] = {0, 0};
    for (int8_t v : canonical) {  // sorted: side 1's larger kinds first, side 2's smaller first
        const int s = sideOf(v) - 1;
        side[s][n[s]++] = static_cast<int8_t>(kindOf(v));
    }
    if (n[1] == 2 && side[1][0] < side[1][1]) std::swap(side[1][0], side[1][1]);
    return codeOf(side[0], n[0], side[1], n[1]);
}

std::optional<int> EndingTables::probe(const Board& b) const {
    const Bitboard occupied = b.occupied();
    // The piece count also bounds the fixed array below.
    if (tables_.empty() || popCount(occupied) > kMostTabledPieces) return std::nullopt;
    Piece pieces[kMostTabledPieces];
    int n = 0;
    for (Bitboard o = occupied; o; o &= o - 1) {
        const int square = lowestSquare(o);
        pieces[n++] = {b.at(square), static_cast<int8_t>(square)};
    }
    return probePieces(pieces, n, b.us());
}

std::optional<int> EndingTables::probe(const Position& p) const { return probe(Board(p)); }

const EndingTable* EndingTables::find(const EndingMaterial& canonical) const {
    const auto it = tables_.find(canonical);
    return it == tables_.end() ? nullptr : it->second.get();
}

// The pointer stays owned by tables_ and dangles once a later prepare drops that four-piece table.
const EndingTable* EndingTables::table(std::string_view name) const {
    const std::optional<EndingMaterial> m = materialNamed(name);
    return m ? find(flipsToCanonical(*m) ? flippedMaterial(*m) : *m) : nullptr;
}

// The recursion ends because each step removes a piece or turns a pawn into a larger kind. A
// promotion that captures is covered too: KPvKR builds KQvKR, which in turn needs KQvK.
void EndingTables::build(const EndingMaterial& canonical, const std::function<void()>& poll) {
    if (find(canonical)) return;
    // First every ending a capture or a promotion leads into.
    for (size_t i = 0; i < canonical.size(); ++i) {
        EndingMaterial fewer = canonical;
        fewer.erase(fewer.begin() + static_cast<long>(i));
        build(flipsToCanonical(fewer) ? flippedMaterial(fewer) : sortedMaterial(fewer), poll);
        if (kindOf(canonical[i]) != Pawn) continue;
        for (int kind = Knight; kind <= Queen; ++kind) {
            EndingMaterial promoted = canonical;
            promoted[i] = static_cast<int8_t>(canonical[i] > 0 ? kind : -kind);
            build(flipsToCanonical(promoted) ? flippedMaterial(promoted) : sortedMaterial(promoted), poll);
        }
    }
    // If poll throws in here, nothing has been recorded yet, so the map and the code array still
    // agree.
    std::vector<uint8_t> values = solveEnding(canonical, *this, poll);
    const auto [at, added] = tables_.emplace(canonical, std::make_unique<EndingTable>(canonical, std::move(values)));
    byCode_[codeOf(canonical)] = at->second.get();
    if (canonical.size() + 2 == kMostTabledPieces) fourPieceOrder_.push_back(canonical);
}

// A finished table needs no other to be probed, so the oldest four-piece ones can go.
void EndingTables::keepFewFourPieceTables(const EndingMaterial& wanted) {
    while (fourPieceOrder_.size() > keptFourPieceTables_) {
        auto oldest = fourPieceOrder_.begin();
        // The order is by building, not by use, so the ending just asked for may be the oldest; it
        // is passed over, even when that leaves more than the limit.
        if (*oldest == wanted) ++oldest;
        if (oldest == fourPieceOrder_.end()) return;
        // Cleared before the table is destroyed, or a probe would follow a dangling pointer. The
        // list entry goes last because it is the key for both steps.
        byCode_[codeOf(*oldest)] = nullptr;
        tables_.erase(*oldest);
        fourPieceOrder_.erase(oldest);
    }
}

bool EndingTables::prepare(std::string_view name, const std::function<void()>& poll) {
    const std::optional<EndingMaterial> m = materialNamed(name);
    if (!m) return false;
    const EndingMaterial canonical = flipsToCanonical(*m) ? flippedMaterial(*m) : *m;
    build(canonical, poll);
    // Waits until the whole build is done, as dropping tables during the recursion could remove
    // one the solver still has to probe.
    keepFewFourPieceTables(canonical);
    return true;
}

bool EndingTables::prepare(const Position& p, const std::function<void()>& poll) {
    const std::optional<std::string> name = endingName(p);
    // Only the material matters here; where the pieces stand plays no part.
    return name && prepare(*name, poll);
}

size_t EndingTables::bytes() const {
    size_t total = 0;
    // Counts the value bytes alone, one per placement, without the containers around them.
    for (const auto& [material, t] : tables_) total += t->values().size();
    return total;
}

}  // namespace engine
