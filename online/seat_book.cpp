#include "online/seat_book.h"

#include <algorithm>
#include <tuple>
#include <utility>

namespace online {

namespace {

constexpr size_t kProbesKept = 16;
constexpr size_t kAnswersKept = 64;
constexpr size_t kAnswersPerSecond = 10;

bool endsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

std::vector<std::string> everyClaimAndPresence(const std::string& room) {
    return {roomTopic(room) + "/+/claim", roomTopic(room) + "/+/presence"};
}

SeatBook::SeatBook(const SeatSetup& setup, std::string room, std::string client)
    : setup_(setup), room_(std::move(room)), side_(setup.side), client_(std::move(client)) {
    view_.setOwnClient(client_);
}

std::optional<std::string> SeatBook::take(const std::string& topic, const std::optional<std::string>& text, bool empty,
                                          double now) {
    if (clientOfTopic(room_, topic) == client_) mend(topic, text, empty);
    // A kept message wiped: what every seat does at the end of its game, and what its owner mends
    // when it was not the owner's doing. Nothing to read, nothing to say.
    if (empty) return std::nullopt;
    if (!text) {
        ++turnedAway_;
        return "not sealed with this room's invite";
    }
    const Reading r = readMessage(room_, topic, *text);
    if (!r.ok) {
        ++turnedAway_;
        return r.why;
    }
    if (r.message.client != client_) {
        if (const Probe* p = std::get_if<Probe>(&r.message.body)) answer(*p, now);
        if (const Alive* a = std::get_if<Alive>(&r.message.body)) heardAlive(r.message.client, *a, now);
    }
    // What the seat knows of its friend, to tell news from a message it had (fetched again).
    const auto friendFacts = [this] {
        return std::make_tuple(view_.holder(otherSide()), view_.presence(otherSide()), view_.readyGame(otherSide()));
    };
    const auto before = friendFacts();
    if (r.message.client == client_) {  // back, whether the room takes it in or not
        claimBack_ = claimBack_ || std::holds_alternative<Claim>(r.message.body);
        const Said* s = std::get_if<Said>(&r.message.body);
        hereBack_ = hereBack_ || (s && s->presence == Presence::Here && s->connection == connection_);
    }
    if (std::optional<std::string> why = view_.take(r.message)) {
        ++turnedAway_;
        return why;
    }
    const bool friendSpoke = r.message.client != client_ && view_.holder(otherSide()) == r.message.client;
    if ((friendSpoke || r.message.client == client_) && std::holds_alternative<Said>(r.message.body))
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
        if (friendSpoke) silence_.heard(now);
    }
    return std::nullopt;
}

void SeatBook::mend(const std::string& topic, const std::optional<std::string>& text, bool empty) {
    // The seat's own topics: only its client id writes there, but a stranger who takes that id for
    // a moment (the broker closes the seat's connection) can wipe or replace what it kept.
    const auto it = current_.find(topic);
    if (it != current_.end()) {
        if (!text || *text != textOf(it->second)) outbox_.push_back({topic, it->second});
        return;
    }
    const bool live = endsWith(topic, "/sync") || endsWith(topic, "/probe") || endsWith(topic, "/alive");
    if (!empty && !live) outbox_.push_back({topic, std::nullopt});  // nothing of the seat's: wiped
}

void SeatBook::answer(const Probe& p, double now) {
    if (!claim_) return;  // from its claim on: a seat that loses the side says so (left) at once
    if (std::find(answeredProbes_.begin(), answeredProbes_.end(), p.nonce) != answeredProbes_.end()) return;
    while (!answerTimes_.empty() && now - answerTimes_.front() > 1) answerTimes_.pop_front();
    if (answerTimes_.size() >= kAnswersPerSecond) return;  // probes sent again by a stranger: a few answers a second
    answerTimes_.push_back(now);
    answeredProbes_.push_back(p.nonce);
    if (answeredProbes_.size() > kAnswersKept) answeredProbes_.pop_front();
    Alive a;
    a.nonce = p.nonce;
    if (const std::optional<std::string> other = view_.holder(otherSide())) {
        a.otherHolder = *other;
        a.otherLeft = view_.presence(otherSide()) == Presence::Left;
    }
    a.game = std::max(ready_, view_.readyGame(otherSide()));
    a.plies = a.game > 0 ? knownPlies(a.game) : 0;
    outbox_.push_back({topicOf(room_, client_, a), a});
}

void SeatBook::heardAlive(const std::string& from, const Alive& a, double now) {
    if (std::find(probes_.begin(), probes_.end(), a.nonce) == probes_.end()) return;  // not this seat's probe
    if (view_.holder(otherSide()) == from) silence_.answered(a.nonce, now);
    view_.admit(from);
    answered_.insert(from);
    if (!view_.claimOf(from)) namedFetches_.push_back(clientFilter(room_, from));
    const std::optional<Claim> c = view_.claimOf(from);
    if (!c || c->side == otherSide()) report_ = Report{from, a};
    if (!a.otherHolder.empty() && a.otherHolder != client_) {
        view_.admit(a.otherHolder);
        if (!view_.claimOf(a.otherHolder)) namedFetches_.push_back(clientFilter(room_, a.otherHolder));
    }
}

std::vector<Outgoing> SeatBook::outbox() { return std::exchange(outbox_, {}); }

Probe SeatBook::probe(const std::string& nonce) {
    if (silenceProbeAt_) silence_.probed(nonce, *std::exchange(silenceProbeAt_, std::nullopt));
    probes_.push_back(nonce);
    if (probes_.size() > kProbesKept) probes_.pop_front();
    return Probe{nonce};
}

std::vector<std::string> SeatBook::missingPlies() const {
    std::vector<std::string> topics;
    if (!report_ || report_->alive.game == 0 || report_->alive.otherHolder.empty()) return topics;
    const int game = report_->alive.game;
    for (int n = 1; n <= report_->alive.plies; ++n) {
        const bool mine = (n % 2 == 1 ? 1 : 2) == side_;
        const std::string& owner = mine ? report_->alive.otherHolder : report_->from;
        const std::map<std::pair<int, int>, Ply> plies = view_.pliesOf(owner);
        if (plies.count({game, n}) == 0) topics.push_back(topicOf(room_, owner, Ply{game, n}));
    }
    return topics;
}

bool SeatBook::probeSettled(std::vector<std::string>& topics) const {
    topics = namedFetches_;
    bool settled = true;
    // Every seat that says it is here answers for itself, named by another or not.
    for (const std::string& id : view_.claimantsHere())
        if (id != client_ && answered_.count(id) == 0) settled = false;
    for (const std::string& named : namedFetches_) {
        const std::string id = named.substr(0, named.size() - 2).substr(roomTopic(room_).size() + 1);
        if (!view_.claimOf(id)) settled = false;
    }
    if (report_ && !report_->alive.otherHolder.empty() && !report_->alive.otherLeft) {
        const std::vector<std::string> plies = missingPlies();
        if (!plies.empty()) settled = false;
        topics.insert(topics.end(), plies.begin(), plies.end());
    }
    return settled;
}

void SeatBook::beginClaim(const std::string& taken) {
    const std::string sideName = "side " + std::to_string(side_);
    std::optional<Claim> before;  // the claim of the seat this one takes the place of
    if (report_ && report_->alive.otherHolder == client_) throw SeatRefused(taken);
    const std::optional<std::string> holder = view_.holder(side_);
    // A holder that answered is there; one that says it is here may be (its answer late): the side
    // is not to be had either way.
    if (holder && (answered_.count(*holder) || view_.presence(side_) == Presence::Here)) throw SeatRefused(taken);
    if (report_ && !report_->alive.otherHolder.empty()) {
        // The friend is there and names the seat that held this side: this one takes its place in
        // the game, with every ply the friend knows, or does not start at all.
        const std::string& was = report_->alive.otherHolder;
        if (report_->alive.otherLeft)
            throw SeatRefused("online: the game of this invite is over: your friend saw the player of " + sideName +
                              " leave it; host a new game with a new invite");
        if (!view_.claimOf(was) || view_.holder(side_) != was)
            throw SeatRefused("online: the broker no longer holds the game so far of " + sideName +
                              "; host a new game with a new invite");
        if (!missingPlies().empty())
            throw SeatRefused("online: the broker no longer holds every move so far of game " +
                              std::to_string(report_->alive.game) + "; host a new game with a new invite");
        ownPlies_ = view_.pliesOf(was);
        ready_ = view_.readyGame(side_);
        before = view_.claimOf(was);
    }
    // One generation above every claim of the side seen, admitted or not: above an old holder the
    // friend may know and this seat could not hear of.
    int generation = view_.generation(side_);
    for (const std::string& id : view_.unadmittedClaims(side_, false))
        generation = std::max(generation, view_.claimOf(id)->generation);
    Claim c{side_, generation + 1, setup_.opening, setup_.draws};
    // The room's games go on as they began: a host that takes its own place again keeps them, a
    // joiner takes the host's.
    const std::optional<std::string> host = side_ == 2 ? view_.holder(1) : std::nullopt;
    if (!before && host) before = view_.claimOf(*host);
    if (before) {
        c.opening = before->opening;
        c.draws = before->draws;
    }
    claim_ = c;
}

void SeatBook::endClaim(const std::string& taken, double now) {
    if (view_.holder(side_) != client_) throw SeatRefused(taken);
    claimed_ = true;
    claimedAt_ = now;
}

bool SeatBook::sideLost() const { return claimed_ && view_.holder(side_) != client_; }

bool SeatBook::nobodyHosts(double now) const {
    return side_ == 2 && claimedAt_ && !view_.holder(1) && now - *claimedAt_ >= setup_.noHostSeconds;
}

int SeatBook::opening() const {
    const std::optional<std::string> host = view_.holder(1);
    const std::optional<Claim> c = host ? view_.claimOf(*host) : std::nullopt;
    return c ? c->opening : claim_ ? claim_->opening : setup_.opening;
}

bool SeatBook::draws() const {
    const std::optional<std::string> host = view_.holder(1);
    const std::optional<Claim> c = host ? view_.claimOf(*host) : std::nullopt;
    return c ? c->draws : claim_ ? claim_->draws : setup_.draws;
}

void SeatBook::remember(const Body& body) { current_[topicOf(room_, client_, body)] = body; }

std::vector<Body> SeatBook::seatMessages(int connection) {
    connection_ = connection;
    claimBack_ = hereBack_ = false;
    std::vector<Body> messages;
    if (claim_) messages.emplace_back(*claim_);
    for (const auto& [key, ply] : ownPlies_) messages.emplace_back(ply);
    if (ready_ > 0) messages.emplace_back(Ready{ready_});
    messages.emplace_back(Said{Presence::Here, connection});
    for (const Body& b : messages) remember(b);
    return messages;
}

std::vector<std::string> SeatBook::endAll() {
    std::vector<std::string> topics;
    for (const auto& [topic, body] : current_) topics.push_back(topic);
    current_.clear();
    return topics;
}

int SeatBook::gameToJoin(int lastGame) const { return std::max({lastGame + 1, view_.readyGame(otherSide()), ready_}); }

Ready SeatBook::ready(int game) {
    ready_ = game;
    awaitedPly_.reset();  // a new game: no ply of the last is awaited
    remember(Ready{game});
    return Ready{game};
}

bool SeatBook::friendReady(int game) {
    const bool ready = view_.readyGame(otherSide()) >= game;
    awaitedReady_ = ready ? 0 : game;
    return ready;
}

int SeatBook::knownPlies(int game) const {
    int n = 0;
    while (n < kLargestPly && view_.plyOrOwn(game, n + 1, ownPlies_)) ++n;
    return n;
}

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
    remember(p);
    return p;
}

