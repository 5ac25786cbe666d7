// Whole games against the computer, run headless by the program itself: a person's scripted game
// against `--computer 2` to the statistics and the records file, and the computer playing both
// sides game after game.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine/movegen.h"
#include "engine/search.h"
#include "scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using engine::Position;

// A folder with the default data files in which the program runs headless.
class PlayFolder {
public:
    rftest::ScratchFolder dir;
    PlayFolder() { rftest::copyDefaultDataFiles(dir.path()); }
    int run(const std::string& options, const std::string& script) {
        std::ofstream(dir.file("keys.txt")) << script;
        const std::string command = "cd '" + dir.str() + "' && '" RF_BIN_DIR "/rumblefort' --headless " + options +
                                    " --keys keys.txt 2> stderr.txt";
        const int raw = std::system(command.c_str());
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }
    std::vector<float> records() const {
        std::istringstream in(rftest::readFile(dir.file("records.sav")));
        std::vector<float> out{0};  // entries from 1
        for (std::string line; std::getline(in, line);) out.push_back(std::stof(line));
        return out;
    }
    std::string file(const std::string& name) const { return rftest::readFile(dir.file(name)); }
};

constexpr int kStartCount[] = {0, 8, 2, 2, 2, 1, 1};  // by kind: pawn .. king
constexpr int kRecordOrder[] = {engine::King,   engine::Queen,  engine::Rook,
                                engine::Bishop, engine::Knight, engine::Pawn};

// A game between a person on side 1 and the computer on side 2, worked out beforehand with the
// engine itself (the computer plays the same engine on the same positions, and the program's play
// does not depend on time), and the person's key script that plays it. The script needs no
// renewing: it follows whatever the engine replies. If the test fails, the program and this model
// of its keys disagree (a key taken where the model says it waits, a different reply).
struct PlannedGame {
    std::string script;
    int winner = 0;
    int killerKind = 0;
    int plies = 0;
    int captures = 0;
    std::array<std::array<int, 7>, 3> left{};  // the game's counters: [side][kind] left at the end
};

struct Cursor {
    int row = 1, col = 1;
    // The arrow keys that walk it to (row, col); the program's own walk is not needed for a person.
    std::string walkTo(int toRow, int toCol) {
        std::string keys;
        for (; row < toRow; ++row) keys += " down";
        for (; row > toRow; --row) keys += " up";
        for (; col < toCol; ++col) keys += " right";
        for (; col > toCol; --col) keys += " left";
        return keys;
    }
};

// The person: for its first moves any move that leaves no king to be taken at once, then moves
// that do (so that the game ends), never taking the king itself while it has another move.
engine::Move personMove(const Position& p, int personMoves, std::mt19937& rng) {
    std::vector<engine::Move> safe, unsafe, kills;
    for (const engine::Move& m : engine::legalMoves(p)) {
        if (engine::takesKing(p, m)) {
            kills.push_back(m);
            continue;
        }
        bool exposed = false;
        const Position after = engine::applyMove(p, m);
        for (const engine::Move& reply : engine::legalMoves(after))
            exposed = exposed || engine::takesKing(after, reply);
        (exposed ? unsafe : safe).push_back(m);
    }
    const auto pick = [&](const std::vector<engine::Move>& from) { return from[rng() % from.size()]; };
    if (personMoves < 8 && !safe.empty()) return pick(safe);
    if (!unsafe.empty()) return pick(unsafe);
    if (!safe.empty()) return pick(safe);
    return kills.front();
}

PlannedGame planGame(int level, unsigned seed) {
    PlannedGame g;
    for (int side = 1; side <= 2; ++side)
        for (int kind = engine::Pawn; kind <= engine::King; ++kind) g.left[side][kind] = kStartCount[kind];
    std::ostringstream script;
    script << "\"x\" up down left right enter \"1\"\n";
    std::mt19937 rng(seed);
    Position p = engine::startPosition();
    std::vector<Position> history;
    Cursor cursor;
    int personMoves = 0;
    for (;; ++g.plies) {
        if (g.plies > 400) throw std::runtime_error("the planned game does not end");
        history.push_back(p);
        const int side = p.sideToMove;
        const engine::Move m =
            side == 1 ? personMove(p, personMoves++, rng)
                      : engine::chooseMoveInGame(std::span(history).first(history.size() - 1), p, level).move;
        const int fromRow = engine::rowOf(m.from), fromCol = engine::colOf(m.from);
        const int toRow = engine::rowOf(m.to), toCol = engine::colOf(m.to);
        // The person walks and presses enter; the computer walks by itself and leaves the cursor
        // on its target.
        if (side == 1) script << cursor.walkTo(fromRow, fromCol) << " enter" << cursor.walkTo(toRow, toCol) << " enter";
        cursor = {toRow, toCol};
        if (engine::takesKing(p, m)) {
            g.winner = side;
            g.killerKind = engine::kindOf(p.board[m.from]);
            break;
        }
        if (const int8_t victim = p.board[m.to]) {
            // The capture line waits for the person's key, whoever captured.
            --g.left[3 - side][engine::kindOf(victim)];
            ++g.captures;
            script << " \"k\"";
        }
        // The person answers the promotion menu of their own pawn; the computer answers its own.
        if (m.promotion && side == 1) script << " \"" << (m.promotion - 1) << "\"";
        script << "\n";
        p = engine::applyMove(p, m);
    }
    g.left[3 - g.winner][engine::King] = 0;
    // The pawn's and the queen's scenes wait for a key; then the winner line and the statistics.
    if (g.killerKind == engine::Pawn || g.killerKind == engine::Queen) script << " \"k\"";
    script << "\n\"k\" snap stats \"k\"\n";
    g.script = script.str();
    return g;
}

