#pragma once
// Keeps every game of the run as a game file in games/ of the data folder, written through the
// safe save when the game begins and again after every move, so that a crash or a closed window
// loses at most the move being made; chooses the board each game begins on; takes moves back.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/game_events.h"
#include "record/game_record.h"

namespace rf {

// Where a new game's file goes and when the game began: "games/2026-12-25-063000.pgn", the [Date]
// and the [Time]. The program's platform layer knows the calendar and the folder; tests give their own.
struct NewGameFile {
    std::string name, date, time;
    std::string problem = {};  // when set, no file could be made for the game: why (told once)
};

// The board each game of the run begins on.
struct StartChoice {
    enum Kind { Standard, Position, RandomOpening, NumberedOpening } kind = Standard;
    engine::Position position;  // Position: this one
    int number = 1;             // NumberedOpening: this one
};

struct RecorderSettings {
    std::array<std::string, 3> sideLabels{"", "person", "person"};  // [Side1], [Side2]
    StartChoice start;
    bool takebacks = false;     // Backspace at the piece choice takes the last move back
    bool aids = false;          // the game is played with the aids (kept in its file)
    std::optional<bool> draws;  // the --draws given, kept in the file (none: the rule of its seats)
    bool keepFiles = true;      // false: nothing is written (a game file being watched)
    std::function<NewGameFile()> newFile;
    // The sides the computer plays: a take back goes back over its reply to the person's move.
    std::function<bool(int side)> computerPlays;
    // Told after a take back, with the game as it is again (the computer forgets the positions after it).
    std::function<void(const GameState&)> movesTakenBack;
};

// A game to continue: the file it was read from and what it holds.
struct ResumedGame {
    std::string fileName;
    ReadGame game;
};

class GameRecorder : public GameEvents {
public:
    explicit GameRecorder(RecorderSettings settings, std::optional<ResumedGame> resume = std::nullopt);

    // A side's label in the games that begin from now on ("person", "computer level 3", an online seat).
    void setSideLabel(int side, std::string label) { settings_.sideLabels.at(side) = std::move(label); }
    // Asked as each game begins, in place of the settings' start (an online game: the host's choice).
    void setStartSource(std::function<StartChoice()> source) { startSource_ = std::move(source); }

    bool setUpBoard(Game& g) override;
    void gameBegun(Game& g) override;
    void turnBegins(Game& g) override;
    void targetChosen(Game& g) override;
    void turnPlayed(Game& g) override;
    void gameDrawn(Game& g, DrawReason reason) override;
    bool takeBack(Game& g) override;
    bool takesMovesBack() const override { return settings_.takebacks; }
    bool countsInRecords() const override { return settings_.keepFiles; }

    const GameRecord& record() const { return record_; }
    const std::string& fileName() const { return fileName_; }

private:
    // The game as it stood when a turn began: what a take back restores.
    struct TurnStart {
        Grid pieceGrid, ownerGrid;
        int16_t currentColor;
        float cursorRow, cursorCol, cursorX, cursorY;
        GameStats stats;
        size_t moves;            // moves recorded before it
        svc::SpriteImage board;  // the board as the screen showed it, marker and all
        // A turn of a resumed game played before the resume: the board drawn again from this
        // (the times each side had then are not in the file: they stay as they are).
        std::optional<ReplayBoard> replayed;
    };

    RecorderSettings settings_;
    std::function<StartChoice()> startSource_;
    std::optional<ResumedGame> resume_;
    GameRecord record_;
    std::string fileName_;
    bool resumed_ = false;          // the game in progress continues a file
    bool over_ = false;             // a king has been taken
    bool failureReported_ = false;  // a save of this game has failed and been reported
    std::optional<TurnStart> turnStart_;
    std::optional<RecordedMove> pending_;     // the move whose routine is running
    std::vector<TurnStart> undo_;             // one for each move of this game, oldest first
    std::vector<ReplayBoard> resumedBoards_;  // a resumed game: the board before each of its file's moves

    void write(Game& g);
    void noteTimes(const GameState& s);
    TurnStart snapshot(Game& g);
    TurnStart replayedTurn(const Game& g, size_t move) const;
    void restore(Game& g, const TurnStart& t);
};

}  // namespace rf
