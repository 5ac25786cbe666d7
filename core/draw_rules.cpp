#include "core/draw_rules.h"

#include <algorithm>
#include <utility>

#include "core/side_to_move.h"

namespace rf {

namespace {

int pieceCount(const DrawPosition& p) {
    return static_cast<int>(std::count_if(p.board.begin(), p.board.end(), [](int8_t v) { return v != 0; }));
}

bool isPawn(int8_t value) { return value == Pawn || value == -Pawn; }

// Without the move in between, a change of the piece count or of any pawn tells a capture or a
// pawn move.
bool changedForGood(const DrawPosition& before, const DrawPosition& now) {
    if (pieceCount(now) != pieceCount(before)) return true;
    for (size_t i = 0; i < now.board.size(); ++i)
        if (isPawn(now.board[i]) != isPawn(before.board[i]) ||
            (isPawn(now.board[i]) && now.board[i] != before.board[i]))
            return true;
    return false;
}

}  // namespace

DrawPosition drawPositionOf(const GameState& s) {
    DrawPosition p;
    p.sideToMove = sideToMove(s);
    const int side1 = svc::roundToInt(s.player1Color);
    for (int row = 1; row <= 8; ++row)
        for (int col = 1; col <= 8; ++col) {
            const int kind = s.pieceGrid[row][col];
            if (kind < Pawn || kind > King) continue;
            p.board[(row - 1) * 8 + (col - 1)] = static_cast<int8_t>(s.ownerGrid[row][col] == side1 ? kind : -kind);
        }
    return p;
}

void DrawRules::begin(const DrawPosition& start) {
    history_.clear();
    for (const DrawPosition& p : std::exchange(resumedFrom_, {}))
        movePlayed(p, !history_.empty() && changedForGood(history_.back().position, p));
    movePlayed(start, !history_.empty() && changedForGood(history_.back().position, start));
    movesPlayed_ = 0;
}

std::optional<DrawReason> DrawRules::movePlayed(const DrawPosition& now, bool irreversible) {
    history_.push_back({now, irreversible || history_.empty() ? 0 : history_.back().quietPlies + 1});
    if (repetitions() >= kRepetitionsToDraw) return DrawReason::Repetition;
    if (quietPlies() >= kQuietPliesToDraw) return DrawReason::FiftyMoves;
    return std::nullopt;
}

std::optional<DrawReason> DrawRules::turnPlayed(const GameState& s, int kind) {
    const DrawPosition now = drawPositionOf(s);
    if (!history_.empty() && history_.back().position == now) return std::nullopt;  // refused: no move
    const bool capture = !history_.empty() && pieceCount(now) < pieceCount(history_.back().position);
    if (const std::optional<DrawReason> rule = movePlayed(now, kind == Pawn || capture)) return rule;
    if (++movesPlayed_ == agreedAfter_) return DrawReason::Agreed;
    return std::nullopt;
}

void DrawRules::takenBack(const DrawPosition& now) {
    // The most recent time `now` stood is the one the take back returns to: the positions in
    // between have the other side to move or lie after it.
    while (!history_.empty() && !(history_.back().position == now)) history_.pop_back();
    if (history_.empty()) history_.push_back({now, 0});
}

int DrawRules::repetitions() const {
    if (history_.empty()) return 0;
    const Entry& last = history_.back();
    int count = 0;
    // Only positions since the last capture or pawn move can be the same.
    const size_t reach = std::min(history_.size() - 1, static_cast<size_t>(last.quietPlies));
    for (size_t back = 0; back <= reach; back += 2)
        if (history_[history_.size() - 1 - back].position == last.position) ++count;
    return count;
}

std::string drawText(DrawReason reason) {
    switch (reason) {
        case DrawReason::Repetition: return "DRAW BY REPETITION";
        case DrawReason::FiftyMoves: return "DRAW: 50 MOVES";
        case DrawReason::Agreed: return "DRAW AGREED";
    }
    return "DRAW";
}

}  // namespace rf
