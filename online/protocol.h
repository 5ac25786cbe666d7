#pragma once
// The messages of an online game (PROTOCOL.md in this folder describes them for other programs):
// their topics below rumblefort/2/ROOM/CLIENT/KIND, their one-line texts (sealed with the invite's
// key by the connection: this file sees them opened), and the strict reading of whatever arrives,
// which is outside input.
#include <cstddef>
#include <string>
#include <string_view>
#include <variant>

namespace online {

inline constexpr std::string_view kTopicRoot = "rumblefort/2/";
inline constexpr std::string_view kVersionWord = "rf2";
inline constexpr size_t kLargestText = 64;  // bytes of an opened message; the longest is under 50
// A sealed message: the nonce, the text and the tag (seal_box.h).
inline constexpr size_t kSealOverhead = 12 + 16;
inline constexpr size_t kLargestMessage = kLargestText + kSealOverhead;
inline constexpr int kLargestPly = 999;     // plies of one game
inline constexpr int kLargestGame = 99999;  // games of one room
inline constexpr int kLargestGeneration = 9999;
inline constexpr int kLargestOpening = 128;  // the openings of the game's numbered list (a test holds the two together)
inline constexpr int kLargestConnection = 99999;  // connections of one run of a program

// "rf2 claim SIDE GEN OPENING DRAWS": this client plays SIDE, taking over from generation GEN-1;
// the host's claim says where every game begins (0: the standard start) and whether the draw rules
// count (1) or not (0); the joiner's repeats them.
struct Claim {
    int side = 1;
    int generation = 0;
    int opening = 0;
    bool draws = true;
};
enum class Presence { Here, Away, Left };  // "rf2 here K" / "rf2 away K" (the will) / "rf2 left K"
// A presence said on the sender's K-th connection: a later connection, or a later word on the same
// one (here, then away, then left), replaces it; an earlier one is a replay.
struct Said {
    Presence presence = Presence::Here;
    int connection = 1;
};
struct Ready {  // "rf2 ready GAME": chose "1" at the menu for game GAME
    int game = 1;
};
struct Ply {  // "rf2 ply GAME PLY FR FC TR TC PROMO": squares 1..8, PROMO 0 or the kind 2..5
    int game = 1;
    int ply = 1;
    int fromRow = 0, fromCol = 0, toRow = 0, toCol = 0;
    int promotion = 0;
    bool operator==(const Ply&) const = default;
};
struct Sync {  // "rf2 sync NONCE": comes back to its sender after every retained message before it
    std::string nonce;
};
struct Probe {  // "rf2 probe NONCE": every seat that plays answers with its Alive
    std::string nonce;
};
// "rf2 alive NONCE HOLDER LEFT GAME PLIES": the answer to a probe, so it is this seat's own, now.
// In its view HOLDER holds the other side (a client id, or "-" for nobody) and has left (1) or not
// (0); GAME is the room's last game (0 for none yet) and PLIES how many of its plies are known.
struct Alive {
    std::string nonce;
    std::string otherHolder;
    bool otherLeft = false;
    int game = 0;
    int plies = 0;
};

using Body = std::variant<Claim, Said, Ready, Ply, Sync, Probe, Alive>;

struct Message {
    std::string client;  // the sender, from the topic: the broker lets a client write only there
    Body body;
};

// The one place a room's names come from: the topic of the room whose id (seal_box.h derives it
// from the invite) is `room`, "rumblefort/2/ROOM", and the MQTT user name a seat connects with
// (the shipped broker lets a user read and write only the room of its name).
std::string roomTopic(std::string_view room);
std::string brokerUserName(std::string_view room);
std::string clientTopic(std::string_view room, std::string_view client);
// The topic of a message of `client` (".../claim", ".../ply-N"), and its text; retained but for
// Sync, Probe and Alive.
std::string topicOf(std::string_view room, std::string_view client, const Body& body);
std::string textOf(const Body& body);
bool isRetained(const Body& body);
// The filter of every message of the room, and of every message of one client: one level each.
std::string roomFilter(std::string_view room);
std::string clientFilter(std::string_view room, std::string_view client);

// A client id of the game: "rf-" and 16 lowercase hexadecimal digits.
bool isClientId(std::string_view id);

// Reads one opened message that arrived on `topic` of room `room`. On failure `why` says briefly
// what is wrong (for a line on standard error) and the result holds nothing.
struct Reading {
    bool ok = false;
    Message message;
    std::string why;
};
Reading readMessage(std::string_view room, std::string_view topic, std::string_view text);

// The client whose topic `topic` is, in room `room`; empty when it is none of the room's.
std::string_view clientOfTopic(std::string_view room, std::string_view topic);

// Input quoted in a line on standard error: at most 40 characters, anything unprintable as \xNN.
std::string quoted(std::string_view text);

}  // namespace online
