#include "online/page_link.h"

#include <algorithm>
#include <iostream>

#include "online/server_url.h"

namespace online {

PageLink::PageLink(const SeatSetup& setup, MessagePort port) : setup_(setup), port_(std::move(port)) {
    if (!parseServerUrl(setup_.server).webSocket())
        throw SeatRefused("online: " + setup_.server +
                          ": the browser page talks MQTT over WebSockets (ws:// or wss://)");
    client_ = port_.clientId();
    if (!isClientId(client_)) throw SeatRefused("online: the page's connection has no client id of the game");
    port_.connect(setup_.server, topicOf(setup_.code, client_, Presence::Away), textOf(Presence::Away),
                  roomTopic(setup_.code) + "/#");
    double waited = 0;
    while (port_.state() == 0 && waited < setup_.connectSeconds) waited += port_.wait(setup_.connectSeconds - waited);
    if (port_.state() <= 0)
        throw SeatRefused("online: no answer from the broker at " + setup_.server + " within " +
                          std::to_string(static_cast<int>(setup_.connectSeconds)) + " s");
    view_.setOwnClient(client_);
    // Every message the broker keeps for the room has come once this seat's sync comes back.
    sync("while reading the room");
    const int side = setup_.side;
    const std::optional<std::string> holder = view_.holder(side);
    if (holder && view_.presence(side) == Presence::Here) throw SeatRefused(sideTakenMessage(setup_));
    claim_ = Claim{side, view_.generation(side) + 1};
    if (holder && view_.presence(side) == Presence::Away) {
        // The side's seat went away: this one takes its place in the game, with its moves.
        ownPlies_ = view_.pliesOf(*holder);
        ready_ = view_.readyGame(side);
    }
    publishAll();
    sync("after the seat was claimed");
    if (view_.holder(side) != client_) throw SeatRefused(sideTakenMessage(setup_));
    claimed_ = true;
}

PageLink::~PageLink() {
    if (claimed_ && port_.state() > 0) publish(Presence::Left);
}

void PageLink::publishAll() {
    connects_ = port_.state();
    if (claim_) publish(*claim_);
    for (const auto& [key, ply] : ownPlies_) publish(ply);
    if (ready_ > 0) publish(Ready{ready_});
    publish(Presence::Here);
}

void PageLink::publish(const Body& body) {
    port_.publish(topicOf(setup_.code, client_, body), textOf(body), !std::holds_alternative<Sync>(body));
}

void PageLink::sync(const std::string& what) {
    // Part of the (random) client id and a count make the nonce this run's own (at most 16 characters).
    const std::string nonce = client_.substr(11) + std::to_string(++syncs_);
    publish(Sync{nonce});
    double waited = 0;
    for (readArrived(); !view_.synced(nonce) && waited < setup_.connectSeconds; readArrived())
        waited += port_.wait(setup_.connectSeconds - waited);
    if (!view_.synced(nonce)) throw SeatRefused("online: the broker at " + setup_.server + " did not answer " + what);
}

void PageLink::readArrived() {
    // Connected again: a broker that restarted has the seat's messages back.
    if (claimed_ && port_.state() > connects_) publishAll();
    while (const std::optional<Arrived> a = port_.next()) {
        const Reading r = readMessage(setup_.code, a->topic, a->payload);
        const std::optional<std::string> why = r.ok ? view_.take(r.message) : r.why;
        if (why) {
            std::cerr << "rumblefort: online: ignored a message on " << quoted(a->topic) << ": " << *why << std::endl;
            continue;
        }
        if (r.message.client != client_ && view_.holder(otherSide()) == r.message.client) {
            if (view_.presence(otherSide()) == Presence::Here)
                friendAwaySince_.reset();
            else if (!friendAwaySince_)
                friendAwaySince_ = port_.wallNow();
        }
    }
}

int PageLink::gameToJoin(int lastGame) {
    readArrived();
    return std::max({lastGame + 1, view_.readyGame(otherSide()), ready_});
}

void PageLink::sendReady(int game) {
    ready_ = game;
    publish(Ready{game});
}

bool PageLink::friendReady(int game) {
    readArrived();
    return view_.readyGame(otherSide()) >= game;
}

int PageLink::knownPlies(int game) {
    readArrived();
    return view_.knownPlies(game);
}

std::optional<rf::LinkedMove> PageLink::move(int game, int ply) {
    readArrived();
    const std::optional<Ply> p = view_.plyOrOwn(game, ply, ownPlies_);
    if (!p) return std::nullopt;
    return rf::LinkedMove{{p->fromRow, p->fromCol}, {p->toRow, p->toCol}, p->promotion};
}

void PageLink::sendMove(int game, int ply, const rf::LinkedMove& m) {
    const Ply p{game, ply, m.from.row, m.from.col, m.to.row, m.to.col, m.promotion};
    ownPlies_[{game, ply}] = p;
    publish(p);
}

rf::FriendState PageLink::friendState() {
    readArrived();
    const Presence p = view_.presence(otherSide());
    if (p == Presence::Left) return rf::FriendState::Left;
    if (p == Presence::Here) return rf::FriendState::Here;
    if (friendAwaySince_ && port_.wallNow() - *friendAwaySince_ > kComebackSeconds && view_.holder(otherSide()))
        return rf::FriendState::Left;
    return rf::FriendState::Away;
}

std::optional<std::string> PageLink::failure() {
    readArrived();
    if (port_.state() < 0) return "online: the connection to the broker at " + setup_.server + " is lost";
    if (claimed_ && view_.holder(setup_.side) != client_)
        return "online: another seat took side " + std::to_string(setup_.side) + " of room " + setup_.code;
    return std::nullopt;
}

double PageLink::waitForNews(double seconds) {
    const double waited = port_.wait(seconds);
    readArrived();
    return waited;
}

}  // namespace online
