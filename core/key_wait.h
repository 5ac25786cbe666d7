#pragma once
#include "core/game_state.h"

namespace rf {

// What a keyboard poll of the game is waiting for. The computer answers the polls of its own
// turns; the others stay the person's (in a game of the computer against itself it presses those
// keys too, after a while).
enum class KeyWait {
    PieceChoice,   // the turn loop: a cursor key, enter or "Q"
    TargetChoice,  // the target selection: a cursor key or enter
    Promotion,     // the promotion menu: "1" to "4"
    AnyKey,        // a screen that waits for any key (capture line, kill scenes, winner, statistics)
    MainMenu,      // the main menu: "1" to "5"
};

// Who answers the game's polls in place of the keyboard when the poll is theirs: the computer
// player (game/computer_player.h). The game's code never knows who is typing.
class PollAnswerer {
public:
    virtual ~PollAnswerer() = default;
    virtual std::string poll(Game& g, KeyWait wait) = 0;
};

// One keyboard poll of the game: the person's keyboard, or the computer's key when the poll is its.
std::string pollKey(Game& g, KeyWait wait);

// One poll of the person's keyboard: the keys typed, or those a tap on the board stands for
// (Game::taps). The computer and the online seat poll the person through it too.
std::string personPoll(Game& g, KeyWait wait);

// One poll of a screen that waits for any key and that only the person answers (the records screen).
std::string pollPersonForAnyKey(Game& g);

// Polls the keyboard until a key or until `seconds` of the clock have passed: the key, or "".
std::string waitForKeyAtMost(Game& g, double seconds);

// Polls until a key is pressed (anything but "" and the single NUL) and returns it.
std::string waitForAnyKey(Game& g);

}  // namespace rf
