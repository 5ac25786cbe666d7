// The recorder in the turn loop: the board a game begins on, the file written at the start and
// after every move, and a take back that restores everything the move changed.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/board.h"
#include "core/draw_rules.h"
#include "core/game_over.h"
#include "core/troops.h"
#include "game/computer_player.h"
#include "game/new_game.h"
#include "game/turn.h"
#include "game_fixture.h"
#include "record/fen.h"
#include "record/game_recorder.h"
#include "record/position_setup.h"
#include "scratch_folder.h"

namespace rftest {
namespace {

using svc::keys::kBackspace;
using svc::keys::kDown;
using svc::keys::kEnter;

// What a take back must put back as it was, and the board as the screen shows it (below the
// two text rows).
struct Snapshot {
    rf::Grid pieces, owners;
    int16_t currentColor;
    float cursorRow, cursorCol, cursorX, cursorY;
    std::vector<float> stats;  // both turn times, then the troops left of each side and kind
    std::vector<int> board;
    bool operator==(const Snapshot&) const = default;
};

Snapshot snapshot(const TestGame& t) {
    const rf::GameState& s = t.g.state;
    Snapshot shot{s.pieceGrid, s.ownerGrid, s.currentColor, s.cursorRow, s.cursorCol, s.cursorX, s.cursorY, {}, {}};
    shot.stats = {s.gameStats.player1TotalTime, s.gameStats.player2TotalTime};
    for (int side = 1; side <= 2; ++side)
        for (int kind = rf::Pawn; kind <= rf::King; ++kind)
            shot.stats.push_back(rf::troopsLeft(s.gameStats, side, kind));
    for (int y = 16; y < 200; ++y)
        for (int x = 0; x < 320; ++x) shot.board.push_back(t.pixel(x, y));
    return shot;
}

rf::RecorderSettings settingsFor(const std::string& fileName) {
    rf::RecorderSettings settings;
    settings.newFile = [fileName] { return rf::NewGameFile{fileName, "2026.12.25", "12:00:00"}; };
    return settings;
}

// One move of a person: the cursor walk from where it stands, enter, the walk to the target, enter.
void playMove(TestGame& t, rf::Square from, rf::Square to, std::initializer_list<std::string> after = {}) {
    const rf::GameState& s = t.g.state;
    t.pressWalk(svc::roundToInt(s.cursorRow), svc::roundToInt(s.cursorCol), from.row, from.col);
    t.press({kEnter});
    t.pressWalk(from.row, from.col, to.row, to.col);
    t.press({kEnter});
    t.press(after);
    t.backend.skipSeconds = 3.25;  // time the side takes to think
    rf::playTurn(t.g);
}

TEST(Recorder, APositionIsDrawnAndCountedAsTheStandardStartIs) {
    TestGame standard, fromPosition;
    rf::newGame(standard.g);
    rf::RecorderSettings settings;
    settings.start = {rf::StartChoice::Position, engine::startPosition()};
    rf::GameRecorder recorder(settings);
    fromPosition.g.events = &recorder;
    rf::newGame(fromPosition.g);
    EXPECT_TRUE(snapshot(standard) == snapshot(fromPosition));
    EXPECT_FALSE(recorder.record().setUp) << "the standard start needs no FEN";

    // A position without side 2's knights and with one pawn fewer: what side 1 catches counts from it.
    TestGame t;
    engine::Position p = engine::startPosition();
    p.board[engine::squareIndex(8, 2)] = p.board[engine::squareIndex(8, 7)] = p.board[engine::squareIndex(7, 1)] = 0;
    rf::RecorderSettings fromP;
    fromP.start = {rf::StartChoice::Position, p};
    rf::GameRecorder other(fromP);
    t.g.events = &other;
    rf::newGame(t.g);
    EXPECT_EQ(rf::troopsLeft(t.g.state.gameStats, 2, rf::Knight), 0);
    EXPECT_EQ(rf::troopsLeft(t.g.state.gameStats, 2, rf::Pawn), 7);
    EXPECT_EQ(rf::troopsCaught(t.g.state, 1, rf::Knight), 0);
    EXPECT_EQ(rf::troopsCaught(t.g.state, 1, rf::Pawn), 0);
    EXPECT_EQ(rf::fenOf(*other.record().setUp), "r1bqkb1r/1ppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w - - 0 1");
}

TEST(Recorder, EveryMoveIsWrittenAndATakeBackRestoresTheBoardTimesCountersAndCursor) {
    ScratchFolder dir(ScratchFolder::Enter);
    std::filesystem::create_directory("games");
    for (const bool takebacks : {true, false}) {
        SCOPED_TRACE(takebacks ? "with take backs" : "without");
        TestGame t;
        rf::RecorderSettings settings = settingsFor("games/t.pgn");
        settings.takebacks = takebacks;
        rf::GameRecorder recorder(settings);
        t.g.events = &recorder;
        rf::newGame(t.g);
        EXPECT_NE(readFile("games/t.pgn").find("[Result \"*\"]"), std::string::npos) << "written as the game begins";
        playMove(t, {2, 2}, {4, 2});
        playMove(t, {7, 3}, {5, 3});
        const Snapshot beforeCapture = snapshot(t);
        playMove(t, {4, 2}, {5, 3}, {"k"});  // the capture line waits for a key
        EXPECT_EQ(t.g.state.gameStats.player2Pawns, 7);
        EXPECT_NE(readFile("games/t.pgn").find("1. b2-b4 c7-c5 2. b4xc5 *"), std::string::npos)
            << readFile("games/t.pgn");
        const Snapshot afterCapture = snapshot(t);

        t.press({kBackspace});
        if (takebacks) {
            rf::playTurn(t.g);
            EXPECT_TRUE(snapshot(t) == beforeCapture);
            EXPECT_EQ(t.g.state.gameStats.player2Pawns, 8);
            EXPECT_NE(readFile("games/t.pgn").find("1. b2-b4 c7-c5 {taken back: b4xc5} *"), std::string::npos)
                << readFile("games/t.pgn");
            // The game goes on from there, and the file with it.
            playMove(t, {2, 8}, {3, 8});
            EXPECT_NE(readFile("games/t.pgn").find("{taken back: b4xc5} 2. h2-h3 *"), std::string::npos);
        } else {
            t.press({"Q"});
            EXPECT_THROW(rf::playTurn(t.g), svc::ProgramEnd);
            EXPECT_TRUE(snapshot(t) == afterCapture) << "Backspace is ignored";
        }
    }
}

// A resumed game: each side's own time, the options it was played with, and the moves made before
// the resume taken back one by one.
TEST(Recorder, AResumedGameKeepsItsTimesAndOptionsAndTakesBackTheMovesBeforeIt) {
    ScratchFolder dir(ScratchFolder::Enter);
    std::filesystem::create_directory("games");
    TestGame first;
    rf::GameRecorder played(settingsFor("games/r.pgn"));
    first.g.events = &played;
    rf::newGame(first.g);
    const Snapshot atStart = snapshot(first);
    playMove(first, {2, 2}, {4, 2});
    const Snapshot afterOne = snapshot(first);
    playMove(first, {7, 3}, {5, 3});

    rf::ReadGame game = rf::readGameRecord(readFile("games/r.pgn"), "r.pgn");
    game.record.turnTimes = {0, 5, 9};
    game.record.aids = true;
    TestGame t;
    rf::RecorderSettings settings = settingsFor("games/new.pgn");
    settings.takebacks = true;
    rf::GameRecorder recorder(settings, rf::ResumedGame{"games/r.pgn", game});
    t.g.events = &recorder;
    rf::newGame(t.g);
    EXPECT_EQ(t.g.state.gameStats.player1TotalTime, 5);
    EXPECT_EQ(t.g.state.gameStats.player2TotalTime, 9);
    const std::string text = readFile("games/r.pgn");
    EXPECT_NE(text.find("[Aids \"yes\"]"), std::string::npos) << text;
    EXPECT_NE(text.find("[Takebacks \"yes\"]"), std::string::npos) << "added by this run: " << text;

    // Back over c7-c5 and b2-b4, made before the resume: the grids, the side to move, the troops
    // and the cursor of then; the times stay (the file keeps no time of each move).
    for (const Snapshot* back : {&afterOne, &atStart}) {
        t.press({kBackspace});
        rf::playTurn(t.g);
        const Snapshot now = snapshot(t);
        EXPECT_EQ(now.pieces, back->pieces);
        EXPECT_EQ(now.owners, back->owners);
        EXPECT_EQ(now.currentColor, back->currentColor);
        EXPECT_EQ(std::vector<float>(now.stats.begin() + 2, now.stats.end()),
                  std::vector<float>(back->stats.begin() + 2, back->stats.end()));
        EXPECT_EQ(now.stats[0], 5);
        const float cursorRow = back == &atStart ? 1 : 4, cursorCol = back == &atStart ? 1 : 2;
        EXPECT_EQ(now.cursorRow, cursorRow);
        EXPECT_EQ(now.cursorCol, cursorCol);
    }
    EXPECT_NE(readFile("games/r.pgn").find("{taken back: b2-b4} *"), std::string::npos) << readFile("games/r.pgn");
    t.press({kBackspace, "Q"});  // nothing left to take back
    EXPECT_THROW(rf::playTurn(t.g), svc::ProgramEnd);
}

// A take back takes its positions back from the draw rules too: the move played again counts once.
TEST(Recorder, ATakeBackTakesItsPositionsBackFromTheDrawRules) {
    ScratchFolder dir(ScratchFolder::Enter);
    std::filesystem::create_directory("games");
    TestGame t;
    rf::RecorderSettings settings = settingsFor("games/d.pgn");
    settings.takebacks = true;
    rf::GameRecorder recorder(settings);
    rf::DrawRules draws;
    t.g.events = &recorder;
    t.g.draws = &draws;
    t.board({{1, 1, rf::King, 1}, {8, 8, rf::King, 2}});
    recorder.gameBegun(t.g);
    draws.begin(rf::drawPositionOf(t.g.state));
    // Each king steps aside and back; the seventh move brings a position back a second time.
    const rf::Square shuffle[][2] = {{{1, 1}, {1, 2}}, {{8, 8}, {8, 7}}, {{1, 2}, {1, 1}}, {{8, 7}, {8, 8}}};
    for (int ply = 0; ply < 7; ++ply) playMove(t, shuffle[ply % 4][0], shuffle[ply % 4][1]);
    t.press({kBackspace});
    rf::playTurn(t.g);  // the seventh move taken back
    EXPECT_EQ(6, draws.quietPlies()) << "six moves stand";
    EXPECT_EQ(2, draws.repetitions());
    playMove(t, shuffle[2][0], shuffle[2][1]);
    EXPECT_EQ(2, draws.repetitions()) << "its position stood twice, not three times";
    EXPECT_THROW(playMove(t, shuffle[3][0], shuffle[3][1], {"k"}), rf::GameOver) << "the start a third time";
    EXPECT_NE(readFile("games/d.pgn").find("{draw by repetition} 1/2-1/2"), std::string::npos)
        << readFile("games/d.pgn");
}

// The king taken is in the file before its scene plays: a window closed during the scene, or a
// crash, leaves a finished game, not one to resume.
TEST(Recorder, TheResultIsWrittenBeforeTheKillScene) {
    ScratchFolder dir(ScratchFolder::Enter);
    std::filesystem::create_directory("games");
    TestGame t;
    rf::GameRecorder recorder(settingsFor("games/k.pgn"));
    t.g.events = &recorder;
    rf::newGame(t.g);
    t.pressWalk(1, 1, 1, 2);
    t.press({kEnter});
    t.pressWalk(1, 2, 8, 5);
    t.press({kEnter});  // the keys run out in the scene: the program ends there
    EXPECT_THROW(rf::playTurn(t.g), svc::ProgramEnd);
    const std::string text = readFile("games/k.pgn");
    EXPECT_NE(text.find("[Result \"1-0\"]"), std::string::npos) << text;
    EXPECT_NE(text.find("1. Nb1xe8 1-0"), std::string::npos) << text;
}

// Against the computer a take back goes back over its reply to the person's own move.
TEST(Recorder, AgainstTheComputerATakeBackTakesItsReplyAndYourMove) {
    ScratchFolder dir(ScratchFolder::Enter);
    std::filesystem::create_directory("games");
    TestGame t;
    t.backend.endWhenKeysRunOut = false;
    rf::RecorderSettings settings = settingsFor("games/c.pgn");
    settings.takebacks = true;
    settings.computerPlays = [](int side) { return side == 2; };
    rf::ComputerPlayer computer({false, true, 1}, [](const rf::GameState&, std::span<const engine::Position>, int,
                                                     const std::function<void()>&) {
        return std::optional<rf::ChosenMove>(rf::ChosenMove{{7, 7}, {5, 7}, 0});
    });
    settings.movesTakenBack = [&computer](const rf::GameState& s) { computer.positionsTakenBack(s); };
    rf::GameRecorder recorder(settings);
    t.g.events = &recorder;
    t.g.computer = &computer;
    rf::newGame(t.g);
    const Snapshot start = snapshot(t);
    playMove(t, {2, 2}, {4, 2});
    rf::playTurn(t.g);  // the computer's reply
    EXPECT_EQ(t.g.state.pieceGrid[5][7], rf::Pawn);
    t.press({kBackspace});
    rf::playTurn(t.g);
    EXPECT_TRUE(snapshot(t) == start);
    EXPECT_EQ(recorder.record().moves.size(), 0u);
    EXPECT_EQ(recorder.record().openingComment, "taken back: b2-b4 g7-g5");
}

// A file that cannot be written is said once on standard error; the game goes on.
TEST(Recorder, AGameFileThatCannotBeSavedDoesNotStopTheGame) {
    ScratchFolder dir(ScratchFolder::Enter);  // no games/ folder: every save fails
    TestGame t;
    rf::GameRecorder recorder(settingsFor("games/x.pgn"));
    t.g.events = &recorder;
    testing::internal::CaptureStderr();
    rf::newGame(t.g);
    playMove(t, {2, 2}, {4, 2});
    playMove(t, {7, 3}, {5, 3});
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(t.g.state.pieceGrid[5][3], rf::Pawn);
    EXPECT_NE(errors.find("games/x.pgn"), std::string::npos) << errors;
    EXPECT_EQ(errors.find("games/x.pgn"), errors.rfind("games/x.pgn")) << "once: " << errors;
}

}  // namespace
}  // namespace rftest
