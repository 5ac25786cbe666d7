/*
 * Plays one turn as a loop: print the prompt, poll until a key counts, pass it to the cursor, and
 * on enter run the move routine for the piece under it. The event hook hears of the played turn
 * before the draw rules judge it. The side to move is read from the state and not switched here.
 */
#include "game/turn.h"

#include "core/aids.h"
#include "core/cursor.h"
#include "core/draw_rules.h"
#include "core/game_events.h"
#include "core/key_wait.h"
#include "core/side_to_move.h"
#include "end/drawn_game.h"
#include "rules/moves.h"

namespace rf {

namespace {

void runMoveRoutine(Game& g, int kind) {
    switch (kind) {
        case Pawn: movePawn(g); break;
        case Knight: moveKnight(g); break;
        case Bishop: moveBishop(g); break;
        case Rook: moveRook(g); break;
        case Queen: moveQueen(g); break;
        case King: moveKing(g); break;
        default: break;
    }
}

// The person offers the computer a draw: the key is no binding and the computer judges offers.
bool offersDraw(const Game& g, const std::string& key) {
    // With no judge for offers the key counts as unknown, and the poll loop simply goes round
    // again.
    const KeyBindings& keys = g.state.keyBindings;
    return key == kDrawOfferKey && !isCursorKey(keys, key) && key != keys.enterKey && g.draws && g.draws->judgeOffer;
}

}  // namespace

void playTurn(Game& g) {
    GameState& s = g.state;
    svc::Services& v = g.svc;
    const KeyBindings& keys = s.keyBindings;
    if (g.events) g.events->turnBegins(g);
    // Taken once, outside the loop, so moving the cursor about or pressing enter on an empty
    // square doesn't restart the turn's clock.
    s.gameStats.turnStartTime = v.secondsSinceMidnight();
    for (;;) {
        v.locateText(1, 14);
        v.setTextColor(s.currentColor);
        v.printText(sideToMove(s) == 1 ? "Player 1 turn" : "Player 2 turn");
        std::string key;
        do {
            v.locateText(2, 15);
            v.printText("Chose piece");
            key = pollKey(g, KeyWait::PieceChoice);
            if (key == svc::keys::kBackspace && !isCursorKey(keys, key) && key != keys.enterKey) {
                if (g.events && g.events->takeBack(g)) {
                    if (g.draws) g.draws->takenBack(drawPositionOf(s));
                    return;  // the turn of the side the take back leaves to move begins afresh
                }
                // Told only when no event hook takes moves back at all; a hook that does but had
                // nothing to undo stays silent here.
                if (g.aids && g.aids->offersTakebacks && !(g.events && g.events->takesMovesBack()))
                    g.aids->tell(g, kTakebacksOff);
            }
            if (offersDraw(g, key)) {
                if (g.draws->judgeOffer(g)) endInDraw(g, DrawReason::Agreed);
                showDrawRefused(g);
                // Leaves only the inner loop: the offer key is neither Q nor enter, so the outer
                // loop starts over and prints the prompt.
                break;  // the turn's line again
            }
        } while (!isCursorKey(keys, key) && key != keys.enterKey && key != "Q");
        moveCursor(g, key);
        if (key == "Q") v.endProgram();
        if (key != keys.enterKey) continue;
        // Read once: the routine may change the square.
        const int kind = s.pieceGrid[svc::roundToInt(s.cursorRow)][svc::roundToInt(s.cursorCol)];
        runMoveRoutine(g, kind);
        if (g.events && kind != Empty) g.events->turnPlayed(g);
        // Enter on an empty square uses up no turn: no hook is told and the same side chooses
        // again.
        if (kind == Empty) continue;
        if (g.draws)
            if (const std::optional<DrawReason> draw = g.draws->turnPlayed(s, kind)) endInDraw(g, *draw);
        return;
    }
}

}  // namespace rf
