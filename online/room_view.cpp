/*
 * Keeps one record per client and works out the holder of a side afresh at each question, so
 * admitting a client can change the answers without a new message. Messages enter through take,
 * and one refused with a reason changes no record. The holder then decides whose presence,
 * readiness and plies count. The seat's own id has to be set before its syncs come back, or they
 * are not noted.
 */
#include "online/room_view.h"

#include <tuple>

namespace online {

namespace {

// Orders the words of one connection. As take compares the connection number first, (3, Here)
// replaces (2, Left), but (2, Here) does not replace (2, Away).
int rank(Presence p) { return p == Presence::Here ? 0 : p == Presence::Away ? 1 : 2; }

}  // namespace

void RoomView::setOwnClient(std::string id) {
    ownClient_ = std::move(id);
    admit(ownClient_);
}

void RoomView::admit(const std::string& client) {
    // A client not heard of yet gets its record here, so it can be admitted before its claim
    // arrives. When no record can be made, nothing happens.
    if (Client* c = entry(client)) c->admitted = true;
}

bool RoomView::admitted(const std::string& client) const {
    const auto it = clients_.find(client);
    return it != clients_.end() && it->second.admitted;
}

RoomView::Client* RoomView::entry(const std::string& client) {
    if (const auto it = clients_.find(client); it != clients_.end()) return &it->second;
    if (clients_.size() >= kLargestClientCount) {
        // Full: the client not admitted that came first gives way (old messages played again
        // cannot crowd out a seat that comes now).
        auto oldest = clients_.end();
        for (auto it = clients_.begin(); it != clients_.end(); ++it)
            if (!it->second.admitted && (oldest == clients_.end() || it->second.since < oldest->second.since))
                oldest = it;
        // Null means that all 32 records belong to admitted clients, which never give way; callers
        // have to test for it.
        if (oldest == clients_.end()) return nullptr;
        clients_.erase(oldest);
    }
    Client& c = clients_[client];
    // Set only when the record is made, so a client does not become younger by sending more. One
    // that gave way and speaks again starts empty, without its claim and plies.
    c.since = ++taken_;
    return &c;
}

std::optional<std::string> RoomView::holder(int side) const {
    const std::string* best = nullptr;
    std::tuple<int, bool> bestRank{-1, false};
    for (const auto& [id, c] : clients_) {
        if (!c.admitted || !c.claim || c.claim->side != side) continue;
        // Generation is compared first: generation 3 away beats generation 2 here.
        const std::tuple<int, bool> r{c.claim->generation, c.said && c.said->presence == Presence::Here};
        if (!best || r > bestRank) {  // the map's order: between equals the lowest id stays
            best = &id;
            bestRank = r;
        }
    }
    if (!best) return std::nullopt;
    return *best;
}

const RoomView::Client* RoomView::holderOf(int side) const {
    const std::optional<std::string> id = holder(side);
    // The id came from a key of the map, so at() finds it. A holder has a claim, which is why
    // generation() reads it unchecked.
    return id ? &clients_.at(*id) : nullptr;
}

int RoomView::generation(int side) const {
    const Client* h = holderOf(side);
    return h ? h->claim->generation : -1;
}

Presence RoomView::presence(int side) const {
    const Client* h = holderOf(side);
    return h && h->said ? h->said->presence : Presence::Away;
}

int RoomView::readyGame(int side) const {
    const Client* h = holderOf(side);
    return h ? h->ready : 0;
}

std::optional<Claim> RoomView::claimOf(const std::string& client) const {
    const auto it = clients_.find(client);
    return it == clients_.end() ? std::nullopt : it->second.claim;
}

std::optional<Presence> RoomView::presenceOf(const std::string& client) const {
    const auto it = clients_.find(client);
    if (it == clients_.end() || !it->second.said) return std::nullopt;
    return it->second.said->presence;
}

std::set<std::string> RoomView::claimantsHere() const {
    std::set<std::string> out;
    for (const auto& [id, c] : clients_)
        if (c.claim && c.said && c.said->presence == Presence::Here) out.insert(id);
    return out;
}

std::set<std::string> RoomView::unadmittedClaims(int side, bool hereOnly) const {
    std::set<std::string> out;
    for (const auto& [id, c] : clients_)
        if (!c.admitted && c.claim && c.claim->side == side &&
            (!hereOnly || (c.said && c.said->presence == Presence::Here)))
            out.insert(id);
    return out;
}

std::optional<Ply> RoomView::ply(int game, int number) const {
    // Odd plies are side 1's, even ones side 2's. Only the present holder's record is searched, so
    // after a side changes hands the new holder must have sent the earlier plies itself.
    const Client* h = holderOf(number % 2 == 1 ? 1 : 2);
    if (!h) return std::nullopt;
    const auto it = h->plies.find({game, number});
    if (it == h->plies.end()) return std::nullopt;
    return it->second;
}

int RoomView::knownPlies(int game) const {
    // Counting stops at the first gap: with plies 1, 2 and 4 known the result is 2.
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
    // SeatBook acts on these two before it calls take; they leave nothing to record here.
    if (std::holds_alternative<Probe>(m.body) || std::holds_alternative<Alive>(m.body)) return std::nullopt;
    if (const Said* s = std::get_if<Said>(&m.body)) {
        Client* c = entry(m.client);
        if (!c) return "one client too many in the room";
        // An equal pair passes, so a retained presence fetched again is not refused.
        if (c->said && std::make_pair(s->connection, rank(s->presence)) <
                           std::make_pair(c->said->connection, rank(c->said->presence)))
            return "a presence older than the last (sent again by someone)";
        c->said = *s;
        return std::nullopt;
    }
    if (const Claim* claim = std::get_if<Claim>(&m.body)) {
        Client* c = entry(m.client);
        if (!c) return "one claim too many in the room";
        if (c->claim) {
            const Claim& had = *c->claim;
            // Opening and draws are not compared here: the values of the first claim stay.
            if (had.side == claim->side && had.generation == claim->generation) return std::nullopt;
            return "a second claim of one client";
        }
        c->claim = *claim;
        return std::nullopt;
    }
    // A lookup without entry(): a ready or a ply makes no record and pushes no client out, so the
    // sender's claim has to arrive first.
    const auto found = clients_.find(m.client);
    if (found == clients_.end() || !found->second.claim) return "a message from a client that holds no side";
    Client& c = found->second;
    if (const Ready* r = std::get_if<Ready>(&m.body)) {
        if (r->game < c.ready) return "ready for game " + std::to_string(r->game) + " after a later one";
        c.ready = r->game;
        return std::nullopt;
    }
    // The other kinds of Body have returned by now. A kind added to the variant needs its own
    // branch above, or std::get throws here.
    const Ply& p = std::get<Ply>(m.body);
    if ((p.ply % 2 == 1 ? 1 : 2) != c.claim->side)
        return "ply " + std::to_string(p.ply) + " from the player of the other side";
    const auto key = std::make_pair(p.game, p.ply);
    const auto known = c.plies.find(key);
    // A known ply is never overwritten. Even an identical one gets a reason, and SeatBook relies
    // on that to treat a ply taken in as news.
    if (known != c.plies.end())
        return known->second == p ? "ply " + std::to_string(p.ply) + " again"
                                  : "ply " + std::to_string(p.ply) + " changed after it was sent";
    if (c.plies.size() >= kLargestPlyCount) return "more plies than games have";
    c.plies.emplace(key, p);
    return std::nullopt;
}

std::optional<Ply> RoomView::plyOrOwn(int game, int number, const std::map<std::pair<int, int>, Ply>& own) const {
    if (std::optional<Ply> p = ply(game, number)) return p;
    const auto mine = own.find({game, number});
    if (mine == own.end()) return std::nullopt;
    return mine->second;
}

}  // namespace online
