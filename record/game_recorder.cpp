#include "record/game_recorder.h"

#include <cctype>
#include <utility>

#include "core/board.h"
#include "core/board_geometry.h"
#include "core/side_to_move.h"
#include "record/opening_choice.h"
#include "record/position_setup.h"
#include "rules/accepted_moves.h"

namespace rf {

namespace {

constexpr int kChannel = 11;  // clear of the channels the pictures and records.sav use

// The board's pixels, from square (1, 1) to the last pixel that square (8, 8) paints.
constexpr double kBoardLeft = squareLeft(1), kBoardTop = squareTop(1);
constexpr double kBoardRight = squareLeft(8) + kSquareWidth, kBoardBottom = squareTop(8) + kSquareHeight;

Square squareOf(float row, float col) { return {svc::roundToInt(row), svc::roundToInt(col)}; }

void placeCursor(GameState& s, Square at) {
    s.cursorRow = static_cast<float>(at.row);
    s.cursorCol = static_cast<float>(at.col);
    s.cursorY = cursorOffsetY(at.row);
    s.cursorX = cursorOffsetX(at.col);
}

}  // namespace

GameRecorder::GameRecorder(RecorderSettings settings, std::optional<ResumedGame> resume)
    : settings_(std::move(settings)), resume_(std::move(resume)) {}

bool GameRecorder::setUpBoard(Game& g) {
    GameState& s = g.state;
    if (resume_) {
        // The game goes on where its file ends: board, side to move, counters, times, cursor.
        const ReadGame& game = resume_->game;
        record_ = game.record;
        fileName_ = resume_->fileName;
        resumed_ = true;
        setUpPosition(g, game.board.position, game.board.troops);
        s.startTroops = troopsOn(game.record.setUp.value_or(engine::startPosition()));
        s.gameStats.player1TotalTime = game.record.turnTimes[1];
        s.gameStats.player2TotalTime = game.record.turnTimes[2];
        if (!game.record.moves.empty()) placeCursor(s, game.record.moves.back().to);
        // The boards before each move, for taking back the moves made before the resume.
        resumedBoards_.clear();
        ReplayBoard board = replayStart(game.record.setUp.value_or(engine::startPosition()));
        for (const RecordedMove& m : game.record.moves) {
            resumedBoards_.push_back(board);
            playRecordedMove(board, m);
        }
        resume_.reset();
        return true;
    }
    record_ = GameRecord{};
    resumed_ = false;
    engine::Position start;
    const StartChoice choice = startSource_ ? startSource_() : settings_.start;
    switch (choice.kind) {
        case StartChoice::Standard: return false;
        case StartChoice::Position: start = choice.position; break;
        case StartChoice::RandomOpening:
            // From the run's random numbers, so that the seed of a run decides its openings. A
            // random number has 24 bits: scaled by 2^32 its low bits would always be zero.
            start = openingFromSeed(static_cast<uint64_t>(g.svc.randomUnit() * kOpeningCount));
            break;
        case StartChoice::NumberedOpening: start = numberedOpening(choice.number); break;
    }
    if (!(start == engine::startPosition())) record_.setUp = start;
    s.startTroops = troopsOn(start);  // what each side catches counts from here
    setUpPosition(g, start, s.startTroops);
    return true;
}

void GameRecorder::gameBegun(Game& g) {
    over_ = false;
    failureReported_ = false;
    pending_.reset();
    turnStart_.reset();
    undo_.clear();
    if (!resumed_) {
        if (settings_.newFile) {
            const NewGameFile file = settings_.newFile();
            fileName_ = file.problem.empty() ? file.name : "";
            if (!file.problem.empty()) {
                failureReported_ = true;
                g.svc.printError("game record: " + file.problem);
            }
            record_.date = file.date;
            record_.time = file.time;
        }
        record_.sides = settings_.sideLabels;
    } else if (settings_.takebacks) {
        for (size_t move = 0; move < resumedBoards_.size(); ++move) undo_.push_back(replayedTurn(g, move));
    }
    // A resumed game goes on with the options it was played with, and any the command line adds.
    record_.aids = record_.aids || settings_.aids;
    record_.takebacks = record_.takebacks || settings_.takebacks;
    if (settings_.draws) record_.draws = settings_.draws;
    resumedBoards_.clear();
    write(g);
}

GameRecorder::TurnStart GameRecorder::replayedTurn(const Game& g, size_t move) const {
    const GameState& s = g.state;
    TurnStart t{};
    t.replayed = resumedBoards_.at(move);
    const int side = t.replayed->position.sideToMove;
    t.currentColor = static_cast<int16_t>(svc::roundToInt(side == 1 ? s.player1Color : s.player2Color));
    const Square at = move == 0 ? Square{1, 1} : record_.moves.at(move - 1).to;
    t.cursorRow = static_cast<float>(at.row);
    t.cursorCol = static_cast<float>(at.col);
    t.moves = move;
    return t;
}

void GameRecorder::turnBegins(Game& g) {
    if (settings_.takebacks) turnStart_ = snapshot(g);
}

void GameRecorder::targetChosen(Game& g) {
    const GameState& s = g.state;
    if (over_) return;
    const Square from = squareOf(s.fromRow, s.fromCol), to = squareOf(s.cursorRow, s.cursorCol);
    const Verdict verdict = verdictOf(s, from.row, from.col, to.row, to.col);
    if (verdict == Verdict::Refused) return;
    RecordedMove move;
    move.from = from;
    move.to = to;
    move.kind = s.pieceGrid[from.row][from.col];
    move.capture = s.pieceGrid[to.row][to.col] > 0;
    if (verdict == Verdict::Committed) {
        pending_ = move;  // written once its routine is done: a pawn may still be promoted
        return;
    }
    // The king is taken: the game is decided before its scene plays.
    record_.moves.push_back(move);
    record_.result = sideToMove(s) == 1 ? "1-0" : "0-1";
    over_ = true;
    noteTimes(s);
    write(g);
}

void GameRecorder::turnPlayed(Game& g) {
    if (!pending_) return;
    RecordedMove move = *std::exchange(pending_, std::nullopt);
    const int16_t now = g.state.pieceGrid[move.to.row][move.to.col];
    if (move.kind == Pawn && now != Pawn) move.promotion = now;
    if (turnStart_) {
        undo_.push_back(*turnStart_);
        undo_.back().moves = record_.moves.size();
    }
    record_.moves.push_back(move);
    noteTimes(g.state);
    write(g);
}

void GameRecorder::gameDrawn(Game& g, DrawReason reason) {
    if (over_) return;
    over_ = true;
    record_.result = "1/2-1/2";
    // How it came, for whoever reads the file: the result alone does not say.
    std::string& comment = record_.moves.empty() ? record_.openingComment : record_.moves.back().comment;
    std::string how = drawText(reason);
    for (char& c : how) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    comment += (comment.empty() ? "" : "; ") + how;
    noteTimes(g.state);
    write(g);
}

bool GameRecorder::takeBack(Game& g) {
    if (!settings_.takebacks || over_ || undo_.empty()) return false;
    // Against the computer its reply goes back with the person's move before it.
    size_t count = 1;
    const TurnStart& last = undo_.back();  // the side that made the last move
    if (settings_.computerPlays && settings_.computerPlays(last.currentColor == g.state.player1Color ? 1 : 2))
        count = 2;
    if (undo_.size() < count) return false;
    const TurnStart back = undo_[undo_.size() - count];
    undo_.resize(undo_.size() - count);
    std::string note = "taken back:";
    for (size_t i = back.moves; i < record_.moves.size(); ++i) note += " " + moveText(record_.moves[i]);
    record_.moves.resize(back.moves);
    std::string& comment = record_.moves.empty() ? record_.openingComment : record_.moves.back().comment;
    comment += (comment.empty() ? "" : "; ") + note;
    restore(g, back);
    noteTimes(g.state);
    write(g);
    if (settings_.movesTakenBack) settings_.movesTakenBack(g.state);
    return true;
}

GameRecorder::TurnStart GameRecorder::snapshot(Game& g) {
    const GameState& s = g.state;
    TurnStart t{s.pieceGrid, s.ownerGrid, s.currentColor,       s.cursorRow, s.cursorCol, s.cursorX,
                s.cursorY,   s.gameStats, record_.moves.size(), {},          std::nullopt};
    // The screen itself: a moved piece stands a pixel higher than the start draws it.
    t.board = g.svc.captureSprite(kBoardLeft, kBoardTop, kBoardRight, kBoardBottom);
    return t;
}

void GameRecorder::restore(Game& g, const TurnStart& t) {
    GameState& s = g.state;
    if (t.replayed) {
        setUpPosition(g, t.replayed->position, t.replayed->troops);  // draws the board
        placeCursor(s, {svc::roundToInt(t.cursorRow), svc::roundToInt(t.cursorCol)});
        toggleCursor(g);
        return;
    }
    s.pieceGrid = t.pieceGrid;
    s.ownerGrid = t.ownerGrid;
    s.currentColor = t.currentColor;
    s.cursorRow = t.cursorRow;
    s.cursorCol = t.cursorCol;
    s.cursorX = t.cursorX;
    s.cursorY = t.cursorY;
    s.gameStats = t.stats;
    g.svc.clearScreen();
    g.svc.blitSprite(kBoardLeft, kBoardTop, t.board, svc::PutAction::Pset);
}

void GameRecorder::noteTimes(const GameState& s) {
    record_.turnTimes[1] = s.gameStats.player1TotalTime;
    record_.turnTimes[2] = s.gameStats.player2TotalTime;
}

void GameRecorder::write(Game& g) {
    if (!settings_.keepFiles || fileName_.empty()) return;
    const std::string text = formatGameRecord(record_);
    try {
        g.svc.saveFilesAtNoCost({{fileName_, kChannel}}, [&] { g.svc.writeText(kChannel, text); });
    } catch (const svc::ServiceError& e) {
        // The game goes on; the file keeps what its last good save wrote. Said once a game.
        if (!std::exchange(failureReported_, true)) g.svc.printError(std::string("game record: ") + e.what());
    }
}

}  // namespace rf
