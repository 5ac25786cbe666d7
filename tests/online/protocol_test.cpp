// Room codes, broker addresses and the strict reading of every message that arrives.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "online/protocol.h"
#include "online/room_code.h"
#include "online/room_view.h"
#include "online/server_url.h"

namespace {

using namespace online;

// Checks the online layer from the outside in: room codes and broker addresses as a person types
// them, then messages as topic and payload, then the room those messages build up. Message tests
// send a body through topicOf and textOf and back through readMessage, whose Reading holds either
// a message or a reason. Room tests skip the wire and hand Message values straight to
// RoomView::take, which returns something empty when it accepts and a reason when it turns a
// message away. What a room shows depends on who holds a side, so claims, presence and plies are
// tested together and in different orders.
TEST(RoomCodes, FortyBitsInTwoGroupsWithoutLookAlikes) {
    EXPECT_EQ("0000-0000", roomCodeOf(0));
    // Eight characters share 40 bits, five bits each, so 40 ones give eight times the value 31,
    // the alphabet's last letter Z.
    EXPECT_EQ("ZZZZ-ZZZZ", roomCodeOf((uint64_t{1} << 40) - 1));
    EXPECT_EQ("0000-0000", roomCodeOf(uint64_t{1} << 40)) << "only the 40 low bits count";
    for (const char c : std::string_view("ILOU")) EXPECT_EQ(std::string_view::npos, kCodeAlphabet.find(c));
    std::set<std::string> drawn;
    for (int i = 0; i < 200; ++i) {
        const std::string code = newRoomCode();
        // normalRoomCode returns an optional, so this fails both for a drawn code it refuses and
        // for one it would spell differently.
        ASSERT_EQ(normalRoomCode(code), code);
        drawn.insert(code);
    }
    // 200 draws make 19900 pairs; against 2^40 codes the chance of a repeat is about 1 in 55
    // million, so a failure here points to the generator and not to bad luck.
    EXPECT_EQ(200u, drawn.size()) << "40 random bits do not repeat in 200 draws";
}

TEST(RoomCodes, TypedCodesReadAsTheirOneForm) {
    const struct {
        const char* typed;
        const char* read;  // nullptr: not a code
    } cases[] = {
        {"K7QM-2XWD", "K7QM-2XWD"}, {"k7qm2xwd", "K7QM-2XWD"}, {"OIL0-ABCD", "0110-ABCD"}, {"K7QM-2XW", nullptr},
        {"K7QM-2XWDD", nullptr},    {"K7QM 2XWD", nullptr},    {"K7QU-2XWD", nullptr},     {"", nullptr},
        {"../../etc", nullptr},
    };
    for (const auto& c : cases) {
        const std::optional<std::string> got = normalRoomCode(c.typed);
        if (c.read)
            EXPECT_EQ(std::optional<std::string>(c.read), got) << c.typed;
        else
            EXPECT_FALSE(got) << c.typed;
    }
}

TEST(ServerUrls, SchemesPortsAndMistakes) {
    const struct {
        const char* text;
        bool ok;
        // Rows with ok false leave scheme, host and port as fillers, because the loop moves on
        // before comparing them.
        ServerUrl::Scheme scheme;
        const char* host;
        // Without a port in the text the scheme decides: 1883 for mqtt, 8883 for mqtts, 443 for
        // wss. A written port must be a whole number from 1 to 65535, and the brackets of an IPv6
        // address are not part of the host.
        int port;
    } cases[] = {
        {"mqtt://127.0.0.1:1883", true, ServerUrl::Scheme::Mqtt, "127.0.0.1", 1883},
        {"mqtt://broker.example", true, ServerUrl::Scheme::Mqtt, "broker.example", 1883},
        {"mqtts://broker.example", true, ServerUrl::Scheme::Mqtts, "broker.example", 8883},
        {"ws://10.0.0.2:8083/mqtt", true, ServerUrl::Scheme::Ws, "10.0.0.2", 8083},
        {"wss://broker.example", true, ServerUrl::Scheme::Wss, "broker.example", 443},
        {"mqtt://[::1]:1884", true, ServerUrl::Scheme::Mqtt, "::1", 1884},
        {"http://broker.example", false, {}, "", 0},
        {"mqtt://", false, {}, "", 0},
        {"mqtt://host:0", false, {}, "", 0},
        {"mqtt://host:65536", false, {}, "", 0},
        {"mqtt://host:12x", false, {}, "", 0},
        {"mqtt://host/path", false, {}, "", 0},
        {"mqtt://ho st:1883", false, {}, "", 0},
    };
    for (const auto& c : cases) {
        if (!c.ok) {
            EXPECT_THROW(parseServerUrl(c.text), std::invalid_argument) << c.text;
            continue;
        }
        const ServerUrl u = parseServerUrl(c.text);
        EXPECT_EQ(c.scheme, u.scheme) << c.text;
        EXPECT_EQ(c.host, u.host) << c.text;
        EXPECT_EQ(c.port, u.port) << c.text;
    }
    // The explicit address wins over the second argument, and the built-in default is used only
    // when the second is empty or null as well.
    EXPECT_EQ("mqtt://a:1", chosenServer(std::string("mqtt://a:1"), "mqtt://b:2"));
    EXPECT_EQ("mqtt://b:2", chosenServer(std::nullopt, "mqtt://b:2"));
    EXPECT_EQ(std::string(kDefaultServer), chosenServer(std::nullopt, ""));
    EXPECT_EQ(std::string(kDefaultServer), chosenServer(std::nullopt, nullptr));
}

const std::string kCode = "K7QM-2XWD";
// A client id is rf- and 16 lower-case hex digits; the refusal cases below break this form on
// purpose.
const std::string kHost = "rf-00000000000000a1";
const std::string kGuest = "rf-00000000000000b2";
const std::string kThird = "rf-00000000000000c3";

// Builds the topic from plain strings and not from a Body, so a case can pair a payload with a
// topic that does not match it.
std::string topic(const std::string& client, const std::string& kind) {
    return "rumblefort/1/" + kCode + "/" + client + "/" + kind;
}

TEST(Messages, EachKindReadsBackAsWritten) {
    // The fields of Ply are game, ply number, from row and column, to row and column, and the
    // promotion kind: here game 3, ply 17, from row 2 column 4 to row 8 column 4, becoming kind 5.
    const Body bodies[] = {Claim{2, 7},    Presence::Here, Presence::Away,
                           Presence::Left, Ready{12},      Ply{3, 17, 2, 4, 8, 4, 5},
                           Sync{"abc123"}};
    for (const Body& b : bodies) {
        const Reading r = readMessage(kCode, topicOf(kCode, kHost, b), textOf(b));
        ASSERT_TRUE(r.ok) << textOf(b) << ": " << r.why;
        EXPECT_EQ(kHost, r.message.client);
        // Bodies are compared by their text, so a field that textOf itself dropped would go
        // unnoticed here.
        EXPECT_EQ(textOf(b), textOf(r.message.body));
    }
}

TEST(Messages, EverythingElseIsTurnedAwayWithAReason) {
    const struct {
        // The ply rows each spoil one thing in "rf1 ply 1 3 2 4 4 4 0" on topic ply/3: version,
        // kind, game 1, ply 3, from 2 4 to 4 4, no promotion. That text has 21 characters, so the
        // length 22 keeps the zero byte in the string, which a plain literal would lose.
        std::string topic, payload;
    } cases[] = {
        {topic(kHost, "ply/3"), "rf1 ply 1 3 2 4 4 4 0 "},    // a trailing space
        {topic(kHost, "ply/3"), "rf1 ply 1 3 2 4 4 4"},       // a field missing
        {topic(kHost, "ply/3"), "rf1 ply 1 3 2 4 9 4 0"},     // off the board
        {topic(kHost, "ply/3"), "rf1 ply 1 3 0 4 4 4 0"},     // row 0
        {topic(kHost, "ply/3"), "rf1 ply 1 3 2 4 2 4 0"},     // onto its own square
        {topic(kHost, "ply/3"), "rf1 ply 1 3 2 4 4 4 1"},     // a pawn does not stay a pawn
        {topic(kHost, "ply/3"), "rf1 ply 1 3 2 4 4 4 6"},     // nor becomes a king
        {topic(kHost, "ply/3"), "rf1 ply 1 03 2 4 4 4 0"},    // a leading zero
        {topic(kHost, "ply/3"), "rf1 ply 1 -3 2 4 4 4 0"},    // a sign
        {topic(kHost, "ply/3"), "rf1 ply 1 1000 2 4 4 4 0"},  // a ply too many
        {topic(kHost, "ply/4"), "rf1 ply 1 3 2 4 4 4 0"},     // the topic of another ply
        {topic(kHost, "ply/3"), "rf2 ply 1 3 2 4 4 4 0"},     // another version
        {topic(kHost, "ply/3"), std::string("rf1 ply 1 3 2 4 4 4 0\0", 22)},
        {topic(kHost, "ply/3"), "rf1 ply 1 3 2 4 4 4 0" + std::string(100, ' ')},  // oversized
        {topic(kHost, "claim"), "rf1 claim 3 0"},
        {topic(kHost, "claim"), "rf1 claim 1 99999"},
        {topic(kHost, "presence"), "rf1 gone"},
        {topic(kHost, "ready"), "rf1 ready 0"},
        {topic(kHost, "sync"), "rf1 sync " + std::string(17, 'a')},
        {topic(kHost, "sync"), std::string("rf1 sync \0\x1b[2J", 14)},  // control characters
        {topic(kHost, "chat"), "rf1 hello"},
        {topic("rf-XYZ", "ready"), "rf1 ready 1"},                      // not a client id of the game
        {topic("rf-00000000000000A1", "ready"), "rf1 ready 1"},         // upper case
        {"rumblefort/1/OTHR-ROOM/" + kHost + "/ready", "rf1 ready 1"},  // another room
        {"rumblefort/1/" + kCode + "/" + kHost, "rf1 ready 1"},         // no kind
        {"", ""},
    };
    for (const auto& c : cases) {
        const Reading r = readMessage(kCode, c.topic, c.payload);
        // The payload goes through quoted because some rows hold control characters that would
        // otherwise reach the terminal.
        EXPECT_FALSE(r.ok) << c.topic << " " << online::quoted(c.payload);
        EXPECT_FALSE(r.why.empty()) << c.topic;
    }
    // The length 7 is given because a string built from the bare literal would end at its zero
    // byte.
    EXPECT_EQ("a\\x00b\\x1b[2J", online::quoted(std::string("a\0b\x1b[2J", 7)));
    EXPECT_EQ(std::string(40, 'x') + "...", online::quoted(std::string(500, 'x')));
}

Message msg(const std::string& client, Body body) { return Message{client, std::move(body)}; }

// Two seats in their room, the way the broker hands their messages on.
struct Room {
    RoomView view;
    // Side 1 goes to the host and side 2 to the guest, both at generation 0, and both are present.
    // Tests that need an empty seat must send Away first.
    Room() {
        EXPECT_FALSE(view.take(msg(kHost, Claim{1, 0})));
        EXPECT_FALSE(view.take(msg(kHost, Presence::Here)));
        EXPECT_FALSE(view.take(msg(kGuest, Claim{2, 0})));
        EXPECT_FALSE(view.take(msg(kGuest, Presence::Here)));
    }
};

TEST(RoomViews, PliesComeFromTheHolderOfTheirSideInAnyOrder) {
    Room room;
    EXPECT_FALSE(room.view.take(msg(kGuest, Ply{1, 2, 7, 5, 5, 5, 0})));  // before ply 1: kept
    // knownPlies counts the unbroken run from ply 1: ply 2 alone gives 0, and once ply 1 fills the
    // gap the count jumps to 2.
    EXPECT_EQ(0, room.view.knownPlies(1));
    EXPECT_FALSE(room.view.take(msg(kHost, Ply{1, 1, 2, 4, 4, 4, 0})));
    EXPECT_EQ(2, room.view.knownPlies(1));
    EXPECT_EQ((Ply{1, 2, 7, 5, 5, 5, 0}), room.view.ply(1, 2));
    EXPECT_EQ(0, room.view.knownPlies(2)) << "another game's plies are its own";
}

TEST(RoomViews, TurnsAwayWhatDoesNotFitAndKeepsTheGame) {
    Room room;
    const Ply first{1, 1, 2, 4, 4, 4, 0};
    ASSERT_FALSE(room.view.take(msg(kHost, first)));
    const struct {
        const char* what;
        Message m;
    } cases[] = {
        {"the same ply again", msg(kHost, first)},
        {"the ply changed", msg(kHost, Ply{1, 1, 2, 5, 4, 5, 0})},
        {"a ply of the other side", msg(kHost, Ply{1, 2, 7, 5, 5, 5, 0})},
        {"a third client's ply", msg(kThird, Ply{1, 2, 7, 5, 5, 5, 0})},
        {"a third client's ready", msg(kThird, Ready{1})},
        {"a third client's claim of a side whose player is here", msg(kThird, Claim{2, 50})},
        {"a second claim of the host", msg(kHost, Claim{2, 0})},
        {"ready for an earlier game", msg(kGuest, Ready{3})},
    };
    // Must come before the loop: only after ready for game 4 is Ready{3} an earlier game.
    ASSERT_FALSE(room.view.take(msg(kGuest, Ready{4})));
    for (const auto& c : cases) EXPECT_TRUE(room.view.take(c.m)) << c.what;
    EXPECT_EQ(kGuest, room.view.holder(2));
    EXPECT_EQ(4, room.view.readyGame(2));
    EXPECT_EQ(first, room.view.ply(1, 1));
    // The guest never sent ply 2, so an empty answer shows that neither the host's nor the third
    // client's attempt at it was stored as the game's.
    EXPECT_FALSE(room.view.ply(1, 2));
}

TEST(RoomViews, AnAwaySideIsTakenOverWithAHigherGenerationOnly) {
    Room room;
    ASSERT_FALSE(room.view.take(msg(kGuest, Presence::Away)));
    EXPECT_TRUE(room.view.take(msg(kThird, Claim{2, 0}))) << "the same generation";
    EXPECT_EQ(kGuest, room.view.holder(2));
    EXPECT_FALSE(room.view.take(msg(kThird, Claim{2, 1})));
    EXPECT_EQ(kThird, room.view.holder(2));
    // The newcomer has sent no presence yet, so winning the claim alone does not make the side
    // present.
    EXPECT_EQ(Presence::Away, room.view.presence(2)) << "until the newcomer says it is here";
    EXPECT_FALSE(room.view.take(msg(kGuest, Ply{1, 2, 7, 5, 5, 5, 0}))) << "the old holder's ply is kept";
    // take accepted the ply, but ply() answers only with what the side's present holder sent, and
    // that is now the third client.
    EXPECT_FALSE(room.view.ply(1, 2)) << "but it is not the holder's";
}

TEST(RoomViews, AFloodOfStrangersTakesNoRoomFromANewcomer) {
    Room room;
    ASSERT_FALSE(room.view.take(msg(kGuest, Presence::Away)));
    for (int i = 0; i < 1000; ++i) {
        // Room for rf-, 16 digits and the closing zero: 3 + 16 + 1 = 20.
        char id[20];
        std::snprintf(id, sizeof id, "rf-%016x", 0x1000 + i);
        // The results are ignored: strangers may be accepted or turned away, as long as the
        // newcomer below still gets in.
        room.view.take(msg(id, Presence::Here));
        room.view.take(msg(id, Ready{1}));
    }
    // The guest's program, started again, takes its side back, its presence read before its claim.
    ASSERT_FALSE(room.view.take(msg(kThird, Presence::Here)));
    EXPECT_FALSE(room.view.take(msg(kThird, Claim{2, 1})));
    EXPECT_EQ(kThird, room.view.holder(2));
    // The presence arrived before the claim and must have been remembered for that client, even
    // after 1000 others.
    EXPECT_EQ(Presence::Here, room.view.presence(2));
}

}  // namespace
