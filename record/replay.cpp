/*
 * Replays recorded moves on an engine position. replayStart pairs a position with its troop
 * counts, then playRecordedMove checks each move against the board and asks recordVerdict, which
 * puts the question to the game's own judgeMove. The board changes only after every check has
 * passed, and once kingTaken is set no further move is accepted.
 */
#include "record/replay.h"

#include "rules/piece_rules.h"

namespace rf {

namespace {

int8_t at(const engine::Position& p, Square s) { return p.board[engine::squareIndex(s.row, s.col)]; }

}  // namespace

Troops troopsOn(const engine::Position& p) {
    Troops t{};
    for (const int8_t v : p.board)
        if (v != 0) t[engine::sideOf(v)][engine::kindOf(v)] += 1;
    return t;
}

std::optional<std::string> startProblem(const engine::Position& p) {
    const Troops t = troopsOn(p);
    // The counts are floats, so the cast makes two kings print as "2" and not "2.000000".
    for (int side = 1; side <= 2; ++side)
        if (t[side][King] != 1)
            return "side " + std::to_string(side) + " has " + std::to_string(static_cast<int>(t[side][King])) +
                   " kings; a game needs exactly one a side";
    for (int col = 1; col <= 8; ++col)
        for (int row : {1, 8})
            if (engine::kindOf(at(p, {row, col})) == Pawn)
                return "a pawn stands on row " + std::to_string(row) + " (column " + std::to_string(col) +
                       "), where it would have been promoted";
    return std::nullopt;
}

RecordVerdict recordVerdict(const engine::Position& p, Square from, Square to) {
    if (from == to || engine::sideOf(at(p, from)) != p.sideToMove) return RecordVerdict::Refused;
    // The rules read colour codes; here the sides' codes are their numbers.
    Grid pieces{}, owners{};
    for (int row = 1; row <= 8; ++row)
        for (int col = 1; col <= 8; ++col) {
            const int8_t v = at(p, {row, col});
            pieces[row][col] = static_cast<int16_t>(engine::kindOf(v));
            owners[row][col] = static_cast<int16_t>(engine::sideOf(v));
        }
    const MoveQuery q{pieces, owners, p.sideToMove, 1, 2, from.row, from.col, to.row, to.col};
    // judgeMove takes this as an argument, but nothing here reads it afterwards.
    float pathBlocked = 0;
    switch (judgeMove(pieces[from.row][from.col], q, pathBlocked)) {
        case Verdict::Refused: return RecordVerdict::Refused;
        case Verdict::Committed: return RecordVerdict::Played;
        case Verdict::KingHandOff: return RecordVerdict::TakesKing;
    }
    return RecordVerdict::Refused;
}

ReplayBoard replayStart(const engine::Position& p) { return {p, troopsOn(p), false}; }

std::optional<std::string> playRecordedMove(ReplayBoard& b, const RecordedMove& m) {
    engine::Position& p = b.position;
    if (b.kingTaken) return "the game was over: a king had been taken";
    const int8_t piece = at(p, m.from);
    if (engine::sideOf(piece) != p.sideToMove)
        return "no piece of side " + std::to_string(p.sideToMove) + " stands on " + squareName(m.from);
    // A move text without a letter means a pawn, so "b1-c3" is turned down when a knight stands on
    // b1.
    if (engine::kindOf(piece) != m.kind) return "the piece on " + squareName(m.from) + " is of another kind";
    const int8_t target = at(p, m.to);
    if (m.capture != (target != 0))
        return m.capture ? "nothing to take on " + squareName(m.to) : "it takes on " + squareName(m.to) + ": write x";
    const RecordVerdict verdict = recordVerdict(p, m.from, m.to);
    if (verdict == RecordVerdict::Refused) return "the rules do not allow it";
    const bool farRow = m.kind == Pawn && (m.to.row == 1 || m.to.row == 8);
    // Handled before the far row test, so a pawn taking a king there needs no "=Q". Only kingTaken
    // changes: the taken king stays on the board, and the counters and the side to move keep their
    // values.
    if (verdict == RecordVerdict::TakesKing) {
        if (m.promotion) return "a pawn that takes the king is not promoted";
        b.kingTaken = true;
        return std::nullopt;
    }
    if (farRow != (m.promotion != 0))
        return farRow ? "a pawn on the far row is promoted: add =Q, =R, =B or =N"
                      : "only a pawn on the far row is promoted";
    // No check follows, so a move turned down above has left the board and counters as they were.
    if (target != 0) b.troops[engine::sideOf(target)][engine::kindOf(target)] -= 1;
    const int kind = m.promotion ? m.promotion : m.kind;
    // Side 2's pieces are stored as negative kinds: its pawn promoted to a queen, kind 5, is
    // written as -5.
    p.board[engine::squareIndex(m.to.row, m.to.col)] = static_cast<int8_t>(p.sideToMove == 1 ? kind : -kind);
    p.board[engine::squareIndex(m.from.row, m.from.col)] = 0;
    p.sideToMove = 3 - p.sideToMove;
    return std::nullopt;
}

}  // namespace rf
