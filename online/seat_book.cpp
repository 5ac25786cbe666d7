#include "online/seat_book.h"

#include <algorithm>

#include "online/seat_setup.h"

namespace online {

SeatBook::SeatBook(int side, std::string client) : side_(side), client_(std::move(client)) {
    view_.setOwnClient(client_);
}

std::optional<std::string> SeatBook::take(const std::string& code, const std::string& topic, const std::string& payload,
                                          double now) {
    const Reading r = readMessage(code, topic, payload);
    if (!r.ok) return r.why;
    if (std::optional<std::string> why = view_.take(r.message)) return why;
    if (r.message.client != client_ && view_.holder(otherSide()) == r.message.client) {
        if (view_.presence(otherSide()) == Presence::Here)
            friendAwaySince_.reset();
        else if (!friendAwaySince_)
            friendAwaySince_ = now;
    }
    return std::nullopt;
}

void SeatBook::beginClaim(const std::string& taken) {
    const std::optional<std::string> holder = view_.holder(side_);
    if (holder && view_.presence(side_) == Presence::Here) throw SeatRefused(taken);
    claim_ = Claim{side_, view_.generation(side_) + 1};
    if (holder && view_.presence(side_) == Presence::Away) {
        // The side's seat went away: this one takes its place in the game, with its moves.
        ownPlies_ = view_.pliesOf(*holder);
        ready_ = view_.readyGame(side_);
    }
}

void SeatBook::endClaim(const std::string& taken) {
    if (view_.holder(side_) != client_) throw SeatRefused(taken);
    claimed_ = true;
}

bool SeatBook::sideLost() const { return claimed_ && view_.holder(side_) != client_; }

std::vector<Body> SeatBook::seatMessages() const {
    std::vector<Body> messages;
    if (claim_) messages.emplace_back(*claim_);
    for (const auto& [key, ply] : ownPlies_) messages.emplace_back(ply);
    if (ready_ > 0) messages.emplace_back(Ready{ready_});
    messages.emplace_back(Presence::Here);
    return messages;
}

int SeatBook::gameToJoin(int lastGame) const { return std::max({lastGame + 1, view_.readyGame(otherSide()), ready_}); }

Ready SeatBook::ready(int game) {
    ready_ = game;
    return Ready{game};
}

bool SeatBook::friendReady(int game) const { return view_.readyGame(otherSide()) >= game; }

int SeatBook::knownPlies(int game) const { return view_.knownPlies(game); }

std::optional<rf::LinkedMove> SeatBook::move(int game, int ply) const {
    const std::optional<Ply> p = view_.plyOrOwn(game, ply, ownPlies_);
    if (!p) return std::nullopt;
    return rf::LinkedMove{{p->fromRow, p->fromCol}, {p->toRow, p->toCol}, p->promotion};
}

Ply SeatBook::ownMove(int game, int ply, const rf::LinkedMove& m) {
    const Ply p{game, ply, m.from.row, m.from.col, m.to.row, m.to.col, m.promotion};
    ownPlies_[{game, ply}] = p;
    return p;
}

rf::FriendState SeatBook::friendState(double now) const {
    const Presence p = view_.presence(otherSide());
    if (p == Presence::Left) return rf::FriendState::Left;
    if (p == Presence::Here) return rf::FriendState::Here;
    if (friendAwaySince_ && now - *friendAwaySince_ > kComebackSeconds && view_.holder(otherSide()))
        return rf::FriendState::Left;
    return rf::FriendState::Away;
}

}  // namespace online
