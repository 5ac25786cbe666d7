// Whole online games: two headless seats (or a seat and a test client playing the other) through
// a mosquitto broker the test starts, held against the same moves typed at one keyboard.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <sstream>
#include <thread>

#include "broker.h"
#include "online/protocol.h"
#include "scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using rftest::Broker;
using rftest::Child;
using rftest::MqttClient;

constexpr double kRunBound = 60;  // wall seconds any one program may run
const std::string kProgram = std::string(RF_BIN_DIR) + "/rumblefort";
const std::string kCode = "K7QM-2XWD";

struct Square {
    int row, col;
};
struct Move {
    Square from, to;
    bool capture = false;             // the capture line waits for a key
    const char* promotion = nullptr;  // the key chosen at the promotion menu
};

// The key scripts of one game: at one keyboard, and at each seat (its own moves, and the keys of
// the screens that wait for its player after either side's move). A snapshot follows the last key
// of each move a seat typed a key of, and one shows the statistics.
struct Scripts {
    std::string oneKeyboard, seat[3];
};

Scripts scriptsOf(const std::vector<Move>& moves) {
    Scripts s;
    const std::string start = "\"x\" up down left right enter \"1\"\n";
    s.oneKeyboard = s.seat[1] = s.seat[2] = start;
    Square cursor{1, 1};
    const auto walk = [&cursor](Square to) {
        std::string keys;
        for (; cursor.row < to.row; ++cursor.row) keys += " down";
        for (; cursor.row > to.row; --cursor.row) keys += " up";
        for (; cursor.col < to.col; ++cursor.col) keys += " right";
        for (; cursor.col > to.col; --cursor.col) keys += " left";
        return keys;
    };
    for (size_t i = 0; i < moves.size(); ++i) {
        const Move& m = moves[i];
        const int mover = i % 2 == 0 ? 1 : 2;
        const std::string snap = " snap ply" + std::to_string(i + 1) + "\n";
        std::string keys = walk(m.from) + " enter";
        keys += walk(m.to) + " enter";
        const std::string capture = m.capture ? " \"k\"" : "";
        const std::string promotion = m.promotion ? std::string(" \"") + m.promotion + "\"" : "";
        s.oneKeyboard += keys + capture + promotion + snap;
        s.seat[mover] += keys + capture + promotion + snap;
        // The other seat's key of the capture line comes before the mover's promotion choice.
        if (m.capture) s.seat[3 - mover] += capture + (m.promotion ? "\n" : snap);
    }
    const std::string end = "\"k\" snap stats \"k\"\n";  // the winner line's key, the statistics'
    for (std::string* t : {&s.oneKeyboard, &s.seat[1], &s.seat[2]}) *t += end;
    return s;
}

// A folder for one run of the game, with the default data files and its key script.
struct SeatRun {
    fs::path dir;
    SeatRun(const fs::path& base, const std::string& name, const std::string& keys) : dir(base / name) {
        fs::create_directories(dir);
        rftest::writeFile(dir / "keys.txt", keys);
    }
    std::vector<std::string> args(const std::vector<std::string>& more) const {
        std::vector<std::string> a{kProgram,      "--headless", "--data",
                                   dir.string(),  "--keys",     (dir / "keys.txt").string(),
                                   "--snapshots", dir.string()};
        a.insert(a.end(), more.begin(), more.end());
        return a;
    }
    std::string file(const std::string& name) const {
        std::error_code ec;
        return fs::exists(dir / name, ec) ? rftest::readFile(dir / name) : std::string("(no " + name + ")");
    }
    std::vector<std::string> snapshots() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir))
            if (e.path().extension() == ".png") names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

int runOneKeyboard(const SeatRun& r) {
    Child c(r.args({}), r.dir);
    return c.wait(kRunBound);
}

// Every snapshot of the seat, and its records, as the one-keyboard game left them.
void expectSameAsOneKeyboard(const SeatRun& seat, const SeatRun& one) {
    const std::vector<std::string> shots = seat.snapshots();
    EXPECT_FALSE(shots.empty());
    EXPECT_NE(std::find(shots.begin(), shots.end(), "stats.png"), shots.end());
    for (const std::string& name : shots)
        EXPECT_TRUE(one.file(name) == seat.file(name)) << seat.dir << " " << name << " differs";
    EXPECT_EQ(one.file("records.sav"), seat.file("records.sav")) << seat.dir;
}

class OnlineGames : public ::testing::Test {
protected:
    rftest::ScratchFolder folder;
    Broker broker{folder.path()};
    std::vector<std::string> seatArgs(bool host) const {
        return {host ? "--host" : "--join", kCode, "--server", broker.url()};
    }
};

const std::vector<Move> kPromotionGame = {
    {{2, 8}, {4, 8}},       {{7, 1}, {6, 1}},
    {{4, 8}, {5, 8}},       {{6, 1}, {5, 1}},
    {{5, 8}, {6, 8}},       {{5, 1}, {4, 1}},
    {{6, 8}, {7, 7}, true},                               // takes a pawn
    {{4, 1}, {3, 1}},       {{7, 7}, {8, 8}, true, "4"},  // takes the rook, becomes a queen
    {{8, 1}, {4, 1}},       {{8, 8}, {8, 7}, true},       // the new queen takes a knight
    {{4, 1}, {4, 2}},       {{1, 2}, {8, 5}},             // side 1's knight takes the king
};
const std::vector<Move> kSide2Wins = {{{2, 8}, {3, 8}}, {{8, 2}, {1, 5}}};  // side 2's knight jump

TEST_F(OnlineGames, TwoSeatsPlayWholeGamesAsAtOneKeyboard) {
    const struct {
        const char* name;
        const std::vector<Move>* moves;
    } games[] = {{"side 1 wins after captures and a promotion", &kPromotionGame}, {"side 2 wins", &kSide2Wins}};
    int round = 0;
    for (const auto& game : games) {
        SCOPED_TRACE(game.name);
        const Scripts s = scriptsOf(*game.moves);
        const std::string r = std::to_string(++round);
        const SeatRun one(folder.path(), "one" + r, s.oneKeyboard), host(folder.path(), "host" + r, s.seat[1]),
            guest(folder.path(), "guest" + r, s.seat[2]);
        const std::string code = "TEST-000" + r;
        Child hostRun(host.args({"--host", code, "--server", broker.url()}), host.dir);
        Child guestRun(guest.args({"--join", code, "--server", broker.url()}), guest.dir);
        EXPECT_EQ(3, hostRun.wait(kRunBound)) << host.file("err.txt");
        EXPECT_EQ(3, guestRun.wait(kRunBound)) << guest.file("err.txt");
        ASSERT_EQ(3, runOneKeyboard(one)) << one.file("err.txt");
        EXPECT_NE(host.file("out.txt").find("Room code: " + code), std::string::npos) << host.file("out.txt");
        expectSameAsOneKeyboard(host, one);
        expectSameAsOneKeyboard(guest, one);
    }
}

}  // namespace
