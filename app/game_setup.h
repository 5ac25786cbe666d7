#pragma once
// What the game's options ask of the games of a run: the record kept of each in games/ of the
// data folder, the board they begin on, the game to resume, the file to watch, and who plays.
// Runs in the data folder; files named on the command line are absolute by then.
#include <memory>
#include <stdexcept>

#include "app/cli.h"
#include "core/draw_rules.h"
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
    std::unique_ptr<rf::DrawRules> draws;          // none: the period game, which has no draws
    bool watch = false;                            // --watch: play the file, not the menu
    bool aids = false;                             // --aids, or a resumed game played with them
};

GameSetup setUpGames(const Options& options);

// The folder of the game files, in the data folder.
inline constexpr const char* kGamesFolder = "games";

// The file of a game that begins now, "games/2026-12-25-063000.pgn", with the date and time.
rf::NewGameFile newGameFile();
// Makes a new empty file "games/STEM.pgn", or when that is taken "games/STEM-2.pgn" and on, created
// exclusively so that programs sharing the folder never take one name; creates the folder when
// missing. Its `problem` says why none could be made.
rf::NewGameFile reserveGameFile(const std::string& stem);

// The game of games/ left unfinished most recently: of the files whose result is "*", the one whose
// name comes last (the names sort by time; "-2" and on after the first of a second), however
// many files the folder holds. Symbolic links, anything but regular files and files that cannot
// be read, looked at before it, are named in `skipped` with the reason. Throws GameSetupError
// when there is none, naming the first of those skipped.
rf::ResumedGame lastUnfinishedGame(std::vector<std::string>& skipped);

// Removes the temporary files of game saves cut short (games/*.pgn.tmp, left by a run that was
// killed) last changed at least `olderThanSeconds` ago; returns a line for each that cannot go.
// Run with the data folder held exclusively: every save holds it from making its temporary file
// to renaming it, so none found then is being written, where the lock holds; the age keeps one
// written where it does not (a folder shared over a network) for a save that takes milliseconds.
inline constexpr long kStaleTemporaryAge = 60;
std::vector<std::string> removeStaleGameTemporaries(long olderThanSeconds = kStaleTemporaryAge);

// The lines standard error shows of `skipped`: the first few, then how many more.
std::vector<std::string> skippedLines(const std::vector<std::string>& skipped);

}  // namespace app
