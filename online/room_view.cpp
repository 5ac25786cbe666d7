/*
 * Builds up the room's state from the messages given to take(), and answers questions about a side
 * through the client that holds it. The holder is not stored but worked out from the claims at
 * each question, so a newly taken claim switches presence, ready game and plies to the new client
 * at once. A client's claim has to be taken in before its ready and plies count; its presence may
 * come earlier and is set aside.
 */
#include "online/room_view.h"

namespace online {

// Claims are taken only with a higher generation than the holder's, so the highest is the holder.
std::optional<std::string> RoomView::holder(int side) const {
    const std::string* best = nullptr;
    // Below the lowest generation, 0, so a first claim beats it.
    int generation = -1;
    for (const auto& [id, c] : clients_)
        if (c.claim && c.claim->side == side && c.claim->generation > generation) {
            best = &id;
            generation = c.claim->generation;
        }
    if (!best) return std::nullopt;
    return *best;
}

const RoomView::Client* RoomView::holderOf(int side) const {
    const std::optional<std::string> id = holder(side);
    return id ? &clients_.at(*id) : nullptr;
}

int RoomView::generation(int side) const {
    const Client* h = holderOf(side);
    // The -1 lets a seat claim at generation + 1 in every case: 0 on a free side, 4 after a holder
    // at 3.
    return h ? h->claim->generation : -1;
}

Presence RoomView::presence(int side) const {
    const Client* h = holderOf(side);
    return h ? h->presence : Presence::Away;
}

int RoomView::readyGame(int side) const {
    const Client* h = holderOf(side);
    return h ? h->ready : 0;
}

std::optional<Ply> RoomView::ply(int game, int number) const {
    // Odd plies are side 1's, even ones side 2's. Plies stored under an earlier holder no longer
    // show here, which is why a seat taking over sends them again.
    const Client* h = holderOf(number % 2 == 1 ? 1 : 2);
    if (!h) return std::nullopt;
    const auto it = h->plies.find({game, number});
    if (it == h->plies.end()) return std::nullopt;
    return it->second;
}

int RoomView::knownPlies(int game) const {
    // Stops at the first gap: with plies 1, 2 and 4 known the answer is 2.
    int n = 0;
    while (n < kLargestPly && ply(game, n + 1)) ++n;
    return n;
}

std::map<std::pair<int, int>, Ply> RoomView::pliesOf(const std::string& client) const {
    const auto it = clients_.find(client);
    return it == clients_.end() ? std::map<std::pair<int, int>, Ply>{} : it->second.plies;
}

std::optional<std::string> RoomView::take(const Message& m) {
    if (const Sync* s = std::get_if<Sync>(&m.body)) {
        if (m.client == ownClient_ && syncs_.size() < 64) syncs_.insert(s->nonce);
        return std::nullopt;
    }
    const auto found = clients_.find(m.client);
    if (const Presence* p = std::get_if<Presence>(&m.body)) {
        if (found != clients_.end()) {
            found->second.presence = *p;
        } else {
            // Kept for a claim that may follow (the broker hands kept messages on in its own order).
            if (unclaimedPresence_.size() >= kLargestClientCount) unclaimedPresence_.clear();
            unclaimedPresence_[m.client] = *p;
        }
        return std::nullopt;
    }
    if (const Claim* claim = std::get_if<Claim>(&m.body)) {
        if (found != clients_.end()) {
            // Safe to dereference, since clients enter the map only below, with their claim set.
            const Claim& had = *found->second.claim;
            // The same claim comes again when it is fetched anew, and passes without a word; a
            // client cannot change its side or generation.
            if (had.side == claim->side && had.generation == claim->generation) return std::nullopt;
            return "a second claim of one client";
        }
        const Client* h = holderOf(claim->side);
        // With a holder at generation 3 who is away or has left, a claim at 4 is taken and one at
        // 3 is not. While the holder is here, no generation is enough.
        if (h && h->presence == Presence::Here) return "a claim of a side whose player is here";
        if (h && claim->generation <= h->claim->generation) return "a claim of a side taken at that generation";
        if (clients_.size() >= kLargestClientCount) return "one claim too many in the room";
        Client c;
        c.claim = *claim;
        if (const auto p = unclaimedPresence_.find(m.client); p != unclaimedPresence_.end()) {
            c.presence = p->second;
            unclaimedPresence_.erase(p);
        }
        clients_.emplace(m.client, std::move(c));
        return std::nullopt;
    }
    if (found == clients_.end()) return "a message from a client that holds no side";
    Client& c = found->second;
    if (const Ready* r = std::get_if<Ready>(&m.body)) {
        // The same game again is accepted, so a repeated ready does no harm.
        if (r->game < c.ready) return "ready for game " + std::to_string(r->game) + " after a later one";
        c.ready = r->game;
        return std::nullopt;
    }
    // The other four alternatives have returned by now, so std::get cannot throw.
    const Ply& p = std::get<Ply>(m.body);
    if ((p.ply % 2 == 1 ? 1 : 2) != c.claim->side)
        return "ply " + std::to_string(p.ply) + " from the player of the other side";
    const auto key = std::make_pair(p.game, p.ply);
    const auto known = c.plies.find(key);
    // A known ply is never overwritten. This comes before the limit, so a repeat is named as such
    // even when the store is full.
    if (known != c.plies.end())
        return known->second == p ? "ply " + std::to_string(p.ply) + " again"
                                  : "ply " + std::to_string(p.ply) + " changed after it was sent";
    if (c.plies.size() >= kLargestPlyCount) return "more plies than games have";
    c.plies.emplace(key, p);
    return std::nullopt;
}

std::optional<Ply> RoomView::plyOrOwn(int game, int number, const std::map<std::pair<int, int>, Ply>& own) const {
    // The room's ply goes before the seat's own when both have the key.
    if (std::optional<Ply> p = ply(game, number)) return p;
    const auto mine = own.find({game, number});
    if (mine == own.end()) return std::nullopt;
    return mine->second;
}

}  // namespace online
