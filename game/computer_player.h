#pragma once
// The computer at the keyboard. On its own turns it thinks, walks the cursor to its piece and then
// to the target one square at a time and presses enter: it answers the very polls that a person's
// keys answer, so the turn loop and the move routines play its moves as they play a person's.
// Playing both sides it also presses, after a while, the keys of the screens that wait for a person.
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/key_wait.h"
#include "engine/position.h"
#include "engine/search_memory.h"
#include "game/cursor_walk.h"

namespace rf {

// The sides the computer plays and how strongly.
struct ComputerSeats {
    bool side1 = false;
    bool side2 = false;
    int level = 3;  // 1 (gentle) .. 5 (strongest)
};

// A move the computer has chosen: origin, target and the kind a pawn becomes (0: queen).
struct ChosenMove {
    Square from, to;
    int promotion = 0;
};

// Chooses the move of the side to move in `s`, knowing the positions of the game before it (oldest
// first), calling `poll` now and then while it thinks; none when the rules accept no move at all.
using MoveChooser = std::function<std::optional<ChosenMove>(
    const GameState& s, std::span<const engine::Position> earlier, int level, const std::function<void()>& poll)>;

// The engine's choice for the board, checked against the game's own rules; a move from the rules'
// own list where the engine cannot see the board as the game does (both sides in one colour).
std::optional<ChosenMove> engineMove(const GameState& s, std::span<const engine::Position> earlier, int level,
                                     const std::function<void()>& poll);
// The same with the engine's memory kept from move to move: its tables are not set up afresh at
// every move, and an ending table is built once in a game.
// With `drawRules`, the search knows the game's draw rules (a line that draws by them is level).
std::optional<ChosenMove> engineMove(engine::SearchMemory& memory, const GameState& s,
                                     std::span<const engine::Position> earlier, int level, bool drawRules,
                                     const std::function<void()>& poll);

// The board as the engine sees it, the side to move read as the game reads it; none when both
// sides have one colour, where every piece counts as the mover's.
std::optional<engine::Position> enginePosition(const GameState& s);

// Pacing of the computer's keys, in seconds of emulated time.
inline constexpr double kStepSeconds = 0.12;      // one square of the cursor walk
inline constexpr double kPauseBeforeEnter = 0.5;  // before it confirms a square or answers the promotion menu
inline constexpr double kPersonKeySeconds = 2.0;  // playing both sides: before it presses a person's key
// Emulated time its thinking costs each time the engine checks in (about every 4096 nodes): the
// same on every machine, so a headless run always plays the same game at the same times.
inline constexpr double kThinkSecondsPerPoll = 1e-3;
// A person's offer of a draw is accepted when the computer's search rates the game no better for
// the computer than this, in hundredths of a pawn: level (within half a pawn) or worse for it.
inline constexpr int kDrawAcceptMargin = 50;

class ComputerPlayer : public PollAnswerer {
public:
    // Without a chooser: the engine's, with a memory of its own for this player.
    explicit ComputerPlayer(ComputerSeats seats, MoveChooser chooser = {});

    // One keyboard poll of the game (see KeyWait). On the computer's own turn and promotion the
    // keyboard is only looked at: a "Q" waiting there ends the program, any other key stays for
    // the person's next poll.
    std::string poll(Game& g, KeyWait wait) override;

    bool plays(int side) const { return side == 1 ? seats_.side1 : seats_.side2; }
    bool playsBoth() const { return seats_.side1 && seats_.side2; }

    // The person to move offers a draw: the engine searches the position at the computer's level
    // (its thinking charged like a move's) and the computer accepts by kDrawAcceptMargin.
    bool acceptsDraw(Game& g);

    // Moves were taken back to the position of `s`: the positions after it are forgotten and the
    // turn in progress starts afresh.
    void positionsTakenBack(const GameState& s);

private:
    ComputerSeats seats_;
    MoveChooser chooser_;
    // The engine's side of the player: what its searches keep from move to move, and whether
    // the game it plays has the draw rules (shared with the default chooser).
    struct EngineSeat {
        engine::SearchMemory memory;
        bool drawRules = false;
    };
    std::shared_ptr<EngineSeat> engine_;
    std::optional<ChosenMove> move_;  // the move of the computer's turn in progress
    double lastKeyAt_ = 0;            // when it pressed its last key, or finished thinking
    bool stuck_ = false;              // no move at all this turn: it waits (the person may quit)
    int promotionKind_ = 0;           // the kind its pawn becomes at the menu it opened (0: none due)
    std::optional<double> promotionShownAt_;
    std::vector<engine::Position> history_;  // the positions of this game at its turns so far
    std::optional<KeyWait> personWait_;      // playing both sides: the person's wait in progress
    double personWaitSince_ = 0;

    std::string turnKey(Game& g, KeyWait wait);
    std::string promotionKey(Game& g);
    std::string personKey(Game& g, KeyWait wait);
    void think(Game& g);
    std::function<void()> thinkingPoll(Game& g);
    void endOnQuit(Game& g);
    void notePosition(const GameState& s);
};

}  // namespace rf
