#pragma once
// What a seat knows of its room from the messages it has read: who holds each side, whether they
// are here, which game each is ready for and the plies of each game. Every message is outside
// input: one that does not fit is turned away with the reason, and changes nothing.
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
    // it needs no word: another client's sync).
    std::optional<std::string> take(const Message& m);

    // The client that holds `side`: the highest generation of the claims taken in (a claim is taken
    // only when the side is free or its holder is not here, and with a higher generation).
    std::optional<std::string> holder(int side) const;
    int generation(int side) const;  // the holder's generation, -1 when nobody holds the side
    // The holder's presence; Away when nobody holds the side or it has not said.
    Presence presence(int side) const;
    int readyGame(int side) const;  // the last game the holder is ready for, 0 for none
    // The ply of `game`, from the holder of the side whose ply it is.
    std::optional<Ply> ply(int game, int number) const;
    // The ply of `game` as above, else the seat's own from `own` (sent, not yet handed back).
    std::optional<Ply> plyOrOwn(int game, int number, const std::map<std::pair<int, int>, Ply>& own) const;
    // How many plies of `game` follow one another from the first.
    int knownPlies(int game) const;
    // Every ply a client sent, game by game (for a seat that takes over a side).
    std::map<std::pair<int, int>, Ply> pliesOf(const std::string& client) const;
    bool synced(const std::string& nonce) const { return syncs_.count(nonce) != 0; }
    // This seat's own client id: its syncs are noted, the others' ignored without a word.
    void setOwnClient(std::string id) { ownClient_ = std::move(id); }

private:
    struct Client {
        std::optional<Claim> claim;
        Presence presence = Presence::Away;
        int ready = 0;
        std::map<std::pair<int, int>, Ply> plies;  // (game, ply)
    };
    std::map<std::string, Client> clients_;  // the clients whose claim was taken in
    std::map<std::string, Presence> unclaimedPresence_;
    std::set<std::string> syncs_;  // this seat's own syncs that came back
    std::string ownClient_;

    const Client* holderOf(int side) const;
};

}  // namespace online
