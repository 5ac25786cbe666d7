#pragma once
// The messages of an online game (PROTOCOL.md in this folder describes them for other programs):
// their topics below rumblefort/1/ROOM/CLIENT/, their one-line texts, and the strict reading of
// whatever arrives, which is outside input.
#include <cstddef>
#include <string>
#include <string_view>
#include <variant>

namespace online {

inline constexpr std::string_view kTopicRoot = "rumblefort/1/";
inline constexpr std::string_view kVersionWord = "rf1";
inline constexpr size_t kLargestMessage = 64;  // bytes; the longest message is under 40
inline constexpr int kLargestPly = 999;        // plies of one game
inline constexpr int kLargestGame = 99999;     // games of one room
inline constexpr int kLargestGeneration = 9999;

struct Claim {  // "rf1 claim SIDE GEN": this client plays SIDE, taking over from generation GEN-1
    int side = 1;
    int generation = 0;
};
enum class Presence { Here, Away, Left };  // "rf1 here" / "rf1 away" (the will) / "rf1 left"
struct Ready {                             // "rf1 ready GAME": chose "1" at the menu for game GAME
    int game = 1;
};
struct Ply {  // "rf1 ply GAME PLY FR FC TR TC PROMO": squares 1..8, PROMO 0 or the kind 2..5
    int game = 1;
    int ply = 1;
    int fromRow = 0, fromCol = 0, toRow = 0, toCol = 0;
    int promotion = 0;
    bool operator==(const Ply&) const = default;
};
struct Sync {  // "rf1 sync NONCE": comes back to its sender after every retained message before it
    std::string nonce;
};

using Body = std::variant<Claim, Presence, Ready, Ply, Sync>;

struct Message {
    std::string client;  // the sender, from the topic: the broker lets a client write only there
    Body body;
};

// The room's topic, "rumblefort/1/K7QM-2XWD", and a client's own, ".../rf-0123456789abcdef".
std::string roomTopic(std::string_view code);
std::string clientTopic(std::string_view code, std::string_view client);
// The topic of a message of `client` (ply: ".../ply/N"), and its text; retained but for Sync.
std::string topicOf(std::string_view code, std::string_view client, const Body& body);
std::string textOf(const Body& body);

// A client id of the game: "rf-" and 16 lowercase hexadecimal digits.
bool isClientId(std::string_view id);

// Reads one message that arrived on `topic` of room `code`. On failure `why` says briefly what is
// wrong (for a line on standard error) and the result holds nothing.
struct Reading {
    bool ok = false;
    Message message;
    std::string why;
};
Reading readMessage(std::string_view code, std::string_view topic, std::string_view payload);

// Input quoted in a line on standard error: at most 40 characters, anything unprintable as \xNN.
std::string quoted(std::string_view text);

}  // namespace online
