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

// A seat that waits for its friend and has heard nothing new of it for this long fetches the
// friend's retained messages again (a broker drops what it cannot hand a seat that reads slowly,
// and never sends it again); each fetch the broker answered with nothing new doubles the pause,
// up to the longest.
inline constexpr double kFetchAgainSeconds = 2;
inline constexpr double kFetchAgainLongest = 8;

// The filters of every claim and every presence in room `code`.
std::vector<std::string> everyClaimAndPresence(const std::string& code);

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
    // Everything that says this seat: its claim, plies, readiness and presence, to be sent (their
    // coming back is awaited anew).
    std::vector<Body> seatMessages();
    // The seat's claim and presence as the broker hands them back decide whether it holds its
    // side: the topics of those not back since they were sent.
    std::vector<std::string> echoesMissing(const std::string& code) const;

    // The answers of the game's SeatLink. Asking for the friend's ready or ply and not having it
    // notes that the seat waits for it.
    int gameToJoin(int lastGame) const;
    Ready ready(int game);  // notes it; the message to send
    bool friendReady(int game);
    int knownPlies(int game) const;
    std::optional<rf::LinkedMove> move(int game, int ply);
    Ply ownMove(int game, int ply, const rf::LinkedMove& m);  // notes it; the message to send
    rf::FriendState friendState(double now) const;

    // The topic filters to subscribe to, and leave at once, for the retained messages the seat
    // waits for: the friend's presence, and its ready or ply awaited; every claim and presence of
    // the room while the friend is not known or not here; its own echoes missing. Empty while
    // nothing is due.
    std::vector<std::string> fetchAgain(const std::string& code, double now);

private:
    int side_;
    std::string client_;
    RoomView view_;
    bool claimed_ = false;
    std::optional<Claim> claim_;
    int ready_ = 0;
    std::map<std::pair<int, int>, Ply> ownPlies_;
    std::optional<double> friendAwaySince_;
    bool claimBack_ = false, hereBack_ = false;      // the seat's own, since they were sent
    int awaitedReady_ = 0;                           // the friend's ready for this game
    std::optional<std::pair<int, int>> awaitedPly_;  // the friend's (game, ply)
    std::optional<double> quietSince_;               // since when the seat has waited with no news of the friend
    double fetchPause_ = kFetchAgainSeconds;
    bool presenceFetched_ = false;  // a presence of the friend (or the seat's own) came since the last fetch

    int otherSide() const { return 3 - side_; }
    bool waitsForFriend() const;
};

}  // namespace online
