#include "online/page_link.h"

#include <algorithm>
#include <iostream>

#include "online/server_url.h"

namespace online {

PageLink::PageLink(const SeatSetup& setup, MessagePort port) : setup_(setup), port_(std::move(port)) {
    if (!parseServerUrl(setup_.server).webSocket())
        throw BadSeatRequest("online: " + setup_.server +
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
    book_.emplace(setup_.side, client_);
    // Every message the broker keeps for the room has come once this seat's sync comes back, but
    // those it dropped: the claims and presences, which decide the sides, are fetched once more.
    sync("while reading the room");
    fetch(everyClaimAndPresence(setup_.code));
    sync("while reading the room");
    book_->beginClaim(sideTakenMessage(setup_));
    publishAll();
    sync("after the seat was claimed", [this] { return book_->echoesMissing(setup_.code); });
    book_->endClaim(sideTakenMessage(setup_));
}

PageLink::~PageLink() {
    if (book_ && book_->claimed() && port_.state() > 0) publish(Presence::Left);
}

void PageLink::publishAll() {
    connects_ = port_.state();
    for (const Body& b : book_->seatMessages()) publish(b);
}

void PageLink::publish(const Body& body) {
    port_.publish(topicOf(setup_.code, client_, body), textOf(body), !std::holds_alternative<Sync>(body));
}

void PageLink::fetch(const std::vector<std::string>& filters) {
    if (!filters.empty() && port_.state() > 0 && port_.fetchAgain) port_.fetchAgain(filters);
}

void PageLink::sync(const std::string& what, const std::function<std::vector<std::string>()>& missing) {
    // A sync the broker dropped never comes: another, with a new nonce, after a while; any of them
    // coming back will do. One that comes back before what the seat awaits has: that again, and
    // another sync.
    std::vector<std::string> nonces;
    const auto back = [&] {
        return std::any_of(nonces.begin(), nonces.end(), [&](const std::string& n) { return book_->synced(n); });
    };
    double waited = 0;
    while (waited < setup_.connectSeconds) {
        // Part of the (random) client id and a count make the nonce this run's own (at most 16 characters).
        nonces.push_back(client_.substr(11) + std::to_string(++syncs_));
        publish(Sync{nonces.back()});
        const double again = std::min(waited + kSyncAgainSeconds, setup_.connectSeconds);
        for (readArrived(); !back() && waited < again; readArrived()) waited += port_.wait(again - waited);
        if (!back()) continue;
        const std::vector<std::string> awaited = missing ? missing() : std::vector<std::string>{};
        if (awaited.empty()) return;
        fetch(awaited);
        nonces.clear();
    }
    throw SeatRefused("online: the broker at " + setup_.server + " did not answer " + what);
}

void PageLink::readArrived() {
    // Connected again: a broker that restarted has the seat's messages back.
    if (book_->claimed() && port_.state() > connects_) publishAll();
    while (const std::optional<Arrived> a = port_.next())
        if (const std::optional<std::string> why = book_->take(setup_.code, a->topic, a->payload, port_.wallNow()))
            ignored_.note(a->topic, *why, port_.wallNow());
    fetch(book_->fetchAgain(setup_.code, port_.wallNow()));
}

int PageLink::gameToJoin(int lastGame) {
    readArrived();
    return book_->gameToJoin(lastGame);
}

void PageLink::sendReady(int game) { publish(book_->ready(game)); }

bool PageLink::friendReady(int game) {
    readArrived();
    return book_->friendReady(game);
}

int PageLink::knownPlies(int game) {
    readArrived();
    return book_->knownPlies(game);
}

std::optional<rf::LinkedMove> PageLink::move(int game, int ply) {
    readArrived();
    return book_->move(game, ply);
}

void PageLink::sendMove(int game, int ply, const rf::LinkedMove& m) { publish(book_->ownMove(game, ply, m)); }

rf::FriendState PageLink::friendState() {
    readArrived();
    return book_->friendState(port_.wallNow());
}

std::optional<std::string> PageLink::failure() {
    readArrived();
    if (port_.state() < 0) return "online: the connection to the broker at " + setup_.server + " is lost";
    if (book_->sideLost())
        return "online: another seat took side " + std::to_string(setup_.side) + " of room " + setup_.code;
    return std::nullopt;
}

double PageLink::waitForNews(double seconds) {
    const double waited = port_.wait(seconds);
    readArrived();
    return waited;
}

}  // namespace online
