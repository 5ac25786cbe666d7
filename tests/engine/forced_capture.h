#pragma once
// An exhaustive solver for the engine's tactics tests, apart from the search: whether the side
// to move takes the opponent's king within n of its own moves whatever the opponent answers.
// A side with no move at all stops the game (no capture), and an answer that takes the mover's
// king refutes the line.
#include "engine/board.h"
#include "engine/move_list.h"
#include "engine/movegen.h"

namespace rftest {

inline bool forcedCaptureWithin(engine::Board& b, int n) {
    if (b.canTakeKing()) return true;
    if (n <= 1) return false;
    engine::MoveList moves;
    engine::generateMoves(b, moves);
    for (int i = 0; i < moves.size; ++i) {
        const engine::Undo u = b.make(moves.moves[i]);
        bool forced = !b.canTakeKing();
        if (forced) {
            engine::MoveList replies;
            engine::generateMoves(b, replies);
            forced = replies.size > 0;
            for (int j = 0; j < replies.size && forced; ++j) {
                const engine::Undo v = b.make(replies.moves[j]);
                forced = forcedCaptureWithin(b, n - 1);
                b.unmake(replies.moves[j], v);
            }
        }
        b.unmake(moves.moves[i], u);
        if (forced) return true;
    }
    return false;
}

// The fewest moves of the side to move that force the king's capture, up to `most`; 0 if none.
inline int shortestForcedCapture(const engine::Position& p, int most) {
    engine::Board b(p);
    for (int n = 1; n <= most; ++n)
        if (forcedCaptureWithin(b, n)) return n;
    return 0;
}

// Whether `m` begins a capture of the king forced within n moves (the capture itself if n = 1).
inline bool beginsForcedCapture(const engine::Position& p, engine::Move m, int n) {
    if (engine::takesKing(p, m)) return true;
    if (n <= 1) return false;
    const engine::Position q = engine::applyMove(p, m);
    const std::vector<engine::Move> replies = engine::legalMoves(q);
    if (replies.empty()) return false;
    for (const engine::Move& r : replies) {
        if (engine::takesKing(q, r)) return false;
        engine::Board b(engine::applyMove(q, r));
        if (!forcedCaptureWithin(b, n - 1)) return false;
    }
    return true;
}

}  // namespace rftest
