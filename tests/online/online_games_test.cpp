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
    // The record of the run's one game, in games/.
    std::string gameRecord() const {
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(dir / "games", ec))
            if (e.path().extension() == ".pgn") return rftest::readFile(e.path());
        return "(no game record)";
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

// Every line of records.sav but the first two, the sides' total turn times.
std::string recordsBesideTimes(const SeatRun& r) {
    std::istringstream in(r.file("records.sav"));
    std::string line, out;
    for (int n = 1; std::getline(in, line); ++n)
        if (n > 2) out += line + "\n";
    return out;
}

// Every snapshot of the seat, and its records, as the one-keyboard game left them. With
// `timesMayDiffer`, but for the turn times: a seat that lost its friend's messages for a moment
// showed the friend away, and drawing that notice costs the clock a little, so a time may read one
// hundredth apart (the statistics screen and the records' first two lines).
void expectSameAsOneKeyboard(const SeatRun& seat, const SeatRun& one, bool timesMayDiffer = false) {
    const std::vector<std::string> shots = seat.snapshots();
    EXPECT_FALSE(shots.empty());
    EXPECT_NE(std::find(shots.begin(), shots.end(), "stats.png"), shots.end());
    for (const std::string& name : shots) {
        if (timesMayDiffer && name == "stats.png") continue;
        EXPECT_TRUE(one.file(name) == seat.file(name)) << seat.dir << " " << name << " differs";
    }
    if (timesMayDiffer)
        EXPECT_EQ(recordsBesideTimes(one), recordsBesideTimes(seat)) << seat.dir;
    else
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
        for (const SeatRun* seat : {&host, &guest}) {
            const std::string record = seat->gameRecord();
            EXPECT_NE(record.find("[Side1 \"online host " + code + "\"]"), std::string::npos) << record;
            EXPECT_NE(record.find("[Side2 \"online guest " + code + "\"]"), std::string::npos) << record;
        }
    }
}

}  // namespace

