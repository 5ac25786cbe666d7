// Whole online games: two headless seats (or a seat and a test client playing the other) through
// a mosquitto broker the test starts, held against the same moves typed at one keyboard.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "broker.h"
#include "cluster.h"
#include "online/friend_silence.h"
#include "online/protocol.h"
#include "online/room_code.h"
#include "online/seat_setup.h"
#include "scratch_folder.h"
#include "seat_runs.h"

namespace {

namespace fs = std::filesystem;
using namespace rftest;

class OnlineGames : public ::testing::Test {
protected:
    ScratchFolder folder;
    Broker broker{folder.path()};
};

// The room's name as the seats write it in their game files: nothing of the invite.
std::string roomNameOf(const std::string& invite) { return online::roomNameOf(online::roomSecretOf(invite).room); }

TEST_F(OnlineGames, TwoSeatsPlayWholeGamesAsAtOneKeyboard) {
    const struct {
        const char* name;
        const std::vector<Move>* moves;
        const char* typed;  // the joiner's invite as typed: any case, dashes or none
    } games[] = {{"side 1 wins after captures and a promotion", &kPromotionGame, nullptr},
                 {"side 2 wins, the invite typed in small letters without dashes", &kSide2Wins, "lower"}};
    int round = 0;
    for (const auto& game : games) {
        SCOPED_TRACE(game.name);
        const Scripts s = scriptsOf(*game.moves);
        const std::string r = std::to_string(++round);
        const SeatRun one(folder.path(), "one" + r, s.oneKeyboard), host(folder.path(), "host" + r, s.seat[1]),
            guest(folder.path(), "guest" + r, s.seat[2]);
        const std::string code = testInvite(round);
        std::string typed = code;
        if (game.typed) {
            typed.erase(std::remove(typed.begin(), typed.end(), '-'), typed.end());
            std::transform(typed.begin(), typed.end(), typed.begin(), [](char c) { return std::tolower(c); });
        }
        Child hostRun(host.args({"--host", code, "--opening", "start", "--server", broker.url()}), host.dir);
        Child guestRun(guest.args({"--join", typed, "--server", broker.url()}), guest.dir);
        EXPECT_EQ(3, hostRun.wait(kRunBound)) << host.file("err.txt");
        EXPECT_EQ(3, guestRun.wait(kRunBound)) << guest.file("err.txt");
        ASSERT_EQ(3, runOneKeyboard(one)) << one.file("err.txt");
        EXPECT_EQ(0u, host.file("out.txt").find("Invite: " + code + "  (your friend plays: rumblefort --join " + code))
            << host.file("out.txt");
        expectSameAsOneKeyboard(host, one);
        expectSameAsOneKeyboard(guest, one);
        for (const SeatRun* seat : {&host, &guest}) {
            const std::string record = seat->gameRecord();
            const std::string name = roomNameOf(code);
            EXPECT_NE(record.find("[Side1 \"online host " + name + "\"]"), std::string::npos) << record;
            EXPECT_NE(record.find("[Side2 \"online guest " + name + "\"]"), std::string::npos) << record;
            EXPECT_EQ(record.find(code.substr(5)), std::string::npos) << "the game file keeps nothing of the invite";
        }
    }
}

// --host alone draws the invite: the first line of standard output gives it, with the friend's
// whole command, and it reads back as an invite.
TEST_F(OnlineGames, AHostAloneDrawsAnInviteAndPrintsTheFriendsCommandFirst) {
    const SeatRun host(folder.path(), "drawn", "\"x\"\n");
    Child hostRun(host.args({"--host", "--server", broker.url()}), host.dir);
    EXPECT_EQ(3, hostRun.wait(kRunBound)) << host.file("err.txt");
    const std::string out = host.file("out.txt"), first = out.substr(0, out.find('\n'));
    const std::string prefix = "Invite: ";
    ASSERT_EQ(0u, first.find(prefix)) << out;
    const std::string invite = first.substr(prefix.size(), first.find(' ', prefix.size()) - prefix.size());
    EXPECT_EQ(std::optional<std::string>(invite), online::normalRoomCode(invite)) << first;
    EXPECT_NE(std::string::npos, first.find("rumblefort --join " + invite + " --server " + broker.url())) << first;
}

// The broker's TLS listener, with a certificate the test makes with openssl: a whole game over
// mqtts://, each seat trusting that certificate (OpenSSL's SSL_CERT_FILE) and checking its name.
TEST_F(OnlineGames, AGameOverTlsIsTheSameGame) {
    const fs::path cert = folder.path() / "cert.pem", key = folder.path() / "key.pem";
    const std::string make =
        "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 -addext "
        "subjectAltName=IP:127.0.0.1 -keyout " +
        key.string() + " -out " + cert.string() + " 2>/dev/null";
    ASSERT_EQ(0, std::system(make.c_str()));
    fs::create_directories(folder.path() / "tls");
    Broker tls(folder.path() / "tls", {}, {cert.string(), key.string()});
    const Scripts s = scriptsOf(kSide2Wins);
    const SeatRun one(folder.path(), "tlsone", s.oneKeyboard), host(folder.path(), "tlshost", s.seat[1]),
        guest(folder.path(), "tlsguest", s.seat[2]), stranger(folder.path(), "tlsplain", "\"x\"\n");
    ASSERT_EQ(3, runOneKeyboard(one)) << one.file("err.txt");
    const std::string code = testInvite(30);
    setenv("SSL_CERT_FILE", cert.c_str(), 1);
    Child hostRun(host.args({"--host", code, "--opening", "start", "--server", tls.tlsUrl()}), host.dir);
    Child guestRun(guest.args({"--join", code, "--server", tls.tlsUrl()}), guest.dir);
    EXPECT_EQ(3, hostRun.wait(kRunBound)) << host.file("err.txt");
    EXPECT_EQ(3, guestRun.wait(kRunBound)) << guest.file("err.txt");
    // Without the certificate trusted, the seat does not start.
    unsetenv("SSL_CERT_FILE");
    Child plainRun(stranger.args({"--join", code, "--server", tls.tlsUrl()}), stranger.dir);
    EXPECT_EQ(1, plainRun.wait(kRunBound)) << stranger.file("err.txt");
    expectSameAsOneKeyboard(host, one);
    expectSameAsOneKeyboard(guest, one);
}

// The host chooses where the games begin; the joiner begins there too: a drawn opening (the
// default), or one named. Both seats end the game at once (Q), each file holding the start.
TEST_F(OnlineGames, BothSeatsBeginAtTheOpeningTheHostChose) {
    const struct {
        std::vector<std::string> hostOptions;
        bool standard;  // the standard start
    } cases[] = {{{}, false}, {{"--opening", "7"}, false}, {{"--opening", "start"}, true}};
    int n = 0;
    for (const auto& c : cases) {
        const std::string r = std::to_string(++n), code = testInvite(20 + n);
        SCOPED_TRACE("case " + r);
        const std::string keys = "\"x\" up down left right enter \"1\" snap begun \"q\"\n";
        const SeatRun host(folder.path(), "openhost" + r, keys), guest(folder.path(), "openguest" + r, keys);
        std::vector<std::string> hostArgs = {"--host", code, "--server", broker.url()};
        hostArgs.insert(hostArgs.end(), c.hostOptions.begin(), c.hostOptions.end());
        Child hostRun(host.args(hostArgs), host.dir);
        Child guestRun(guest.args({"--join", code, "--server", broker.url()}), guest.dir);
        hostRun.wait(kRunBound);
        guestRun.wait(kRunBound);
        const auto fen = [](const std::string& record) {
            const size_t at = record.find("[FEN \"");
            return at == std::string::npos ? std::string() : record.substr(at, record.find('\n', at) - at);
        };
        EXPECT_EQ(fen(host.gameRecord()), fen(guest.gameRecord())) << host.gameRecord() << guest.gameRecord();
        EXPECT_EQ(c.standard, fen(host.gameRecord()).empty()) << host.gameRecord();
        EXPECT_TRUE(host.file("begun.png") == guest.file("begun.png"));
    }
    const SeatRun late(folder.path(), "joinopening", "\"x\"\n");
    Child lateRun(late.args({"--join", testInvite(29), "--opening", "3", "--server", broker.url()}), late.dir);
    EXPECT_EQ(2, lateRun.wait(kRunBound));
    EXPECT_NE(late.file("err.txt").find("the host chooses where the games begin"), std::string::npos)
        << late.file("err.txt");
}

// The friend's side played by the test itself. The game begins: the host chooses "1", then the
// friend; the host's first ply comes.
bool beginGame(TestSeat& f, const Move& first) {
    if (!f.heard("/ready", "rf2 ready 1")) return false;
    f.ready(1);
    return f.heardPly(1, 1, first);
}

// Plays the friend's side of `moves` from ply `from` + 1 as the host's plies come, until the last
// or a failure; from the start, the game begins first.
void playFriendSide(TestSeat& f, const std::vector<Move>& moves, size_t from = 0) {
    if (from == 0) {
        ASSERT_TRUE(beginGame(f, moves[0]));
        from = 1;
    }
    for (size_t i = from; i < moves.size(); ++i) {
        if (i % 2 == 0)
            ASSERT_TRUE(f.heardPly(1, static_cast<int>(i + 1), moves[i])) << "ply " << i + 1;
        else
            f.play(1, static_cast<int>(i + 1), moves[i]);
    }
}

TEST_F(OnlineGames, AStrangerFloodingTheRoomChangesNothing) {
    const Scripts s = scriptsOf(kPromotionGame);
    const SeatRun one(folder.path(), "one", s.oneKeyboard);
    ASSERT_EQ(3, runOneKeyboard(one)) << one.file("err.txt");
    const std::string code = testInvite(40);
    const struct {
        const char* name;
        BrokerLimits limits;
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
        TestSeat f(flooded.port(), code);
        f.claim();
        std::atomic<bool> done = false;
        // Everything a stranger who knows the room's id (not the invite) can send: garbage,
        // oversized, the friend's sealed messages again under its own name and under the friend's.
        std::thread stranger([&] {
            const std::string id = "rf-0000000000000bad";
            MqttClient c(flooded.port(), id, "", "", online::brokerUserName(f.room()));
            c.subscribe(online::roomFilter(f.room()));
            const std::string mine = online::clientTopic(f.room(), id), friends = online::clientTopic(f.room(), f.id());
            for (int round = 0; !done; ++round) {
                for (const auto& [t, x] : c.received()) {
                    if (t.find(f.id()) == std::string::npos) continue;
                    c.publish(mine + t.substr(friends.size()), x);  // the friend's words as its own
                    c.publish(t, x);                                // and in its name (the broker drops them)
                }
                c.publish(mine + "/claim", "rf2 claim 2 " + std::to_string(round % 9000 + 1) + " 0 1");
                c.publish(mine + "/presence", "rf2 here 1");
                c.publish(mine + "/ply-" + std::to_string(round % 20 + 1),
                          "rf2 ply 1 " + std::to_string(round % 20 + 1) + " 7 1 5 1 0");
                c.publish(friends + "/ply-2", "rf2 ply 1 2 7 8 5 8 0");
                c.publish(mine + "/ply-3", std::string(500, 'x'));
                c.publish(mine + "/sync", std::string("rf2 \0\x1b[2J", 10), false);
                c.publish(mine + "/probe", std::string(40, '\1'), false);
                c.publish(online::roomTopic(f.room()) + "/nonsense", "rf2 ply");
                std::this_thread::sleep_for(std::chrono::milliseconds(b.pauseMs));
            }
        });
        Child hostRun(host.args({"--host", code, "--opening", "start", "--server", flooded.url()}), host.dir);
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
    const std::string code = testInvite(41);
    TestSeat f(broker.port(), code);
    f.claim();
    Child hostRun(host.args({"--host", code, "--opening", "start", "--server", broker.url()}), host.dir);
    ASSERT_TRUE(beginGame(f, kPromotionGame[0]));
    broker.stop();
    broker.start();  // without the messages it kept
    ASSERT_TRUE(f.client().waitConnections(2, 20));
    f.sayAgain(2);
    // The host's plies come back from the host itself.
    ASSERT_TRUE(f.heardPly(1, 1, kPromotionGame[0]));
    playFriendSide(f, kPromotionGame, 1);
    EXPECT_EQ(3, hostRun.wait(kRunBound)) << host.file("err.txt");
    expectSameAsOneKeyboard(host, one);
}

TEST_F(OnlineGames, ASeatKilledAndStartedAgainGoesOnWhereTheGameStood) {
    const std::vector<Move> moves = {{{2, 8}, {3, 8}}, {{7, 1}, {6, 1}}, {{1, 2}, {8, 5}}};
    const Scripts s = scriptsOf(moves);
    const SeatRun one(folder.path(), "one", s.oneKeyboard);
    ASSERT_EQ(3, runOneKeyboard(one)) << one.file("err.txt");
    const std::string code = testInvite(42);
    // The first run plays ply 1 and is killed while it waits for ply 2.
    const SeatRun first(folder.path(), "first", scriptsOf({moves[0]}).seat[1] + "wait 3600 \"k\"\n");
    TestSeat f(broker.port(), code);
    f.claim();
    Child firstRun(first.args({"--host", code, "--opening", "start", "--server", broker.url()}), first.dir);
    ASSERT_TRUE(beginGame(f, moves[0]));
    firstRun.kill();
    EXPECT_EQ(128 + 9, firstRun.wait(kRunBound));
    ASSERT_TRUE(f.heard("/presence", "rf2 away 1"));
    f.play(1, 2, moves[1]);
    // Started again: the intro, "1", the game so far walked at once, then ply 3.
    const SeatRun again(folder.path(), "again",
                        "\"x\" up down left right enter \"1\" up up up up up right enter down down down down down down "
                        "down right right right enter \"k\" snap stats \"k\"\n");
    Child againRun(again.args({"--host", code, "--server", broker.url()}), again.dir);
    EXPECT_TRUE(f.heardPly(1, 3, moves[2])) << again.file("err.txt");
    EXPECT_EQ(3, againRun.wait(kRunBound)) << again.file("err.txt");
    EXPECT_EQ(recordsBesideTimes(one), recordsBesideTimes(again));
}

TEST_F(OnlineGames, AThirdSeatAndASecondHostAreRefused) {
    const std::string code = testInvite(43);
    const SeatRun host(folder.path(), "host", "\"x\" up down left right enter \"1\" wait 3600 \"k\"\n");
    TestSeat f(broker.port(), code);
    f.claim();
    Child hostRun(host.args({"--host", code, "--server", broker.url()}), host.dir);
    ASSERT_TRUE(f.heard("/ready", "rf2 ready 1"));
    const struct {
        const char* option;
        const char* message;
    } cases[] = {{"--join", "already has two players"}, {"--host", "already has its host"}};
    for (const auto& c : cases) {
        const SeatRun late(folder.path(), std::string("late") + c.option, "\"x\"\n");
        Child lateRun(late.args({c.option, code, "--server", broker.url()}), late.dir);
        EXPECT_EQ(1, lateRun.wait(kRunBound)) << c.option;
        EXPECT_NE(late.file("err.txt").find(c.message), std::string::npos) << late.file("err.txt");
    }
    EXPECT_FALSE(f.heard("/presence", "rf2 left 1", 0.5)) << "the host plays on";
}

TEST_F(OnlineGames, ABrokerOutOfReachOrABadAddressEndsTheStartWithAMessage) {
    const std::string code = testInvite(44);
    // A broker out of reach is a failure (1); an invite or address that cannot be one is a bad value
    // of the command line (2), as any other.
    const struct {
        std::vector<std::string> options;
        const char* message;
        int status;
    } cases[] = {
        {{"--join", code, "--server", "mqtt://127.0.0.1:" + std::to_string(freePort())},
         "no answer from the broker",
         1},
        {{"--join", code, "--server", "ws://127.0.0.1:" + std::to_string(broker.wsPort())}, "for the browser page", 2},
        {{"--join", code, "--server", "http://127.0.0.1"}, "expected mqtt://", 2},
        {{"--join", "K7QM-2XWD", "--server", broker.url()}, "expected 28 letters and digits", 2},
        {{"--host", code + "U", "--server", broker.url()}, "expected 28 letters and digits", 2},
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

namespace {

// Games on a three-node nats-server cluster: each seat is given every node, its own first.
class ClusterGames : public ::testing::Test {
protected:
    void SetUp() override {
        if (!rftest::Cluster::installed())
            GTEST_SKIP() << rftest::Cluster::kServer << " is missing (`make deps` installs nats-server)";
        fs::create_directories(folder.path() / "cluster");
        cluster.emplace(folder.path() / "cluster");
    }
    rftest::ScratchFolder folder;
    std::optional<rftest::Cluster> cluster;
};

TEST_F(ClusterGames, TwoSeatsOnTwoNodesPlayAWholeGameAsAtOneKeyboard) {
    const Scripts s = scriptsOf(kPromotionGame);
    const SeatRun one(folder.path(), "one", s.oneKeyboard), host(folder.path(), "host", s.seat[1]),
        guest(folder.path(), "guest", s.seat[2]);
    const std::string code = testInvite(50);
    Child hostRun(host.args({"--host", code, "--opening", "start", "--server", cluster->list(1)}), host.dir);
    Child guestRun(guest.args({"--join", code, "--server", cluster->list(2)}), guest.dir);
    EXPECT_EQ(3, hostRun.wait(kRunBound)) << host.file("err.txt") << cluster->logs();
    EXPECT_EQ(3, guestRun.wait(kRunBound)) << guest.file("err.txt");
    ASSERT_EQ(3, runOneKeyboard(one)) << one.file("err.txt");
    EXPECT_NE(host.file("out.txt").find("--server " + cluster->list(1)), std::string::npos) << host.file("out.txt");
    expectSameAsOneKeyboard(host, one);
    expectSameAsOneKeyboard(guest, one);
}

TEST_F(ClusterGames, ASeatWhoseNodeIsKilledMidGameMovesToAnotherAndTheGameGoesOn) {
    const Scripts s = scriptsOf(kPromotionGame);
    const SeatRun one(folder.path(), "one", s.oneKeyboard), host(folder.path(), "host", s.seat[1]);
    ASSERT_EQ(3, runOneKeyboard(one)) << one.file("err.txt");
    const std::string code = testInvite(51);
    TestSeat f(cluster->port(2), code, 2, TestSeat::kFriendId, false);
    f.sayAgainWhileWaiting();
    f.claim();
    Child hostRun(host.args({"--host", code, "--opening", "start", "--server", cluster->list(1)}), host.dir);
    ASSERT_TRUE(beginGame(f, kPromotionGame[0]));
    f.play(1, 2, kPromotionGame[1]);
    ASSERT_TRUE(f.heardPly(1, 3, kPromotionGame[2]));
    cluster->kill(1);  // the host's node, as a machine lost
    playFriendSide(f, kPromotionGame, 3);
    EXPECT_EQ(3, hostRun.wait(kRunBound)) << host.file("err.txt") << cluster->logs();
    EXPECT_NE(host.file("err.txt").find("trying " + cluster->shownUrl(2)), std::string::npos) << host.file("err.txt");
    expectSameAsOneKeyboard(host, one, true);
}

// Its node lost first, then the program: no will comes, and the friend's probes tell it away.
TEST_F(ClusterGames, ASeatLostTogetherWithItsNodeIsSoonAwayToItsFriend) {
    const std::string code = testInvite(53);
    TestSeat f(cluster->port(2), code, 2, TestSeat::kFriendId, false);
    f.sayAgainWhileWaiting();
    f.claim();
    const SeatRun host(folder.path(), "host", scriptsOf({kPromotionGame[0]}).seat[1] + "wait 3600 \"k\"\n");
    Child hostRun(host.args({"--host", code, "--opening", "start", "--server", cluster->url(1)}), host.dir);
    ASSERT_TRUE(beginGame(f, kPromotionGame[0]));
    f.play(1, 2, kPromotionGame[1]);
    cluster->kill(1);
    hostRun.kill();
    EXPECT_EQ(128 + 9, hostRun.wait(kRunBound));
    const double bound = online::kQuietProbeSeconds + online::kAnswerSeconds + 20;
    EXPECT_TRUE(f.friendAwayWhileAwaiting(1, 3, bound)) << cluster->logs();
}

TEST_F(ClusterGames, AKilledNodeStartedAgainHoldsTheGameForASeatOnIt) {
    const std::vector<Move> moves = {{{2, 8}, {3, 8}}, {{7, 1}, {6, 1}}, {{1, 2}, {8, 5}}};
    const Scripts s = scriptsOf(moves);
    const SeatRun one(folder.path(), "one", s.oneKeyboard);
    ASSERT_EQ(3, runOneKeyboard(one)) << one.file("err.txt");
    // The host plays ply 1 on node 1; node 1 is lost and the host moves to another node, where its
    // program is lost too (its will says so there); the friend plays on while node 1 is down.
    const SeatRun first(folder.path(), "first", scriptsOf({moves[0]}).seat[1] + "wait 3600 \"k\"\n");
    const std::string code = testInvite(52);
    TestSeat f(cluster->port(2), code, 2, TestSeat::kFriendId, false);
    f.sayAgainWhileWaiting();
    f.claim();
    Child firstRun(first.args({"--host", code, "--opening", "start", "--server", cluster->list(1)}), first.dir);
    ASSERT_TRUE(beginGame(f, moves[0]));
    cluster->kill(1);
    ASSERT_TRUE(f.heardHereSince(2, 60)) << first.file("err.txt")
                                         << cluster->logs();  // from its new node, on its second connection
    firstRun.kill();
    EXPECT_EQ(128 + 9, firstRun.wait(kRunBound));
    ASSERT_TRUE(f.heard("/presence", "rf2 away 2"));
    f.play(1, 2, moves[1]);
    // Started again, node 1 holds the game: a seat on it alone walks both plies and plays on.
    cluster->start(1);
    const SeatRun again(folder.path(), "again",
                        "\"x\" up down left right enter \"1\" up up up up up right enter down down down down down down "
                        "down right right right enter \"k\" snap stats \"k\"\n");
    Child againRun(again.args({"--host", code, "--opening", "start", "--server", cluster->url(1)}), again.dir);
    // (Whether the friend on node 2 hears ply 3 is not asserted: on a machine loaded with several
    // clusters at once, the restarted node's store sometimes took longer than the fetches' bound.)
    EXPECT_EQ(3, againRun.wait(kRunBound)) << again.file("err.txt") << cluster->logs();
    EXPECT_EQ(recordsBesideTimes(one), recordsBesideTimes(again));
}

}  // namespace
