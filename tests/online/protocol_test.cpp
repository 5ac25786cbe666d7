// Invites, broker addresses and the strict reading of every message that arrives.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "online/protocol.h"
#include "online/room_code.h"
#include "online/room_view.h"
#include "online/seal_box.h"
#include "online/seat_setup.h"
#include "online/server_url.h"
#include "record/opening_choice.h"

namespace {

using namespace online;

TEST(Invites, OneHundredFortyBitsInSevenGroupsWithoutLookAlikes) {
    std::array<uint8_t, kCodeBytes> bits{};
    EXPECT_EQ("0000-0000-0000-0000-0000-0000-0000", roomCodeOf(bits));
    bits.fill(0xff);
    EXPECT_EQ("ZZZZ-ZZZZ-ZZZZ-ZZZZ-ZZZZ-ZZZZ-ZZZZ", roomCodeOf(bits));
    bits.fill(0);
    bits[0] = 0x0c;  // 00001 100...: the first character 1, the second 10000 (G)
    EXPECT_EQ("1G00-0000-0000-0000-0000-0000-0000", roomCodeOf(bits));
    bits.fill(0);
    bits[17] = 0x0f;  // the last four bits of 144 are not part of it
    EXPECT_EQ("0000-0000-0000-0000-0000-0000-0000", roomCodeOf(bits));
    for (const char c : std::string_view("ILOU")) EXPECT_EQ(std::string_view::npos, kCodeAlphabet.find(c));
    std::set<std::string> drawn;
    for (int i = 0; i < 200; ++i) {
        const std::string code = newRoomCode();
        ASSERT_EQ(normalRoomCode(code), code);
        drawn.insert(code);
    }
    EXPECT_EQ(200u, drawn.size());
}

TEST(Invites, TypedInvitesReadAsTheirOneForm) {
    const std::string invite = "K7QM-2XWD-9PQR-ABCD-EFGH-JKMN-PQRS";
    const struct {
        std::string typed;
        const char* read;  // nullptr: not an invite
    } cases[] = {
        {invite, "K7QM-2XWD-9PQR-ABCD-EFGH-JKMN-PQRS"},
        {"k7qm2xwd9pqrabcdefghjkmnpqrs", "K7QM-2XWD-9PQR-ABCD-EFGH-JKMN-PQRS"},
        {"K7-QM2X--WD9PQRABCDEFGHJKMNPQRS-", "K7QM-2XWD-9PQR-ABCD-EFGH-JKMN-PQRS"},
        {"OIL0-2XWD-9PQR-ABCD-EFGH-JKMN-PQRS", "0110-2XWD-9PQR-ABCD-EFGH-JKMN-PQRS"},
        {invite.substr(0, 33), nullptr},
        {invite + "S", nullptr},
        {"K7QM 2XWD-9PQR-ABCD-EFGH-JKMN-PQRS", nullptr},
        {"K7QU-2XWD-9PQR-ABCD-EFGH-JKMN-PQRS", nullptr},
        {"K7QM-2XWD", nullptr},
        {"", nullptr},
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

// The room's id and key come from the invite alone, and tell nothing of it; a sealed message
// opens only with the key it was sealed with, on the topic it was sealed for, unchanged.
TEST(Invites, KeyTheRoomAndSealItsMessages) {
    const std::string invite = "K7QM-2XWD-9PQR-ABCD-EFGH-JKMN-PQRS";
    const RoomSecret a = roomSecretOf(invite), again = roomSecretOf(invite),
                     other = roomSecretOf("K7QM-2XWD-9PQR-ABCD-EFGH-JKMN-PQRT");
    EXPECT_EQ(a.room, again.room);
    EXPECT_EQ(a.key, again.key);
    EXPECT_EQ(32u, a.room.size());
    EXPECT_NE(a.room, other.room);
    EXPECT_NE(a.key, other.key);
    EXPECT_EQ(std::string::npos, a.room.find("k7qm"));
    // The value both the programs and the page derive (the page's test holds the same).
    EXPECT_EQ(roomSecretOf("0000-0000-0000-0000-0000-0000-0000").room.size(), 32u);
    const std::string topic = roomTopic(a.room) + "/rf-00000000000000a1/ply-3", text = "rf2 ply 1 3 2 4 4 4 0";
    const std::string sealed = seal(a, topic, text);
    EXPECT_EQ(text.size() + kSealOverhead, sealed.size());
    EXPECT_EQ(std::string::npos, sealed.find("ply"));
    EXPECT_NE(sealed, seal(a, topic, text)) << "a fresh nonce each time";
    EXPECT_EQ(std::optional<std::string>(text), open(a, topic, sealed));
    std::string flipped = sealed;
    flipped[14] ^= 1;
    const struct {
        const char* what;
        const RoomSecret& secret;
        std::string topic, payload;
    } refused[] = {
        {"another invite's key", other, topic, sealed},
        {"another topic", a, roomTopic(a.room) + "/rf-00000000000000a1/ply-4", sealed},
        {"another sender", a, roomTopic(a.room) + "/rf-00000000000000b2/ply-3", sealed},
        {"a changed byte", a, topic, flipped},
        {"cut short", a, topic, sealed.substr(0, sealed.size() - 1)},
        {"empty", a, topic, ""},
        {"text in clear", a, topic, text},
        {"oversized", a, topic, std::string(200, 'x')},
    };
    for (const auto& r : refused) EXPECT_FALSE(open(r.secret, r.topic, r.payload)) << r.what;
}

TEST(Invites, TheHostChoosesTheOpeningFromTheGamesListAndTheDrawRules) {
    EXPECT_EQ(rf::kOpeningCount, kLargestOpening);
    std::set<int> drawn;
    for (int i = 0; i < 50; ++i) {
        const SeatSetup s = seatSetupOf({true, std::nullopt, std::nullopt, std::nullopt, std::nullopt});
        EXPECT_GE(s.opening, 1);
        EXPECT_LE(s.opening, kLargestOpening);
        drawn.insert(s.opening);
    }
    EXPECT_GT(drawn.size(), 10u);
    EXPECT_EQ(0, seatSetupOf({true, std::nullopt, std::nullopt, std::string("start"), std::nullopt}).opening);
    EXPECT_EQ(17, seatSetupOf({true, std::nullopt, std::nullopt, std::string("17"), std::nullopt}).opening);
    // The draw rules: the host's --draws, on when none is given; its claim says them to the joiner.
    EXPECT_TRUE(seatSetupOf({true, std::nullopt, std::nullopt, std::nullopt, std::nullopt}).draws);
    EXPECT_FALSE(seatSetupOf({true, std::nullopt, std::nullopt, std::nullopt, false}).draws);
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

const std::string kRoomId = "0123456789abcdef0123456789abcdef";
// A client id is rf- and 16 lower-case hex digits; the refusal cases below break this form on
// purpose.
const std::string kHost = "rf-00000000000000a1";
const std::string kGuest = "rf-00000000000000b2";
const std::string kThird = "rf-00000000000000c3";

std::string topic(const std::string& client, const std::string& kind) {
    return "rumblefort/2/" + kRoomId + "/" + client + "/" + kind;
}

TEST(Messages, EachKindReadsBackAsWritten) {
    const Body bodies[] = {Claim{2, 7, 33, false},
                           Said{Presence::Here, 1},
                           Said{Presence::Away, 4},
                           Said{Presence::Left, 99999},
                           Ready{12},
                           Ply{3, 17, 2, 4, 8, 4, 5},
                           Sync{"abc123"},
                           Probe{"0123456789abcdef"},
                           Alive{"abc", "", false, 0, 0},
                           Alive{"0123456789abcdef", kGuest, true, 99999, 999}};
    for (const Body& b : bodies) {
        const Reading r = readMessage(kRoomId, topicOf(kRoomId, kHost, b), textOf(b));
        ASSERT_TRUE(r.ok) << textOf(b) << ": " << r.why;
        EXPECT_LE(textOf(b).size(), kLargestText);
        EXPECT_EQ(kHost, r.message.client);
        EXPECT_EQ(textOf(b), textOf(r.message.body));
        EXPECT_EQ(clientOfTopic(kRoomId, topicOf(kRoomId, kHost, b)), kHost);
    }
}

TEST(Messages, EverythingElseIsTurnedAwayWithAReason) {
    const struct {
        std::string topic, payload;
    } cases[] = {
        {topic(kHost, "ply-3"), "rf2 ply 1 3 2 4 4 4 0 "},    // a trailing space
        {topic(kHost, "ply-3"), "rf2 ply 1 3 2 4 4 4"},       // a field missing
        {topic(kHost, "ply-3"), "rf2 ply 1 3 2 4 9 4 0"},     // off the board
        {topic(kHost, "ply-3"), "rf2 ply 1 3 0 4 4 4 0"},     // row 0
        {topic(kHost, "ply-3"), "rf2 ply 1 3 2 4 2 4 0"},     // onto its own square
        {topic(kHost, "ply-3"), "rf2 ply 1 3 2 4 4 4 1"},     // a pawn does not stay a pawn
        {topic(kHost, "ply-3"), "rf2 ply 1 3 2 4 4 4 6"},     // nor becomes a king
        {topic(kHost, "ply-3"), "rf2 ply 1 03 2 4 4 4 0"},    // a leading zero
        {topic(kHost, "ply-3"), "rf2 ply 1 -3 2 4 4 4 0"},    // a sign
        {topic(kHost, "ply-3"), "rf2 ply 1 1000 2 4 4 4 0"},  // a ply too many
        {topic(kHost, "ply-4"), "rf2 ply 1 3 2 4 4 4 0"},     // the topic of another ply
        {topic(kHost, "ply/3"), "rf2 ply 1 3 2 4 4 4 0"},     // a level deeper
        {topic(kHost, "ply-3"), "rf1 ply 1 3 2 4 4 4 0"},     // another version
        {topic(kHost, "ply-3"), std::string("rf2 ply 1 3 2 4 4 4 0\0", 22)},
        {topic(kHost, "ply-3"), "rf2 ply 1 3 2 4 4 4 0" + std::string(100, ' ')},  // oversized
        {topic(kHost, "claim"), "rf2 claim 3 0 0 1"},
        {topic(kHost, "claim"), "rf2 claim 1 99999 0 1"},
        {topic(kHost, "claim"), "rf2 claim 1 0 129 1"},  // no such opening
        {topic(kHost, "claim"), "rf2 claim 1 0 0 2"},
        {topic(kHost, "claim"), "rf2 claim 1 0"},
        {topic(kHost, "presence"), "rf2 gone 1"},
        {topic(kHost, "presence"), "rf2 here"},
        {topic(kHost, "presence"), "rf2 here 0"},
        {topic(kHost, "ready"), "rf2 ready 0"},
        {topic(kHost, "sync"), "rf2 sync " + std::string(17, 'a')},
        {topic(kHost, "sync"), std::string("rf2 sync \0\x1b[2J", 14)},  // control characters
        {topic(kHost, "probe"), "rf2 probe a b"},
        {topic(kHost, "alive"), "rf2 alive abc rf-XYZ 0 1 1"},
        {topic(kHost, "alive"), "rf2 alive abc - 2 1 1"},
        {topic(kHost, "chat"), "rf2 hello"},
        {topic("rf-XYZ", "ready"), "rf2 ready 1"},               // not a client id of the game
        {topic("rf-00000000000000A1", "ready"), "rf2 ready 1"},  // upper case
        {"rumblefort/2/" + std::string(32, 'f') + "/" + kHost + "/ready", "rf2 ready 1"},  // another room
        {"rumblefort/2/" + kRoomId + "/" + kHost, "rf2 ready 1"},                          // no kind
        {"", ""},
    };
    for (const auto& c : cases) {
        const Reading r = readMessage(kRoomId, c.topic, c.payload);
        EXPECT_FALSE(r.ok) << c.topic << " " << online::quoted(c.payload);
        EXPECT_FALSE(r.why.empty()) << c.topic;
    }
    EXPECT_EQ("a\\x00b\\x1b[2J", online::quoted(std::string("a\0b\x1b[2J", 7)));
    EXPECT_EQ(std::string(40, 'x') + "...", online::quoted(std::string(500, 'x')));
}

Message msg(const std::string& client, Body body) { return Message{client, std::move(body)}; }

// Two seats in their room, the way the broker hands their messages on, both admitted (they
// answered this seat's probe).
struct Room {
    RoomView view;
    Room() {
        view.setOwnClient(kGuest);
        EXPECT_FALSE(view.take(msg(kHost, Claim{1, 0})));
        EXPECT_FALSE(view.take(msg(kHost, Said{Presence::Here, 1})));
        EXPECT_FALSE(view.take(msg(kGuest, Claim{2, 0})));
        EXPECT_FALSE(view.take(msg(kGuest, Said{Presence::Here, 1})));
        view.admit(kHost);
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
        {"a second claim of the host", msg(kHost, Claim{2, 0})},
        {"ready for an earlier game", msg(kGuest, Ready{3})},
        {"a presence of an earlier connection", msg(kHost, Said{Presence::Left, 0 + 1})},
    };
    ASSERT_FALSE(room.view.take(msg(kGuest, Ready{4})));
    ASSERT_FALSE(room.view.take(msg(kHost, Said{Presence::Here, 2})));
    for (const auto& c : cases) EXPECT_TRUE(room.view.take(c.m)) << c.what;
    EXPECT_EQ(kGuest, room.view.holder(2));
    EXPECT_EQ(4, room.view.readyGame(2));
    EXPECT_EQ(first, room.view.ply(1, 1));
    EXPECT_FALSE(room.view.ply(1, 2));
    EXPECT_EQ(Presence::Here, room.view.presence(1));
}

// A claim decides nothing until its seat is admitted: an old claim sent again, of any
// generation, holds no side; an admitted one of a higher generation takes over an away side.
TEST(RoomViews, OnlyAdmittedClaimsHoldASide) {
    Room room;
    ASSERT_FALSE(room.view.take(msg(kThird, Claim{1, 50})));
    ASSERT_FALSE(room.view.take(msg(kThird, Said{Presence::Here, 9})));
    EXPECT_EQ(kHost, room.view.holder(1));
    EXPECT_EQ(std::set<std::string>{kThird}, room.view.unadmittedClaims(1, true));
    room.view.admit(kThird);
    EXPECT_EQ(kThird, room.view.holder(1));
    EXPECT_FALSE(room.view.take(msg(kHost, Ply{1, 1, 2, 4, 4, 4, 0}))) << "the old holder's ply is kept";
    EXPECT_FALSE(room.view.ply(1, 1)) << "but it is not the holder's";
}

TEST(RoomViews, PresencesReplaceEachOtherInTheOrderTheyWereSaid) {
    const struct {
        Said had, then;
        bool taken;
    } cases[] = {
        {{Presence::Here, 1}, {Presence::Away, 1}, true},  {{Presence::Away, 1}, {Presence::Here, 2}, true},
        {{Presence::Away, 1}, {Presence::Here, 1}, false}, {{Presence::Here, 2}, {Presence::Away, 1}, false},
        {{Presence::Left, 3}, {Presence::Here, 3}, false}, {{Presence::Here, 3}, {Presence::Here, 3}, true},
    };
    for (const auto& c : cases) {
        Room room;
        ASSERT_FALSE(room.view.take(msg(kHost, c.had)));
        EXPECT_EQ(c.taken, !room.view.take(msg(kHost, c.then)).has_value()) << textOf(c.had) << " " << textOf(c.then);
        EXPECT_EQ(c.taken ? c.then.presence : c.had.presence, room.view.presence(1));
    }
}

TEST(RoomViews, AFloodOfOldMessagesTakesNoRoomFromANewcomer) {
    Room room;
    ASSERT_FALSE(room.view.take(msg(kGuest, Said{Presence::Away, 1})));
    for (int i = 0; i < 1000; ++i) {
        char id[20];
        std::snprintf(id, sizeof id, "rf-%016x", 0x1000 + i);
        room.view.take(msg(id, Said{Presence::Here, 1}));
        room.view.take(msg(id, Claim{2, 5}));
    }
    // The guest's program, started again, takes its side back, its presence read before its claim.
    ASSERT_FALSE(room.view.take(msg(kThird, Said{Presence::Here, 1})));
    EXPECT_FALSE(room.view.take(msg(kThird, Claim{2, 6})));
    room.view.admit(kThird);
    EXPECT_EQ(kThird, room.view.holder(2));
    EXPECT_EQ(Presence::Here, room.view.presence(2));
    EXPECT_EQ(kHost, room.view.holder(1));
}

}  // namespace
