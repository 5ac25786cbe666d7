#include "online/page_link.h"

#include <algorithm>
#include <iostream>

#include "online/server_list.h"

namespace online {

PageLink::PageLink(const SeatSetup& setup, MessagePort port) : setup_(setup), port_(std::move(port)) {
    const std::vector<ServerUrl> servers = parseServerList(setup_.server);
    if (!std::all_of(servers.begin(), servers.end(), [](const ServerUrl& u) { return u.webSocket(); }))
        throw BadSeatRequest("online: " + shownServerList(setup_.server) +
                             ": the browser page talks MQTT over WebSockets (ws:// or wss://)");
    client_ = port_.clientId();
    if (!isClientId(client_)) throw SeatRefused("online: the page's connection has no client id of the game");
    port_.openRoom(setup_.code);
    double waited = 0;
    while (port_.room().empty() && waited < setup_.connectSeconds) waited += port_.wait(0.05);
    room_ = port_.room();
    if (room_.empty()) throw SeatRefused("online: the page could not derive the room from the invite");
    book_.emplace(setup_, room_, client_);
    port_.connect(setup_.server, brokerUserName(room_), topicOf(room_, client_, Said{Presence::Away, 1}),
                  std::string(kVersionWord) + " away ", roomFilter(room_));
    // The page tries the brokers of a list one after another: each has its time.
    const double bound = setup_.connectSeconds * static_cast<double>(servers.size());
    while (port_.state() == 0 && waited < bound) waited += port_.wait(bound - waited);
    if (port_.state() <= 0)
        throw SeatRefused("online: no answer from the broker" + std::string(servers.size() > 1 ? "s" : "") + " at " +
                          shownServerList(setup_.server) + " within " + std::to_string(static_cast<int>(bound)) + " s");
    // Every message the broker keeps for the room has come once this seat's sync comes back, but
    // those it dropped: the claims and presences are fetched once more, and the seats there probed.
    sync("while reading the room");
    fetch(everyClaimAndPresence(room_));
    probeRoom();
    book_->beginClaim(sideTakenMessage(setup_));
    publishAll();
    sync("after the seat was claimed", [this] { return book_->echoesMissing(); });
    book_->endClaim(sideTakenMessage(setup_), port_.wallNow());
}

PageLink::~PageLink() {
    if (!book_ || !book_->claimed() || port_.state() <= 0) return;
    publish(Said{Presence::Left, port_.state()});
    // The broker holds nothing of a game that is over.
    for (const std::string& topic : book_->endAll()) port_.publish(topic, "", true);
}

void PageLink::publishAll() {
    connects_ = port_.state();
    for (const Body& b : book_->seatMessages(connects_)) publish(b);
}

void PageLink::publish(const Body& body) {
    port_.publish(topicOf(room_, client_, body), textOf(body), isRetained(body));
}

void PageLink::sendOutbox() {
    for (const Outgoing& o : book_->outbox()) {
        if (o.body)
            publish(*o.body);
        else
            port_.publish(o.topic, "", true);
    }
}

void PageLink::fetch(const std::vector<std::string>& filters) {
    if (filters.empty() || port_.state() <= 0 || !port_.fetchAgain) return;
    for (size_t from = 0; from < filters.size(); from += 8)
        port_.fetchAgain(std::vector<std::string>(
            filters.begin() + static_cast<std::ptrdiff_t>(from),
            filters.begin() + static_cast<std::ptrdiff_t>(std::min(filters.size(), from + 8))));
}

std::string PageLink::nonce() {
    // Part of the (random) client id and a count make the nonce this run's own (at most 16 characters).
    return client_.substr(11) + std::to_string(++syncs_);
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
        nonces.push_back(nonce());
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

void PageLink::probeRoom() {
    // The seats there now answer; an old message sent again by a stranger cannot. Once the sync
    // after the probe is back, an answer is as far again at most.
    const double start = port_.wallNow();
    publish(book_->probe(nonce()));
    sync("while reading the room");
    const double trip = port_.wallNow() - start;
    double probed = port_.wallNow();
    for (;;) {
        std::vector<std::string> topics;
        const bool settled = book_->probeSettled(topics);
        const double elapsed = port_.wallNow() - start;
        if (settled && elapsed >= 2 * trip + 0.02 && (!book_->crowded() || elapsed >= kProbeWaitSeconds)) return;
        if (elapsed >= (settled ? 1 : 2) * kProbeWaitSeconds) return;
        fetch(topics);
        if (port_.wallNow() - probed >= kSyncAgainSeconds) {
            publish(book_->probe(nonce()));
            probed = port_.wallNow();
        }
        port_.wait(settled ? 0.02 : 0.1);
        readArrived();
    }
}

void PageLink::readArrived() {
    // Connected again: a broker that restarted has the seat's messages back.
    if (book_->claimed() && port_.state() > connects_) publishAll();
    while (const std::optional<Arrived> a = port_.next()) {
        const double now = port_.wallNow();
        std::optional<std::string> why = book_->take(a->topic, a->text, a->empty, now);
        if (why && a->text && a->text->size() > kLargestText)
            why = std::to_string(a->text->size()) + " bytes, more than a message";
        if (why) ignored_.note(a->topic, *why, now);
    }
    sendOutbox();
    const double now = port_.wallNow();
    if (book_->probeDue(now)) publish(book_->probe(nonce()));
    fetch(book_->fetchAgain(now));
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
        return "online: another seat took side " + std::to_string(setup_.side) + " of room " + roomCode();
    if (book_->nobodyHosts(port_.wallNow())) return noHostMessage(setup_);
    return std::nullopt;
}

double PageLink::waitForNews(double seconds) {
    const double waited = port_.wait(seconds);
    readArrived();
    return waited;
}

}  // namespace online