rf::FriendState SeatBook::friendState(double now) const {
    const Presence p = view_.presence(otherSide());
    if (p == Presence::Left) return rf::FriendState::Left;
    if (p == Presence::Here) {
        // Said to be here, but silent: as if its will had come.
        const std::optional<double> silent = silence_.silentSince();
        if (!silent) return rf::FriendState::Here;
        return now - *silent > kComebackSeconds ? rf::FriendState::Left : rf::FriendState::Away;
    }
    if (friendAwaySince_ && now - *friendAwaySince_ > kComebackSeconds && view_.holder(otherSide()))
        return rf::FriendState::Left;
    return rf::FriendState::Away;
}

std::vector<std::string> SeatBook::echoesMissing() const {
    std::vector<std::string> topics;
    if (claim_ && !claimBack_) topics.push_back(topicOf(room_, client_, *claim_));
    if (!hereBack_) topics.push_back(topicOf(room_, client_, Said{}));
    return topics;
}

bool SeatBook::waitsForFriend() const {
    const Presence p = view_.presence(otherSide());
    return claimed_ && p != Presence::Left && (awaitedReady_ > 0 || awaitedPly_ || p != Presence::Here);
}

bool SeatBook::probeDue(double now) {
    if (!claimed_) return false;
    const bool claims = claimProbeDue(now);
    silenceProbeAt_.reset();
    if (!view_.holder(otherSide()) || view_.presence(otherSide()) != Presence::Here || !waitsForFriend()) {
        silence_.reset();
        return claims;
    }
    if (silence_.probeDue(now)) silenceProbeAt_ = now;
    return claims || silenceProbeAt_;
}

