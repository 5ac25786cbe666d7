#pragma once
// What a seat knows of its room from the messages it has read: who holds each side, whether they
// are here, which game each is ready for and the plies of each game. Every message is outside
// input: one that does not fit is turned away with the reason, and changes nothing. Only the
// messages of clients the seat has admitted (they answered its probe, so they hold the invite and
// are there now, or a seat it admitted named them) decide who holds a side: an old message played
// again decides nothing.
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "online/protocol.h"

namespace online {

inline constexpr size_t kLargestClientCount = 32;            // clients of one room this seat keeps track of
inline constexpr size_t kLargestPlyCount = 4 * kLargestPly;  // stored plies per client

class RoomView {
public:
    // Takes in one message; returns why it was turned away (nothing when it was taken in or when
    // it needs no word: another client's sync, a message read again).
    std::optional<std::string> take(const Message& m);

    // The client that holds `side`: of the admitted clients that claimed it, the highest
    // generation; between equals one that is here, then the lowest client id.
    std::optional<std::string> holder(int side) const;
    int generation(int side) const;  // the holder's generation, -1 when nobody holds the side
    // The holder's presence; Away when nobody holds the side or it has not said.
    Presence presence(int side) const;
    int readyGame(int side) const;  // the last game the holder is ready for, 0 for none
    std::optional<Claim> claimOf(const std::string& client) const;
    std::optional<Presence> presenceOf(const std::string& client) const;
    // The ply of `game`, from the holder of the side whose ply it is.
    std::optional<Ply> ply(int game, int number) const;
    // The ply of `game` as above, else the seat's own from `own` (sent, not yet handed back).
    std::optional<Ply> plyOrOwn(int game, int number, const std::map<std::pair<int, int>, Ply>& own) const;
    // How many plies of `game` follow one another from the first.
    int knownPlies(int game) const;
    // Every ply a client sent, game by game (for a seat that takes over a side).
    std::map<std::pair<int, int>, Ply> pliesOf(const std::string& client) const;
    bool synced(const std::string& nonce) const { return syncs_.count(nonce) != 0; }
    // This seat's own client id: its syncs are noted, the others' ignored without a word; it is admitted.
    void setOwnClient(std::string id);
    void admit(const std::string& client);
    bool admitted(const std::string& client) const;
    // The clients whose claim came and that say they are here, admitted or not.
    std::set<std::string> claimantsHere() const;
    // The clients not admitted whose claim of `side` came, and that say they are here.
    std::set<std::string> unadmittedClaims(int side, bool hereOnly) const;

private:
    struct Client {
        std::optional<Claim> claim;
        std::optional<Said> said;
        int ready = 0;
        std::map<std::pair<int, int>, Ply> plies;  // (game, ply)
        bool admitted = false;
        long long since = 0;  // when it was first heard of, in messages taken: the oldest goes first
    };
    std::map<std::string, Client> clients_;
    std::set<std::string> syncs_;  // this seat's own syncs that came back
    std::string ownClient_;
    long long taken_ = 0;

    const Client* holderOf(int side) const;
    Client* entry(const std::string& client);  // made when there is room (an unadmitted one gives way)
};

}  // namespace online
