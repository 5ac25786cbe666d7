// Whole games through the program's start-up, by key scripts: a king taken by every kind of piece
// for each side, a game with a promotion, and a hundred games in one run.
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <vector>

#include "app/run_program.h"
#include "core/game_state.h"
#include "core/records_table.h"
#include "game/startup.h"
#include "scratch_folder.h"
#include "scripted_backend.h"

namespace {

namespace fs = std::filesystem;

struct Square {
    int row, col;
};
struct Move {
    Square from, to;
    int keysAfter = 0;  // keys the move waits for: a capture's, the promotion's choice
    const char* promotion = nullptr;
};

// A fresh working folder with the default data files, for one run of the game.
class GameFolder : public rftest::ScratchFolder {
public:
    GameFolder() : ScratchFolder(Enter) { rftest::copyDefaultDataFiles(path()); }
};

// Builds the key script of a run: start-up (the logo's key, the five keys, menu "1"), then moves.
class Script {
public:
    Script() { text_ << "\"x\"  up down left right enter\n\"1\"\n"; }
    void play(const Move& m) {
        walkTo(m.from);
        text_ << " enter";
        walkTo(m.to);
        text_ << " enter";
        for (int i = 0; i < m.keysAfter; ++i) text_ << " \"k\"";
        if (m.promotion) text_ << " \"" << m.promotion << "\"";
        text_ << "\n";
    }
    // The scene's own key (pawn and queen), the winner line's, the statistics screen's.
    void endOfGame(bool sceneWaits) { text_ << (sceneWaits ? "wait 0.5 \"k\" " : "") << "\"k\" \"k\"\n"; }
    void wait(int seconds) { text_ << "wait " << seconds << "\n"; }
    std::string text() const { return text_.str(); }

private:
    std::ostringstream text_;
    Square cursor_{1, 1};
    void walkTo(Square s) {
        for (; cursor_.row < s.row; ++cursor_.row) text_ << " down";
        for (; cursor_.row > s.row; --cursor_.row) text_ << " up";
        for (; cursor_.col < s.col; ++cursor_.col) text_ << " right";
        for (; cursor_.col > s.col; --cursor_.col) text_ << " left";
    }
};

std::vector<float> readRecords(std::string* raw = nullptr) {
    std::ifstream in("records.sav", std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    if (raw) *raw = all.str();
    std::vector<float> out{0};
    std::string line;
    while (std::getline(all, line)) out.push_back(std::stof(line));
    return out;
}

int runGame(const std::string& script) {
    return app::runHeadless(script, ".", [](svc::Services& s) {
        rf::Game g(s);
        rf::startUp(g);
    });
}

Move mirrored(Move m) {
    m.from.row = 9 - m.from.row;
    m.to.row = 9 - m.to.row;
    return m;
}

// Side 1's moves (odd) and side 2's (even); the last one takes side 2's king.
struct KillPath {
    const char* name;
    int kind;
    std::vector<Move> moves;
};
const KillPath kPaths[] = {
    {"pawn",
     rf::Pawn,
     {{{2, 4}, {4, 4}},
      {{7, 5}, {5, 5}},
      {{4, 4}, {5, 4}},
      {{8, 5}, {7, 5}},
      {{2, 1}, {3, 1}},
      {{7, 5}, {6, 5}},
      {{5, 4}, {6, 5}}}},
    {"knight", rf::Knight, {{{1, 2}, {8, 5}}}},  // the wide jump: seven rows, three columns
    {"bishop", rf::Bishop, {{{2, 5}, {4, 5}}, {{7, 4}, {5, 4}}, {{1, 6}, {5, 2}}, {{7, 1}, {6, 1}}, {{5, 2}, {8, 5}}}},
    {"rook",
     rf::Rook,
     {{{2, 1}, {4, 1}},
      {{7, 5}, {5, 5}},
      {{1, 1}, {3, 1}},
      {{8, 5}, {7, 5}},
      {{3, 1}, {3, 6}},
      {{7, 5}, {6, 6}},
      {{3, 6}, {6, 6}}}},
    {"queen", rf::Queen, {{{2, 5}, {4, 5}}, {{7, 6}, {5, 6}}, {{1, 4}, {5, 8}}, {{7, 1}, {6, 1}}, {{5, 8}, {8, 5}}}},
    {"king",
     rf::King,
     {{{2, 6}, {4, 6}},
      {{7, 6}, {5, 6}},
      {{1, 5}, {2, 6}},
      {{8, 5}, {7, 6}},
      {{2, 6}, {3, 7}},
      {{7, 6}, {6, 7}},
      {{3, 7}, {4, 7}},
      {{6, 7}, {5, 7}},
      {{4, 7}, {5, 7}}}},
};

TEST(WholeGames, AKingTakenByEveryKindForEachSideIsRecorded) {
    for (int side = 1; side <= 2; ++side) {
        for (const KillPath& path : kPaths) {
            SCOPED_TRACE(std::string(path.name) + " of side " + std::to_string(side));
            GameFolder folder;
            Script script;
            // Side 2's game is side 1's mirrored, after a first move of side 1 out of the way.
            if (side == 2) script.play({{2, 8}, {3, 8}});
            for (const Move& m : path.moves) script.play(side == 1 ? m : mirrored(m));
            script.endOfGame(path.kind == rf::Pawn || path.kind == rf::Queen);
            ASSERT_EQ(3, runGame(script.text())) << script.text();

            std::string raw;
            const std::vector<float> rec = readRecords(&raw);
            ASSERT_EQ(40u, rec.size()) << raw;
            EXPECT_EQ(39, std::count(raw.begin(), raw.end(), '\n'));
            EXPECT_EQ(39, std::count(raw.begin(), raw.end(), '\r'));
            for (int i = 28; i <= 39; ++i)
                EXPECT_EQ(i == (side == 1 ? 27 : 33) + path.kind ? 1 : 0, rec[i]) << "entry " << i;
            EXPECT_EQ(1, rec[27]);
            EXPECT_EQ(side == 1 ? 1 : 0, rec[3]);
            EXPECT_EQ(side == 1 ? 0 : 1, rec[15]);
            EXPECT_EQ(side == 1 ? 1 : 0, rec[9]);
            EXPECT_EQ(side == 1 ? 0 : 1, rec[21]);
            EXPECT_GT(rec[1], 0) << "side 1's turns took time";
            if (side == 2 || path.moves.size() > 1) {
                EXPECT_GT(rec[2], 0) << "and side 2's";
            }
            // No captures on these paths: every other piece is left and none caught.
            const float startCounts[] = {1, 2, 2, 2, 8};  // queen, rook, bishop, knight, pawn
            for (int k = 0; k < 5; ++k) {
                EXPECT_EQ(startCounts[k], rec[4 + k]);
                EXPECT_EQ(startCounts[k], rec[16 + k]);
                EXPECT_EQ(0, rec[10 + k]);
                EXPECT_EQ(0, rec[22 + k]);
            }
        }
    }
}

// The hour passes in a few turns of the waiting loop, and still counts in full as side 1's time.
TEST(WholeGames, AnHourOfThinkingCountsInTheTurnTime) {
    GameFolder folder;
    Script script;
    script.wait(3600);
    script.play({{1, 2}, {8, 5}});
    script.endOfGame(false);
    ASSERT_EQ(3, runGame(script.text())) << script.text();
    const std::vector<float> rec = readRecords();
    ASSERT_EQ(40u, rec.size());
    EXPECT_EQ(1, rec[29]) << "the knight took the king";
    // The wait counts from the read of "1"; the board is drawn before the turn's clock starts.
    EXPECT_GT(rec[1], 3599);
    EXPECT_LT(rec[1], 3601);
    EXPECT_EQ(0, rec[2]);
}

TEST(WholeGames, APawnCapturesItsWayToThePromotionAndTheGameGoesOn) {
    GameFolder folder;
    Script script;
    const Move moves[] = {
        {{2, 8}, {4, 8}}, {{7, 1}, {6, 1}},         {{4, 8}, {5, 8}},    {{6, 1}, {5, 1}},
        {{5, 8}, {6, 8}}, {{5, 1}, {4, 1}},         {{6, 8}, {7, 7}, 1},  // takes a pawn
        {{4, 1}, {3, 1}}, {{7, 7}, {8, 8}, 1, "4"},                       // takes the rook, becomes a queen
        {{8, 1}, {4, 1}},                                                 // side 2's rook up its column
        {{8, 8}, {8, 8}}, {{8, 8}, {8, 7}, 1},                            // put back; the new queen takes a knight
        {{4, 1}, {4, 2}}, {{1, 2}, {8, 5}},                               // and the knight's wide jump ends it
    };
    for (const Move& m : moves) script.play(m);
    script.endOfGame(false);
    ASSERT_EQ(3, runGame(script.text())) << script.text();
    const std::vector<float> rec = readRecords();
    ASSERT_EQ(40u, rec.size());
    EXPECT_EQ(1, rec[29]) << "the knight took the king";
    EXPECT_EQ(1, rec[3]);
    EXPECT_EQ(0, rec[10]) << "no queen of side 2 was taken";
    EXPECT_EQ(1, rec[11]) << "one rook caught";
    EXPECT_EQ(1, rec[13]) << "one knight caught";
    EXPECT_EQ(1, rec[14]) << "one pawn caught";
    EXPECT_EQ(8, rec[8]) << "the promoted pawn still counts as a pawn of side 1";
    EXPECT_EQ(1, rec[4]) << "and the promotion added no queen";
    EXPECT_EQ(1, rec[17]);
    EXPECT_EQ(7, rec[20]);
}

TEST(WholeGames, AHundredGamesInOneRunDoNotDeepenTheStack) {
    GameFolder folder;
    for (const auto& e : fs::directory_iterator("."))
        if (e.path().extension() == ".end") fs::remove(e.path());  // black scenes are quicker
    using namespace svc::keys;
    rftest::ScriptedBackend backend(10 * 3600.0);
    backend.timeLimit = 1e9;
    // How deep the stack is at every poll: the lowest frame address seen in each game.
    std::vector<uintptr_t> deepestPerGame;
    backend.onPoll = [&](const svc::Screen&, const std::string& key) {
        const auto here = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
        if (!deepestPerGame.empty()) deepestPerGame.back() = std::min(deepestPerGame.back(), here);
        if (key == "1") deepestPerGame.push_back(here);  // the menu starts a game
    };
    backend.keys = {"x", kUp, kDown, kLeft, kRight, kEnter};
    for (int game = 0; game < 100; ++game) {
        backend.keys.insert(backend.keys.end(), {"1", kRight, kEnter});
        for (int i = 0; i < 7; ++i) backend.keys.push_back(kDown);
        backend.keys.insert(backend.keys.end(), {kRight, kRight, kRight, kEnter, "k", "k"});
    }
    svc::Services services(backend);
    rf::Game g(services);
    EXPECT_THROW(rf::startUp(g), svc::ProgramEnd);
    ASSERT_EQ(100u, deepestPerGame.size());
    EXPECT_EQ(100, g.state.recordsTable[rf::records::kingsKilled(1, rf::Knight)]);
    EXPECT_EQ(100, g.state.recordsTable[rf::records::kGamesPlayed]);
    EXPECT_EQ(deepestPerGame.front(), deepestPerGame.back());
    EXPECT_EQ(100, readRecords()[29]);
}

}  // namespace
