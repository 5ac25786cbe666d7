#pragma once
// What the turn loop and the new game tell whoever keeps the game's record, and the few answers
// they take from it: the board a game begins on, a move taken back. Without it (Game::events
// empty) every game begins at the standard start and nothing is kept.
#include "core/draw_rules.h"
#include "core/game_state.h"

namespace rf {

class GameEvents {
public:
    virtual ~GameEvents() = default;
    // newGame: sets up and draws the board of the game about to begin; false leaves the
    // standard start to newGame.
    virtual bool setUpBoard(Game& g) = 0;
    virtual void gameBegun(Game& g) = 0;     // newGame has drawn the board and the cursor
    virtual void turnBegins(Game& g) = 0;    // playTurn, before the turn's clock starts
    virtual void targetChosen(Game& g) = 0;  // selectTarget, once the target is confirmed and the time charged
    virtual void turnPlayed(Game& g) = 0;    // the move routine has returned, whatever its verdict
    // The game is drawn (core/draw_rules.h), before the draw's line is shown.
    virtual void gameDrawn(Game& g, DrawReason reason) = 0;
    // Backspace at the piece choice: true when a move was taken back and the board redrawn.
    virtual bool takeBack(Game& g) = 0;
    // Whether this run takes moves back at all (--takebacks).
    virtual bool takesMovesBack() const = 0;
    // False while a game file is only watched: the finished game is not added to the records.
    virtual bool countsInRecords() const = 0;
};

}  // namespace rf
