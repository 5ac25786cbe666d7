#include "online/seat_book.h"

#include <algorithm>
#include <tuple>

#include "online/seat_setup.h"

namespace online {

std::vector<std::string> everyClaimAndPresence(const std::string& code) {
    return {roomTopic(code) + "/+/claim", roomTopic(code) + "/+/presence"};
}

SeatBook::SeatBook(int side, std::string client) : side_(side), client_(std::move(client)) {
    view_.setOwnClient(client_);
}

std::optional<std::string> SeatBook::take(const std::string& code, const std::string& topic, const std::string& payload,
                                          double now) {
    const Reading r = readMessage(code, topic, payload);
    if (!r.ok) return r.why;
    // What the seat knows of its friend, to tell news from a message it had (fetched again).
    const auto friendFacts = [this] {
        return std::make_tuple(view_.holder(otherSide()), view_.presence(otherSide()), view_.readyGame(otherSide()));
    };
    const auto before = friendFacts();
    if (r.message.client == client_) {  // back, whether the room takes it in or not
        claimBack_ = claimBack_ || std::holds_alternative<Claim>(r.message.body);
        const Presence* p = std::get_if<Presence>(&r.message.body);
        hereBack_ = hereBack_ || (p && *p == Presence::Here);
    }
    if (std::optional<std::string> why = view_.take(r.message)) return why;
    const bool friendSpoke = r.message.client != client_ && view_.holder(otherSide()) == r.message.client;
    if ((friendSpoke || r.message.client == client_) && std::holds_alternative<Presence>(r.message.body))
        presenceFetched_ = true;
    if (friendSpoke) {
        if (view_.presence(otherSide()) == Presence::Here)
            friendAwaySince_.reset();
        else if (!friendAwaySince_)
            friendAwaySince_ = now;
    }
    // A ply taken in is new (one known is turned away).
    if (friendFacts() != before || (friendSpoke && std::holds_alternative<Ply>(r.message.body))) {
        quietSince_ = now;
        fetchPause_ = kFetchAgainSeconds;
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

std::vector<Body> SeatBook::seatMessages() {
    claimBack_ = hereBack_ = false;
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
    awaitedPly_.reset();  // a new game: no ply of the last is awaited
    return Ready{game};
}

bool SeatBook::friendReady(int game) {
    const bool ready = view_.readyGame(otherSide()) >= game;
    awaitedReady_ = ready ? 0 : game;
    return ready;
}

int SeatBook::knownPlies(int game) const { return view_.knownPlies(game); }

std::optional<rf::LinkedMove> SeatBook::move(int game, int ply) {
    const std::optional<Ply> p = view_.plyOrOwn(game, ply, ownPlies_);
    if (!p) {
        if ((ply % 2 == 1 ? 1 : 2) == otherSide()) awaitedPly_ = {game, ply};
        return std::nullopt;
    }
    if (awaitedPly_ == std::make_pair(game, ply)) awaitedPly_.reset();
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

std::vector<std::string> SeatBook::echoesMissing(const std::string& code) const {
    std::vector<std::string> topics;
    if (claim_ && !claimBack_) topics.push_back(topicOf(code, client_, *claim_));
    if (!hereBack_) topics.push_back(topicOf(code, client_, Presence::Here));
    return topics;
}

bool SeatBook::waitsForFriend() const {
    const Presence p = view_.presence(otherSide());
    return claimed_ && p != Presence::Left && (awaitedReady_ > 0 || awaitedPly_ || p != Presence::Here);
}

std::vector<std::string> SeatBook::fetchAgain(const std::string& code, double now) {
    if (!waitsForFriend()) {
        quietSince_.reset();
        fetchPause_ = kFetchAgainSeconds;
        presenceFetched_ = false;
        return {};
    }
    if (!quietSince_) quietSince_ = now;
    if (now - *quietSince_ < fetchPause_) return {};
    quietSince_ = now;
    // The last fetch answered (its presence came) and nothing new: the friend thinks, the pause
    // doubles. One the broker dropped is made again as soon.
    fetchPause_ = presenceFetched_ ? std::min(2 * fetchPause_, kFetchAgainLongest) : kFetchAgainSeconds;
    presenceFetched_ = false;
    std::vector<std::string> filters = echoesMissing(code);
    const std::optional<std::string> friendId = view_.holder(otherSide());
    if (friendId && awaitedReady_ > 0) filters.push_back(topicOf(code, *friendId, Ready{awaitedReady_}));
    if (friendId && awaitedPly_)
        filters.push_back(topicOf(code, *friendId, Ply{awaitedPly_->first, awaitedPly_->second}));
    // The presence last: the broker queues the retained messages of a subscription in its order, so
    // one that has room for the presence had room for the others.
    if (!friendId || view_.presence(otherSide()) != Presence::Here) {
        // Its claim may be the message lost, or a new seat may have taken its side.
        const std::vector<std::string> room = everyClaimAndPresence(code);
        filters.insert(filters.end(), room.begin(), room.end());
    } else {
        filters.push_back(topicOf(code, *friendId, Presence::Here));
    }
    return filters;
}

}  // namespace online
