#pragma once
// What a seat keeps of its room, whichever connection carries the messages (libmosquitto's in the
// programs, the page's in the browser): the room as read so far, the seat's own claim, plies and
// readiness (said again after every reconnect), and since when the friend has been away. The
// connections only carry messages to and from it.
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "game/seat_link.h"
#include "online/protocol.h"
#include "online/room_view.h"

namespace online {

class SeatBook {
public:
    SeatBook(int side, std::string client);

    // Reads one message of room `code` that came at wall time `now` (seconds); the reason it was
    // turned away, none when it was taken.
    std::optional<std::string> take(const std::string& code, const std::string& topic, const std::string& payload,
                                    double now);
    bool synced(const std::string& nonce) const { return view_.synced(nonce); }

    // The claim, once the room has been read: a side held by a present seat is refused with
    // SeatRefused(`taken`); a side whose seat went away is taken over with its game and moves.
    void beginClaim(const std::string& taken);
    // Once the claim has come back: refused with SeatRefused(`taken`) when another seat won the side.
    void endClaim(const std::string& taken);
    bool claimed() const { return claimed_; }
    // Claimed, and another seat holds the side since.
    bool sideLost() const;
    // Everything that says this seat: its claim, plies, readiness and presence.
    std::vector<Body> seatMessages() const;

    // The answers of the game's SeatLink.
    int gameToJoin(int lastGame) const;
    Ready ready(int game);  // notes it; the message to send
    bool friendReady(int game) const;
    int knownPlies(int game) const;
    std::optional<rf::LinkedMove> move(int game, int ply) const;
    Ply ownMove(int game, int ply, const rf::LinkedMove& m);  // notes it; the message to send
    rf::FriendState friendState(double now) const;

private:
    int side_;
    std::string client_;
    RoomView view_;
    bool claimed_ = false;
    std::optional<Claim> claim_;
    int ready_ = 0;
    std::map<std::pair<int, int>, Ply> ownPlies_;
    std::optional<double> friendAwaySince_;

    int otherSide() const { return 3 - side_; }
};

}  // namespace online
