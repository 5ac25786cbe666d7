#pragma once
// What the game's options ask of the games of a run: the record kept of each in games/ of the
// data folder, the board they begin on, the game to resume, the file to watch, and who plays.
// Runs in the data folder; files named on the command line are absolute by then.
#include <memory>
#include <stdexcept>

#include "app/cli.h"
#include "game/computer_player.h"
#include "record/game_recorder.h"

namespace app {

// A file the options name that cannot be used: one line naming it and the problem (exit status 2).
class GameSetupError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct GameSetup {
    std::unique_ptr<rf::GameRecorder> recorder;
    std::unique_ptr<rf::ComputerPlayer> computer;  // none: people on both sides
    bool watch = false;                            // --watch: play the file, not the menu
    bool aids = false;                             // --aids, or a resumed game played with them
};

GameSetup setUpGames(const Options& options);

// The folder of the game files, in the data folder.
inline constexpr const char* kGamesFolder = "games";

// The file of a game that begins now, "games/2026-12-25-063000.pgn" (with "-2" and on when
// taken), with the date and time; creates the folder when missing.
rf::NewGameFile newGameFile();

// The game of games/ left unfinished most recently (the file written last whose result is "*").
// Files that cannot be read are named in `skipped`; symbolic links and anything but regular
// files are passed over. Throws GameSetupError when there is none.
rf::ResumedGame lastUnfinishedGame(std::vector<std::string>& skipped);

}  // namespace app
