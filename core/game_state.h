#pragma once
// Everything rumblefort remembers while it runs, and the one context its routines share.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "assets/data_files.h"
#include "services/services.h"

namespace rf {

using datafiles::PieceKind;
using enum datafiles::PieceKind;

// The all-time records as records.sav holds them, entries 1..39; index 0 is unused.
using RecordsTable = std::array<float, 40>;

using Grid = std::array<std::array<int16_t, 11>, 11>;  // [row][column], 0..10; only 1..8 is board

struct KeyBindings {
    std::string upKey;
    std::string downKey;
    std::string leftKey;
    std::string rightKey;
    std::string enterKey;
};

// Per-game counters, reset by newGame.
struct GameStats {
    float turnStartTime = 0;
    float turnElapsed = 0;
    float player1TotalTime = 0;
    float player2TotalTime = 0;
    float player1Kings = 0;
    float player2Kings = 0;
    float player1Queens = 0;
    float player2Queens = 0;
    float player1Rooks = 0;
    float player2Rooks = 0;
    float player1Bishops = 0;
    float player2Bishops = 0;
    float player1Knights = 0;
    float player2Knights = 0;
    float player1Pawns = 0;
    int16_t player2Pawns = 0;  // the only integer counter
};

// A piece picture and its mask, 29 x 19 pixels each.
struct PieceSprite {
    svc::SpriteImage image;
    svc::SpriteImage mask;
};

// The colours every start sets: side 1, side 2 and the cursor marker.
inline constexpr float kStartPlayer1Color = 113;
inline constexpr float kStartPlayer2Color = 26;
inline constexpr float kStartCursorColor = 44;

// The troops of each side at the standard start, [side 1..2][kind Pawn..King].
inline constexpr std::array<std::array<float, 7>, 3> kStandardTroops{
    {{}, {0, 8, 2, 2, 2, 1, 1}, {0, 8, 2, 2, 2, 1, 1}}};

struct GameState {
    // colours and sides
    float player1Color = 0;
    float player2Color = 0;
    float cursorColor = 0;
    int16_t currentColor = 0;

    // board
    Grid pieceGrid{};
    Grid ownerGrid{};

    // cursor and origin
    float cursorRow = 0;
    float cursorCol = 0;
    float cursorX = 0;
    float cursorY = 0;
    float fromRow = 0;
    float fromCol = 0;

    KeyBindings keyBindings;

    // move rules and timing
    float pathBlocked = 0;
    float speedFactor = 0;

    GameStats gameStats;
    // Not of the period: each side's troops when the game began, [side][kind]; fewer than the
    // standard start's in a game from a position or an opening. What a side caught counts from them.
    std::array<std::array<float, 7>, 3> startTroops = kStandardTroops;

    // all-time records, entries 1..39 (index 0 unused); core/records_table.h names them
    RecordsTable recordsTable{};
    // what records.sav held when it was last read or written: a save adds only this game's part
    RecordsTable recordsOnDisk{};

    // pieceSprites[side][kind], side 1..2, kind Pawn..King (index 0 unused)
    std::array<std::array<PieceSprite, 7>, 3> pieceSprites{};
    svc::SpriteImage cursorSprite;
};

class PollAnswerer;  // core/key_wait.h
class GameEvents;    // core/game_events.h
struct Game;
class Aids;
struct QuickStart;  // core/quick_start.h
class DrawRules;

// A king-kill scene: it ends the game (GameOver, core/game_over.h) and never returns.
using KillScene = void (*)(Game&);

// A board square, row and column 1..8.
struct Square {
    int row, col;
    bool operator==(const Square&) const = default;
};
// The squares the rules accept for the piece on (row, col), as if its owner were to move.
using ReachOf = std::vector<Square> (*)(const GameState&, int row, int col);

// The program's one context: its state plus the services, passed by reference to every routine.
struct Game {
    explicit Game(svc::Services& services) : svc(services) {}
    GameState state;
    svc::Services& svc;
    // Set when the computer plays one side or both, or the other side plays online (game/online_seat.h).
    PollAnswerer* computer = nullptr;
    // The scene of a killing kind (end/kill_scenes.h). The scenes sit above the rules that hand over
    // to them, so whoever sets up a game for play passes them down here.
    KillScene (*killSceneOf)(int kind) = nullptr;
    Aids* aids = nullptr;  // --aids (core/aids.h); the period screens without
    // What the aids mark (rules/accepted_moves.h), handed down like the scenes.
    ReachOf reachOf = nullptr;
    GameEvents* events = nullptr;  // set when the games are recorded (or a record is watched)
    QuickStart* quick = nullptr;   // --quick (core/quick_start.h); the period start without
    DrawRules* draws = nullptr;    // the draw rules (core/draw_rules.h); the period game has none
    // The person's taps on the board (the browser page), turned into the keys that walk the cursor
    // there and press enter (game/tap_walk.h); the keyboard alone without.
    PollAnswerer* taps = nullptr;
};

}  // namespace rf
