#pragma once
// What an online seat needs of the connection to the other seat: the game's own side, the other
// side's moves and presence. The network stays behind this interface; the game sees moves only.
#include <optional>
#include <string>

#include "game/cursor_walk.h"

namespace rf {

// A move as the seats tell each other: origin, target, and the kind a pawn becomes (0: none).
struct LinkedMove {
    Square from, to;
    int promotion = 0;
    bool operator==(const LinkedMove&) const = default;
};

enum class FriendState { Here, Away, Left };

class SeatLink {
public:
    virtual ~SeatLink() = default;
    virtual int side() const = 0;                                   // the side this seat plays: 1 or 2
    virtual std::string roomCode() const = 0;                       // the room's name: "3f9a1c2e", not the invite
    virtual int gameToJoin(int lastGame) = 0;                       // the game "1" at the menu starts or rejoins
    virtual void sendReady(int game) = 0;                           // this seat chose "1" for `game`
    virtual bool friendReady(int game) = 0;                         // the other seat has chosen "1" for `game`
    virtual int knownPlies(int game) = 0;                           // plies of `game` known from the first on
    virtual std::optional<LinkedMove> move(int game, int ply) = 0;  // either side's, once known
    virtual void sendMove(int game, int ply, const LinkedMove& m) = 0;
    virtual FriendState friendState() = 0;  // the other seat: here, away (may come back), left
    // An error that ends the seat (its side taken by another program, the broker gone for good).
    virtual std::optional<std::string> failure() = 0;
    // Blocks for up to `seconds` of wall time, or until a message has come; returns the wall
    // seconds it waited.
    virtual double waitForNews(double seconds) = 0;
};

}  // namespace rf