TEST(ComputerGames, APersonsScriptedGameAgainstTheComputerIsPlayedToTheRecords) {
    const int level = 3;
    // The first of the person's random games in which pieces are taken and the computer wins (the
    // person never takes the king while another move is left).
    PlannedGame plan;
    for (unsigned seed = 7; seed < 40 && (plan.winner != 2 || plan.captures == 0); ++seed) plan = planGame(level, seed);
    ASSERT_EQ(2, plan.winner) << "the person gives the computer its chance";
    ASSERT_GT(plan.plies, 16) << "eight careful moves of the person come first";
    ASSERT_GT(plan.captures, 0);

    std::vector<std::string> recordFiles, statsScreens;
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        PlayFolder folder;
        // The script runs out at the main menu after the statistics.
        ASSERT_EQ(3, folder.run("--computer 2 --opening start --level " + std::to_string(level) + " --clock 09:30:00",
                                plan.script))
            << folder.file("stderr.txt") << plan.script;
        const std::vector<float> rec = folder.records();
        ASSERT_EQ(40u, rec.size());
        EXPECT_EQ(1, rec[27]);
        for (int i = 28; i <= 39; ++i) EXPECT_EQ(i == 33 + plan.killerKind ? 1 : 0, rec[i]) << "entry " << i;
        for (int i = 0; i < 6; ++i) {
            const int kind = kRecordOrder[i];
            SCOPED_TRACE(kind);
            EXPECT_EQ(plan.left[1][kind], rec[3 + i]);
            EXPECT_EQ(kStartCount[kind] - plan.left[2][kind], rec[9 + i]);
            EXPECT_EQ(plan.left[2][kind], rec[15 + i]);
            EXPECT_EQ(kStartCount[kind] - plan.left[1][kind], rec[21 + i]);
        }
        EXPECT_GT(rec[1], 0) << "the person's time";
        EXPECT_GT(rec[2], 0) << "the computer's time";
        const std::string stats = folder.file("stats.txt");
        EXPECT_NE(stats.find("Rumblefort Game Stats"), std::string::npos) << stats;
        std::istringstream rows(stats);
        std::string row;
        for (int i = 0; i < 5; ++i) std::getline(rows, row);
        EXPECT_EQ("Loser!", row.substr(2, 6));
        EXPECT_EQ("Winner", row.substr(21, 6));
        recordFiles.push_back(folder.file("records.sav"));
        statsScreens.push_back(stats);
    }
    // The same script, clock and level give the same game, to the hundredth of a second.
    EXPECT_EQ(recordFiles[0], recordFiles[1]);
    EXPECT_EQ(statsScreens[0], statsScreens[1]);
}

TEST(ComputerGames, PlayingBothSidesItGoesOnGameAfterGame) {
    std::vector<std::string> recordFiles;
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        PlayFolder folder;
        // The person only starts it; the script then lets a minute of emulated time pass.
        ASSERT_EQ(3,
                  folder.run("--computer both --opening start --level 2", "\"x\" up down left right enter\nwait 60\n"))
            << folder.file("stderr.txt");
        const std::vector<float> rec = folder.records();
        ASSERT_EQ(40u, rec.size());
        EXPECT_GE(rec[27], 2) << "two whole games at least";
        float kills = 0, kingsLeft = 0;
        for (int i = 28; i <= 39; ++i) kills += rec[i];
        EXPECT_EQ(rec[27], kills) << "each game ended with a king taken";
        kingsLeft = rec[3] + rec[15];
        EXPECT_EQ(rec[27], kingsLeft) << "one winner a game";
        EXPECT_GT(rec[1], 0);
        recordFiles.push_back(folder.file("records.sav"));
    }
    EXPECT_EQ(recordFiles[0], recordFiles[1]);
}

}  // namespace