namespace {

// The friend's side played by the test itself, message by message, so that the test decides
// when the other seat waits.
class Friend {
public:
    static constexpr const char* kId = "rf-00000000000f2e2d";
    Friend(int port, const std::string& code)
        : code_(code),
          client_(port, kId, online::topicOf(code, kId, online::Presence::Away),
                  online::textOf(online::Presence::Away)) {
        client_.subscribe(online::roomTopic(code) + "/#");
        sayHere();
    }
    // Claim, presence and ready again (a broker that restarted has forgotten them).
    void sayHere(int ready = 0) {
        publish(online::Claim{2, 0});
        publish(online::Presence::Here);
        if (ready > 0) publish(online::Ready{ready});
    }
    void publish(const online::Body& b) { client_.publish(online::topicOf(code_, kId, b), online::textOf(b)); }
    void play(int ply, const Move& m) {
        publish(online::Ply{1, ply, m.from.row, m.from.col, m.to.row, m.to.col,
                            m.promotion ? m.promotion[0] - '0' + 1 : 0});
    }
    // Waits for the other seat's message of kind `kind` ("/ready", "/ply/3", "/presence") with
    // `text`, fetching the kind's retained messages again now and then, as a seat does.
    bool heard(const std::string& kind, const std::string& text, double seconds = 20) {
        const auto seen = [&](const std::string& t, const std::string& x) {
            return x == text && t.size() > kind.size() && t.compare(t.size() - kind.size(), kind.size(), kind) == 0 &&
                   t.find(kId) == std::string::npos;
        };
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        for (;;) {
            const double left = std::chrono::duration<double>(end - std::chrono::steady_clock::now()).count();
            if (left <= 0) return false;
            if (client_.waitUntil(seen, std::min(left, 2.0))) return true;
            client_.fetchAgain(online::roomTopic(code_) + "/+" + kind);
        }
    }
    bool heardPly(int ply, const Move& m) {
        const online::Ply p{
            1, ply, m.from.row, m.from.col, m.to.row, m.to.col, m.promotion ? m.promotion[0] - '0' + 1 : 0};
        return heard("/ply/" + std::to_string(ply), online::textOf(p));
    }
    MqttClient& client() { return client_; }

private:
    std::string code_;
    MqttClient client_;
};

// The game begins: the host chooses "1", then the friend; the host's first ply comes.
bool beginGame(Friend& f, const Move& first) {
    if (!f.heard("/ready", "rf1 ready 1")) return false;
    f.publish(online::Ready{1});
    return f.heardPly(1, first);
}

// Plays the friend's side of `moves` from ply `from` + 1 as the host's plies come, until the last
// or a failure; from the start, the game begins first.
void playFriendSide(Friend& f, const std::vector<Move>& moves, size_t from = 0) {
    if (from == 0) {
        ASSERT_TRUE(beginGame(f, moves[0]));
        from = 1;
    }
    for (size_t i = from; i < moves.size(); ++i) {
        if (i % 2 == 0)
            ASSERT_TRUE(f.heardPly(static_cast<int>(i + 1), moves[i])) << "ply " << i + 1;
        else
            f.play(static_cast<int>(i + 1), moves[i]);
    }
}

TEST_F(OnlineGames, AStrangerFloodingTheRoomChangesNothing) {
    const Scripts s = scriptsOf(kPromotionGame);
    const SeatRun one(folder.path(), "one", s.oneKeyboard);
    ASSERT_EQ(3, runOneKeyboard(one)) << one.file("err.txt");
    const struct {
        const char* name;
        rftest::BrokerLimits limits;
        int pauseMs;  // between two rounds of the flood
    } brokers[] = {
        // Thousands of messages a second, as many as a loaded two-core machine still reads: a
        // flood that outruns its reader for good makes the broker drop everything for it, fetched
        // copies too, which no seat can help.
        {"the game's broker", {}, 5},
        // It drops much of what it has for a seat: the seats fetch it again. Every round of the
        // flood overflows its queues; the pauses between rounds, where a fetch can come through,
        // are long enough that a loaded machine still finishes the game within the bound.
        {"a broker that holds 2 messages in flight and 3 queued per client", {2, 3}, 200},
    };
    for (const auto& b : brokers) {
        SCOPED_TRACE(b.name);
        const fs::path base = folder.path() / (b.limits.queued > 0 ? "tight" : "game's");
        fs::create_directories(base / "broker");
        Broker flooded(base / "broker", b.limits);
        const SeatRun host(base, "host", s.seat[1]);
        Friend f(flooded.port(), kCode);
        std::atomic<bool> done = false;
        // Everything a stranger who knows the code can send: garbage, oversized, replays of the
        // friend's messages under its own name and under the friend's, claims, plies of every number.
        std::thread stranger([&] {
            const std::string id = "rf-0000000000000bad";
            MqttClient c(flooded.port(), id);
            c.subscribe(online::roomTopic(kCode) + "/#");
            const std::string mine = online::clientTopic(kCode, id), friends = online::clientTopic(kCode, Friend::kId);
            for (int round = 0; !done; ++round) {
                for (const auto& [t, x] : c.received()) {
                    if (t.find(Friend::kId) == std::string::npos) continue;
                    c.publish(mine + t.substr(friends.size()), x);  // the friend's words as its own
                    c.publish(t, x);                                // and in its name (the broker drops them)
                }
                c.publish(mine + "/claim", "rf1 claim 2 " + std::to_string(round % 9000 + 1));
                c.publish(mine + "/presence", "rf1 here");
                c.publish(mine + "/ply/" + std::to_string(round % 20 + 1),
                          "rf1 ply 1 " + std::to_string(round % 20 + 1) + " 7 1 5 1 0");
                c.publish(mine + "/ready", "rf1 ready " + std::to_string(round + 1));
                c.publish(friends + "/ply/2", "rf1 ply 1 2 7 8 5 8 0");
                c.publish(mine + "/ply/3", std::string(500, 'x'));
                c.publish(mine + "/sync", std::string("rf1 \0\x1b[2J", 10), false);
                c.publish(online::roomTopic(kCode) + "/nonsense", "rf1 ply");
                std::this_thread::sleep_for(std::chrono::milliseconds(b.pauseMs));
            }
        });
        Child hostRun(host.args({"--host", kCode, "--server", flooded.url()}), host.dir);
        playFriendSide(f, kPromotionGame);
        const int status = hostRun.wait(kRunBound);
        done = true;
        stranger.join();
        EXPECT_EQ(3, status) << host.file("err.txt");
        expectSameAsOneKeyboard(host, one, b.limits.queued > 0);
        EXPECT_NE(host.file("err.txt").find("online: ignored a message"), std::string::npos) << host.file("err.txt");
    }
}

TEST_F(OnlineGames, ABrokerRestartedMidGameLosesNothing) {
    const Scripts s = scriptsOf(kPromotionGame);
    const SeatRun one(folder.path(), "one", s.oneKeyboard), host(folder.path(), "host", s.seat[1]);
    ASSERT_EQ(3, runOneKeyboard(one)) << one.file("err.txt");
    Friend f(broker.port(), kCode);
    Child hostRun(host.args({"--host", kCode, "--server", broker.url()}), host.dir);
    ASSERT_TRUE(beginGame(f, kPromotionGame[0]));
    broker.stop();
    broker.start();  // without the messages it kept
    ASSERT_TRUE(f.client().waitConnections(2, 20));
    f.sayHere(1);
    // The host's plies come back from the host itself.
    ASSERT_TRUE(f.heardPly(1, kPromotionGame[0]));
    playFriendSide(f, kPromotionGame, 1);
    EXPECT_EQ(3, hostRun.wait(kRunBound)) << host.file("err.txt");
    expectSameAsOneKeyboard(host, one);
}

TEST_F(OnlineGames, ASeatKilledAndStartedAgainGoesOnWhereTheGameStood) {
    const std::vector<Move> moves = {{{2, 8}, {3, 8}}, {{7, 1}, {6, 1}}, {{1, 2}, {8, 5}}};
    const Scripts s = scriptsOf(moves);
    const SeatRun one(folder.path(), "one", s.oneKeyboard);
    ASSERT_EQ(3, runOneKeyboard(one)) << one.file("err.txt");
    // The first run plays ply 1 and is killed while it waits for ply 2.
    const SeatRun first(folder.path(), "first", scriptsOf({moves[0]}).seat[1] + "wait 3600 \"k\"\n");
    Friend f(broker.port(), kCode);
    Child firstRun(first.args({"--host", kCode, "--server", broker.url()}), first.dir);
    ASSERT_TRUE(beginGame(f, moves[0]));
    firstRun.kill();
    EXPECT_EQ(128 + 9, firstRun.wait(kRunBound));
    ASSERT_TRUE(f.heard("/presence", "rf1 away"));
    f.play(2, moves[1]);
    // Started again: the intro, "1", the game so far walked at once, then ply 3.
    const SeatRun again(folder.path(), "again",
                        "\"x\" up down left right enter \"1\" up up up up up right enter down down down down down down "
                        "down right right right enter \"k\" snap stats \"k\"\n");
    Child againRun(again.args({"--host", kCode, "--server", broker.url()}), again.dir);
    EXPECT_TRUE(f.heardPly(3, moves[2]));
    EXPECT_EQ(3, againRun.wait(kRunBound)) << again.file("err.txt");
    EXPECT_EQ(recordsBesideTimes(one), recordsBesideTimes(again));
}

TEST_F(OnlineGames, AThirdSeatAndASecondHostAreRefused) {
    const SeatRun host(folder.path(), "host", "\"x\" up down left right enter \"1\" wait 3600 \"k\"\n");
    Friend f(broker.port(), kCode);
    Child hostRun(host.args({"--host", kCode, "--server", broker.url()}), host.dir);
    ASSERT_TRUE(f.heard("/ready", "rf1 ready 1"));
    const struct {
        const char* option;
        const char* message;
    } cases[] = {{"--join", "already has two players"}, {"--host", "already has its host"}};
    for (const auto& c : cases) {
        const SeatRun late(folder.path(), std::string("late") + c.option, "\"x\"\n");
        Child lateRun(late.args({c.option, kCode, "--server", broker.url()}), late.dir);
        EXPECT_EQ(1, lateRun.wait(kRunBound)) << c.option;
        EXPECT_NE(late.file("err.txt").find(c.message), std::string::npos) << late.file("err.txt");
    }
    EXPECT_FALSE(f.heard("/presence", "rf1 left", 0.5)) << "the host plays on";
}

TEST_F(OnlineGames, ABrokerOutOfReachOrABadAddressEndsTheStartWithAMessage) {
    // A broker out of reach is a failure (1); a code or address that cannot be one is a bad value
    // of the command line (2), as any other.
    const struct {
        std::vector<std::string> options;
        const char* message;
        int status;
    } cases[] = {
        {{"--join", kCode, "--server", "mqtt://127.0.0.1:" + std::to_string(rftest::freePort())},
         "no answer from the broker",
         1},
        {{"--join", kCode, "--server", "ws://127.0.0.1:" + std::to_string(broker.wsPort())}, "for the browser page", 2},
        {{"--join", kCode, "--server", "http://127.0.0.1"}, "expected mqtt://", 2},
        {{"--join", "K7QM-2XW", "--server", broker.url()}, "expected eight letters and digits", 2},
        {{"--host", "K7QM-2XWD0", "--server", broker.url()}, "expected eight letters and digits", 2},
    };
    int n = 0;
    for (const auto& c : cases) {
        const SeatRun r(folder.path(), "run" + std::to_string(++n), "\"x\"\n");
        Child run(r.args(c.options), r.dir);
        EXPECT_EQ(c.status, run.wait(kRunBound)) << c.message;
        EXPECT_NE(r.file("err.txt").find(c.message), std::string::npos) << r.file("err.txt");
    }
}

}  // namespace
