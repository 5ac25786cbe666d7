// The engine's view of the board and its choice, held to the game's own rules.
#include <algorithm>

#include "core/side_to_move.h"
#include "engine/search.h"
#include "game/computer_player.h"
#include "rules/accepted_moves.h"

namespace rf {

std::optional<engine::Position> enginePosition(const GameState& s) {
    if (svc::roundToInt(s.player1Color) == svc::roundToInt(s.player2Color)) return std::nullopt;
    engine::Position p;
    p.sideToMove = sideToMove(s);
    // As the move routines judge: the mover's pieces are those in its colour, every other one is
    // the opponent's.
    for (int row = 1; row <= 8; ++row)
        for (int col = 1; col <= 8; ++col) {
            const int kind = s.pieceGrid[row][col];
            if (kind < Pawn || kind > King) continue;
            const int side = s.ownerGrid[row][col] == s.currentColor ? p.sideToMove : 3 - p.sideToMove;
            p.board[engine::squareIndex(row, col)] = static_cast<int8_t>(side == 1 ? kind : -kind);
        }
    return p;
}

std::optional<ChosenMove> engineMove(const GameState& s, std::span<const engine::Position> earlier, int level,
                                     const std::function<void()>& poll) {
    engine::SearchMemory memory;
    return engineMove(memory, s, earlier, level, false, poll);
}

std::optional<ChosenMove> engineMove(engine::SearchMemory& memory, const GameState& s,
                                     std::span<const engine::Position> earlier, int level, bool drawRules,
                                     const std::function<void()>& poll) {
    if (const std::optional<engine::Position> p = enginePosition(s)) {
        const engine::Move m = engine::chooseMoveInGame(memory, earlier, *p, level, drawRules, poll).move;
        const ChosenMove chosen{
            {engine::rowOf(m.from), engine::colOf(m.from)}, {engine::rowOf(m.to), engine::colOf(m.to)}, m.promotion};
        if (verdictOf(s, chosen.from.row, chosen.from.col, chosen.to.row, chosen.to.col) != Verdict::Refused)
            return chosen;
    }
    // The rules' own list: taking the king when it can, else the first move they accept.
    const std::vector<BoardMove> moves = acceptedMoves(s);
    if (moves.empty()) return std::nullopt;
    const auto kill =
        std::find_if(moves.begin(), moves.end(), [](const BoardMove& m) { return m.verdict == Verdict::KingHandOff; });
    const BoardMove& m = kill != moves.end() ? *kill : moves.front();
    return ChosenMove{{m.fromRow, m.fromCol}, {m.toRow, m.toCol}, 0};
}

}  // namespace rf
