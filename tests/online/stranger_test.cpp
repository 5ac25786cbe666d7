// Two real seats play whole games on the shipped broker while a stranger, who has nothing but an
// MQTT client (and, the worst case, the room's id, as from a broker that shows its topics), tries
// each attack it can; every game ends as the same game at one keyboard, and what the stranger's
// `#` subscriptions read never holds the invite.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <set>
#include <thread>

#include "broker.h"
#include "online/protocol.h"
#include "online/seal_box.h"
#include "scratch_folder.h"
#include "seat_runs.h"

namespace {

namespace fs = std::filesystem;
using namespace rftest;
using namespace std::chrono_literals;

// The stranger: it reads what the broker lets it read with the room's id as its user name, and
// learns the seats' client ids from the topics.
struct Stranger {
    int port;
    std::string room;
    MqttClient reader;
    std::vector<std::unique_ptr<MqttClient>> hashReaders;  // `#` subscribers of other user names
    Stranger(int p, std::string r) : port(p), room(std::move(r)), reader(p, "rf-00000000000bad00", "", "", room) {
        reader.subscribe("#");
    }
    std::string hashRead() {
        std::string out;
        for (const auto& h : hashReaders) out += h->transcript();
        return out;
    }
    // The client ids of the room's topics read so far.
    std::set<std::string> ids() {
        std::set<std::string> out;
        for (const auto& [t, x] : reader.received())
            if (const std::string_view id = online::clientOfTopic(room, t);
                !id.empty() && id.find("bad") == std::string_view::npos)
                out.insert(std::string(id));
        return out;
    }
    std::vector<std::pair<std::string, std::string>> topicsOf(const std::string& id) {
        std::vector<std::pair<std::string, std::string>> out;
        for (const auto& [t, x] : reader.received())
            if (online::clientOfTopic(room, t) == id) out.emplace_back(t, x);
        return out;
    }
    // Connects with `id` (a seat's own: the broker closes the seat's connection), does `act`, leaves.
    void as(const std::string& id, const std::function<void(MqttClient&)>& act, const std::string& user = "") {
        try {
            MqttClient c(port, id, "", "", user.empty() ? room : user);
            act(c);
            std::this_thread::sleep_for(20ms);
        } catch (const std::exception&) {
            // A broker that refuses the connection: nothing done.
        }
    }
};

// What each row does: once the host waits for its friend, and over and over while they play.
struct Attack {
    const char* name;
    std::function<void(Stranger&)> before;
    std::function<void(Stranger&, int round)> during;
};

const std::vector<Attack>& attacks() {
    static const std::vector<Attack> rows = {
        {"reads # with user names that are wildcards or another room's",
         [](Stranger& s) {
             int n = 0;
             for (const std::string& user : {std::string("+"), std::string("#"), std::string("+/+"),
                                             std::string("rumblefort/2/+"), std::string(32, '0')}) {
                 const std::string id = "rf-00000000000bad1" + std::to_string(++n);
                 s.hashReaders.push_back(std::make_unique<MqttClient>(s.port, id, "", "", user));
                 s.hashReaders.back()->subscribe("#");
                 s.hashReaders.back()->subscribe("rumblefort/2/+/+/+");
             }
         },
         nullptr},
        {"writes with a client id spliced from a seat's id and a kind", nullptr,
         [](Stranger& s, int round) {
             for (const std::string& id : s.ids())
                 for (const std::string& kind :
                      {std::string("claim"), std::string("presence"), "ply-" + std::to_string(round % 13 + 1)}) {
                     const std::string topic = online::clientTopic(s.room, id) + "/" + kind;
                     s.as(id + "/" + kind, [&](MqttClient& c) { c.publish(topic, "rf2 left 9"); });
                     s.as(
                         kind, [&](MqttClient& c) { c.publish(topic, "rf2 left 9"); }, s.room + "/" + id);
                 }
         }},
        // A few times: a stranger who does it without end keeps a seat off the broker, which no
        // seat can help; each time, the seat comes back and says its messages again.
        {"connects with a seat's exact client id and says its words", nullptr,
         [](Stranger& s, int round) {
             if (round >= 3) return;
             for (const std::string& id : s.ids())
                 s.as(id, [&](MqttClient& c) {
                     c.publish(online::clientTopic(s.room, id) + "/presence", "rf2 left 1");
                     c.publish(online::clientTopic(s.room, id) + "/ply-" + std::to_string(round % 13 + 1), "junk");
                 });
             std::this_thread::sleep_for(1500ms);
         }},
        {"wipes every kept message of the seats with its exact ids", nullptr,
         [](Stranger& s, int round) {
             if (round >= 3) return;
             for (const std::string& id : s.ids())
                 s.as(id, [&](MqttClient& c) {
                     for (const auto& [t, x] : s.topicsOf(id)) c.publish(t, "", true);
                 });
             std::this_thread::sleep_for(1500ms);
         }},
        {"sends claims and plies of its own, and the seats' sealed ones under its name",
         [](Stranger& s) {
             s.as("rf-00000000000bad02", [&](MqttClient& c) {
                 const std::string mine = online::clientTopic(s.room, "rf-00000000000bad02");
                 c.publish(mine + "/claim", "rf2 claim 2 0 0 1");
                 c.publish(mine + "/presence", "rf2 here 1");
                 for (const auto& [t, x] : s.reader.received())
                     if (online::clientOfTopic(s.room, t).size() == 19 && t.find("bad") == std::string::npos)
                         c.publish(mine + t.substr(t.rfind('/')), x);
             });
         },
         [](Stranger& s, int round) {
             s.as("rf-00000000000bad03", [&](MqttClient& c) {
                 const std::string mine = online::clientTopic(s.room, "rf-00000000000bad03");
                 c.publish(mine + "/claim", "rf2 claim 1 " + std::to_string(round + 1) + " 0 1");
                 c.publish(mine + "/ply-" + std::to_string(round % 13 + 1), "rf2 ply 1 2 7 8 5 8 0");
                 c.publish(mine + "/probe", "rf2 probe x", false);
             });
         }},
        {"sends messages sealed with a wrong invite", nullptr,
         [](Stranger& s, int round) {
             const online::RoomSecret wrong = online::roomSecretOf("TEST-0000-0000-0000-0000-0000-9999");
             s.as("rf-00000000000bad04", [&](MqttClient& c) {
                 const std::string id = "rf-00000000000bad04";
                 const online::Body bodies[] = {online::Claim{2, 5, 0, true}, online::Said{online::Presence::Here, 1},
                                                online::Ply{1, 2, 7, 8, 5, 8, 0},
                                                online::Alive{"x", "", false, 1, round}};
                 for (const online::Body& b : bodies) {
                     const std::string topic = online::topicOf(s.room, id, b);
                     c.publish(topic, online::seal(wrong, topic, online::textOf(b)));
                 }
             });
         }},
    };
    return rows;
}

class Strangers : public ::testing::Test {
protected:
    ScratchFolder folder;
    Broker broker{folder.path()};
    const Scripts scripts = scriptsOf(kPromotionGame);
    std::unique_ptr<SeatRun> one;
    void SetUp() override {
        one = std::make_unique<SeatRun>(folder.path(), "one", scripts.oneKeyboard);
        ASSERT_EQ(3, runOneKeyboard(*one)) << one->file("err.txt");
    }
    // A `#` subscriber without a user name, there from before the game to its end.
    std::unique_ptr<MqttClient> watcher() {
        auto w = std::make_unique<MqttClient>(broker.port(), "rf-00000000000bad99");
        w->subscribe("#");
        return w;
    }
    void expectNothingOfTheInvite(const std::string& read, const std::string& invite, const std::string& room) {
        std::string plain = invite;
        plain.erase(std::remove(plain.begin(), plain.end(), '-'), plain.end());
        for (const std::string& secret : {invite, plain, invite.substr(0, 9), room})
            EXPECT_EQ(std::string::npos, read.find(secret)) << secret << " in what # read:\n" << read.substr(0, 400);
    }
};

TEST_F(Strangers, NoAttackChangesAGame) {
    int n = 0;
    for (const Attack& a : attacks()) {
        SCOPED_TRACE(a.name);
        const std::string r = std::to_string(++n), invite = testInvite(100 + n);
        const std::string room = online::roomSecretOf(invite).room;
        auto hash = watcher();
        Stranger s(broker.port(), room);
        const SeatRun host(folder.path(), "host" + r, scripts.seat[1]),
            guest(folder.path(), "guest" + r, scripts.seat[2]);
        Child hostRun(host.args({"--host", invite, "--opening", "start", "--server", broker.url()}), host.dir);
        for (int i = 0; i < 500 && s.ids().empty(); ++i) std::this_thread::sleep_for(10ms);
        if (a.before) a.before(s);
        std::atomic<bool> done = false;
        std::thread during([&] {
            for (int round = 0; a.during && !done; ++round) {
                a.during(s, round);
                std::this_thread::sleep_for(10ms);
            }
        });
        Child guestRun(guest.args({"--join", invite, "--server", broker.url()}), guest.dir);
        const int hostStatus = hostRun.wait(kRunBound), guestStatus = guestRun.wait(kRunBound);
        done = true;
        during.join();
        EXPECT_EQ(3, hostStatus) << host.file("err.txt");
        EXPECT_EQ(3, guestStatus) << guest.file("err.txt");
        expectSameAsOneKeyboard(host, *one, true);
        expectSameAsOneKeyboard(guest, *one, true);
        expectNothingOfTheInvite(hash->transcript() + s.hashRead(), invite, room);
        expectNothingOfTheInvite(s.reader.transcript(), invite, invite);
    }
}

// Junk kept in the room before a seat starts again: 300 claims of 300 client ids, more than a
// subscription hands on, and the seat finds its friend among them and goes on with the game.
TEST_F(Strangers, JunkClaimsBeforeARestartKeepNoSeatFromItsFriend) {
    const std::vector<Move> moves = {{{2, 8}, {3, 8}}, {{7, 1}, {6, 1}}, {{1, 2}, {8, 5}}};
    const Scripts s = scriptsOf(moves);
    const SeatRun once(folder.path(), "once", s.oneKeyboard);
    ASSERT_EQ(3, runOneKeyboard(once)) << once.file("err.txt");
    const std::string invite = testInvite(150), room = online::roomSecretOf(invite).room;
    auto hash = watcher();
    const SeatRun first(folder.path(), "first", scriptsOf({moves[0]}).seat[1] + "wait 3600 \"k\"\n");
    const SeatRun guest(folder.path(), "guest", s.seat[2]);
    TestSeat observer(broker.port(), invite, 2, "rf-0000000000000b5e");
    Child firstRun(first.args({"--host", invite, "--opening", "start", "--server", broker.url()}), first.dir);
    Child guestRun(guest.args({"--join", invite, "--server", broker.url()}), guest.dir);
    ASSERT_TRUE(observer.heardPly(1, 2, moves[1]));
    firstRun.kill();
    firstRun.wait(kRunBound);
    ASSERT_TRUE(observer.heard("/presence", "rf2 away 1"));
    Stranger st(broker.port(), room);
    for (int i = 0; i < 300; ++i) {
        char id[20];
        std::snprintf(id, sizeof id, "rf-%016x", 0xa000 + i);
        st.as(id, [&](MqttClient& c) { c.publish(online::clientTopic(room, id) + "/claim", "rf2 claim 1 9 0 1"); });
    }
    const SeatRun again(folder.path(), "again",
                        "\"x\" up down left right enter \"1\" up up up up up right enter down down down down down down "
                        "down right right right enter \"k\" snap stats \"k\"\n");
    Child againRun(again.args({"--host", invite, "--server", broker.url()}), again.dir);
    EXPECT_EQ(3, againRun.wait(kRunBound)) << again.file("err.txt");
    EXPECT_EQ(3, guestRun.wait(kRunBound)) << guest.file("err.txt");
    expectSameAsOneKeyboard(guest, once, true);
    EXPECT_EQ(recordsBesideTimes(once), recordsBesideTimes(again));
    expectNothingOfTheInvite(hash->transcript(), invite, room);
}

// Everything of a finished game kept and sent again, under its old client ids, when the same
// invite is hosted again: the new game goes as at one keyboard. And the broker holds nothing of a
// game once it is over.
TEST_F(Strangers, AnOldGameSentAgainChangesNothing) {
    const std::string invite = testInvite(160), room = online::roomSecretOf(invite).room;
    auto hash = watcher();
    Stranger s(broker.port(), room);
    std::vector<std::pair<std::string, std::string>> recorded;
    for (const std::string round : {"1", "2"}) {
        SCOPED_TRACE("game " + round);
        const SeatRun host(folder.path(), "oldhost" + round, scripts.seat[1]),
            guest(folder.path(), "oldguest" + round, scripts.seat[2]);
        Child hostRun(host.args({"--host", invite, "--opening", "start", "--server", broker.url()}), host.dir);
        if (round == "2") {
            for (int i = 0; i < 500 && s.ids().size() < 3; ++i) std::this_thread::sleep_for(10ms);
            // Each old client's messages under its own id, kept, as the broker had them.
            for (const auto& [t, x] : recorded)
                if (!x.empty())
                    s.as(std::string(online::clientOfTopic(room, t)), [&](MqttClient& c) { c.publish(t, x); });
        }
        Child guestRun(guest.args({"--join", invite, "--server", broker.url()}), guest.dir);
        EXPECT_EQ(3, hostRun.wait(kRunBound)) << host.file("err.txt");
        EXPECT_EQ(3, guestRun.wait(kRunBound)) << guest.file("err.txt");
        expectSameAsOneKeyboard(host, *one, true);
        expectSameAsOneKeyboard(guest, *one, true);
        if (round == "1") {
            recorded = s.reader.received();
            // The seats wiped what they kept: the broker holds nothing of the game that is over.
            MqttClient after(broker.port(), "rf-00000000000bad76", "", "", room);
            after.subscribe("#");
            std::this_thread::sleep_for(200ms);
            const online::RoomSecret secret = online::roomSecretOf(invite);
            for (const auto& [t, x] : after.received())
                ADD_FAILURE() << "kept after the game: " << t << " " << online::open(secret, t, x).value_or("?");
        }
    }
    // The seats wiped what they kept: a new reader of the room gets nothing but the replayed.
    MqttClient late(broker.port(), "rf-00000000000bad77", "", "", room);
    late.subscribe("#");
    std::this_thread::sleep_for(200ms);
    const online::RoomSecret secret = online::roomSecretOf(invite);
    for (const auto& [t, x] : late.received())
        EXPECT_NE(recorded.end(), std::find(recorded.begin(), recorded.end(), std::make_pair(t, x)))
            << t << " " << online::open(secret, t, x).value_or("(does not open)");
    expectNothingOfTheInvite(hash->transcript(), invite, room);
}

}  // namespace