bool SeatBook::claimProbeDue(double now) {
    // Claims of the friend's side that could take it from the seat that holds it now.
    std::set<std::string> claims;
    for (const std::string& id : view_.unadmittedClaims(otherSide(), false))
        if (view_.claimOf(id)->generation >= view_.generation(otherSide())) claims.insert(id);
    if (claims.empty()) return false;
    if (claims != probedClaims_) {  // a new one: probed at once
        probedClaims_ = claims;
        probePause_ = 1;
    } else if (now < probeAt_) {
        return false;
    } else {
        probePause_ = std::min(2 * probePause_, kProbeLongest);
    }
    probeAt_ = now + probePause_;
    return true;
}

std::vector<std::string> SeatBook::fetchAgain(double now) {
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
    std::vector<std::string> filters = echoesMissing();
    const std::optional<std::string> friendId = view_.holder(otherSide());
    if (friendId && awaitedReady_ > 0) filters.push_back(topicOf(room_, *friendId, Ready{awaitedReady_}));
    if (friendId && awaitedPly_)
        filters.push_back(topicOf(room_, *friendId, Ply{awaitedPly_->first, awaitedPly_->second}));
    // The presence last: the broker queues the retained messages of a subscription in its order, so
    // one that has room for the presence had room for the others.
    if (!friendId || view_.presence(otherSide()) != Presence::Here) {
        // Its claim may be the message lost, or a new seat may have taken its side.
        const std::vector<std::string> room = everyClaimAndPresence(room_);
        filters.insert(filters.end(), room.begin(), room.end());
    } else {
        filters.push_back(topicOf(room_, *friendId, Said{}));
    }
    return filters;
}

}  // namespace online
