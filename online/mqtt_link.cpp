#include "online/mqtt_link.h"

#include <mosquitto.h>
#include <sys/random.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <vector>

#include "online/server_list.h"

namespace online {

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

// Takes at most 32 digits, as the buffer holds 16 bytes. An odd count is rounded up and cut: 5
// digits draw 3 bytes, make 6 digits and keep the first 5.
std::string randomHex(int digits) {
    unsigned char bytes[16] = {};
    const size_t n = static_cast<size_t>(digits + 1) / 2;
    if (getrandom(bytes, n, 0) != static_cast<ssize_t>(n))
        throw SeatRefused("online: no random numbers for a client id");
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < n; ++i) {
        out += hex[bytes[i] >> 4];
        out += hex[bytes[i] & 15];
    }
    return out.substr(0, static_cast<size_t>(digits));
}

// Seconds on the steady clock, so setting the system's time does not disturb the intervals. Only
// the difference of two values has a meaning.
double wallNow() { return std::chrono::duration<double>(Clock::now().time_since_epoch()).count(); }

}  // namespace

MqttLink::MqttLink(const SeatSetup& setup) : setup_(setup) {
    std::vector<ServerUrl> servers = parseServerList(setup.server);
    if (std::any_of(servers.begin(), servers.end(), [](const ServerUrl& u) { return u.webSocket(); }))
        throw BadSeatRequest("online: " + shownServerList(setup.server) +
                             ": the program talks MQTT over TCP (mqtt:// or mqtts://); ws:// and wss:// are for the "
                             "browser page");
    try {
        secret_ = roomSecretOf(setup_.code);
    } catch (const std::runtime_error& e) {
        throw SeatRefused(std::string("online: ") + e.what());
    }
    client_ = "rf-" + randomHex(16);
    book_.emplace(setup_, secret_.room, client_);
    mosquitto_lib_init();
    mosq_ = mosquitto_new(client_.c_str(), true, this);
    if (!mosq_) throw SeatRefused("online: cannot make an MQTT client");
    mosquitto_int_option(mosq_, MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V311);
    mosquitto_int_option(mosq_, MOSQ_OPT_TCP_NODELAY, 1);
    // The shipped broker lets a user read and write only the room of its name; a node of a list
    // without a user of its own gets the same (the loop sets each node's before it connects).
    for (ServerUrl& u : servers)
        if (u.user.empty()) u.user = brokerUserName(secret_.room);
    setWill(1);
    if (servers.front().tls()) {
        // A test's (or a private broker's) own authority by OpenSSL's usual variable, else the system's.
        const char* authority = std::getenv("SSL_CERT_FILE");
        if (mosquitto_tls_set(mosq_, authority && *authority ? authority : nullptr, "/etc/ssl/certs", nullptr, nullptr,
                              nullptr) != MOSQ_ERR_SUCCESS)
            throw SeatRefused("online: " + shownServerList(setup.server) + ": cannot set up TLS");
    }
    mosquitto_connect_callback_set(mosq_, &MqttLink::onConnect);
    mosquitto_disconnect_callback_set(mosq_, &MqttLink::onDisconnect);
    mosquitto_message_callback_set(mosq_, &MqttLink::onMessage);
    mosquitto_publish_callback_set(mosq_, &MqttLink::onPublish);
    mosquitto_unsubscribe_callback_set(mosq_, &MqttLink::onUnsubscribe);
    loop_.emplace(mosq_, ServerRotation(servers), 20, setup_.connectSeconds);
    const auto cleanUp = [this] {
        loop_->stop();
        mosquitto_destroy(mosq_);
        mosq_ = nullptr;
        mosquitto_lib_cleanup();
    };
    try {
        loop_->start();
        std::unique_lock lock(mutex_);
        // Every broker of the list has its try, and the start its time, before the seat gives up.
        const Clock::time_point start = Clock::now();
        while (!connected_ && !(loop_->allFailed() && secondsSince(start) >= setup_.connectSeconds))
            news_.wait_for(lock, std::chrono::milliseconds(50));
        if (!connected_)
            throw SeatRefused("online: no answer from the broker" + std::string(servers.size() > 1 ? "s" : "") +
                              " at " + shownServerList(setup.server) + " within " +
                              std::to_string(static_cast<int>(setup_.connectSeconds)) +
                              " s (is it running? `make serve-online` starts one)");
        claimSeat(lock);
    } catch (...) {
        cleanUp();
        throw;
    }
}

MqttLink::~MqttLink() {
    if (!mosq_) return;
    {
        // The other seat hears that this one has left for good (the will, "away", is for a seat
        // that vanishes without a word); then the seat's kept messages are wiped: the broker holds
        // nothing of a game that is over.
        std::unique_lock lock(mutex_);
        if (book_->claimed() && connected_) {
            lastMid_ = publish(Said{Presence::Left, connections_});
            for (const std::string& topic : book_->endAll()) lastMid_ = wipe(topic);
            news_.wait_for(lock, std::chrono::seconds(2), [this] { return lastSent_ || !connected_; });
        }
        // Nothing more on its way to the seat as it says goodbye: a broker that finds the socket
        // closed while it writes takes the goodbye for a crash, and sends the will.
        if (connected_) {
            mosquitto_unsubscribe(mosq_, &unsubscribeMid_, roomFilter(secret_.room).c_str());
            news_.wait_for(lock, std::chrono::seconds(2), [this] { return unsubscribed_ || !connected_; });
        }
    }
    // Gone only once the broker has the goodbye: a socket closed before it sends the will.
    loop_->stop();
    mosquitto_destroy(mosq_);
    mosquitto_lib_cleanup();
}

void MqttLink::setWill(int connection) {
    const Body away = Said{Presence::Away, connection};
    const std::string topic = topicOf(secret_.room, client_, away);
    const std::string sealed = seal(secret_, topic, textOf(away));
    mosquitto_will_set(mosq_, topic.c_str(), static_cast<int>(sealed.size()), sealed.data(), 1, true);
}

void MqttLink::onConnect(mosquitto*, void* self, int rc) { static_cast<MqttLink*>(self)->connected(rc); }

void MqttLink::onDisconnect(mosquitto*, void* self, int rc) {
    // The next connection's will says its own number: a will of an earlier one is a replay.
    auto* link = static_cast<MqttLink*>(self);
    std::lock_guard lock(link->mutex_);
    link->connected_ = false;
    if (rc != 0) link->setWill(link->connections_ + 1);
    link->news_.notify_all();
}

void MqttLink::onUnsubscribe(mosquitto*, void* self, int mid) {
    auto* link = static_cast<MqttLink*>(self);
    std::lock_guard lock(link->mutex_);
    if (mid == link->unsubscribeMid_) link->unsubscribed_ = true;
    link->news_.notify_all();
}

void MqttLink::onPublish(mosquitto*, void* self, int mid) {
    auto* link = static_cast<MqttLink*>(self);
    std::lock_guard lock(link->mutex_);
    if (mid == link->lastMid_) link->lastSent_ = true;
    link->news_.notify_all();
}

void MqttLink::onMessage(mosquitto*, void* self, const mosquitto_message* msg) {
    auto* link = static_cast<MqttLink*>(self);
    const std::string topic = msg->topic ? msg->topic : "";
    // Read no more of a message than a message can be.
    const size_t length = static_cast<size_t>(msg->payloadlen);
    const std::string payload(static_cast<const char*>(msg->payload), std::min(length, kLargestMessage + 1));
    link->arrived(topic, payload);
    std::lock_guard lock(link->mutex_);
    link->received_ += static_cast<long long>(topic.size() + length);
    if (msg->retain) link->echoes_.stored(topic, payload);
}

void MqttLink::connected(int rc) {
    std::lock_guard lock(mutex_);
    if (rc != 0) {
        std::cerr << "rumblefort: online: the broker at " << shownServerList(setup_.server)
                  << " refused the connection: " << mosquitto_connack_string(rc) << std::endl;
        return;
    }
    connected_ = true;
    loop_->answered();
    ++connections_;
    // At QoS 0: on nats-server a QoS 1 subscription is a JetStream consumer, made through the
    // cluster's leaders, which a lost node leaves unmade for a while; a message the broker drops
    // for the seat is fetched again all the same.
    mosquitto_subscribe(mosq_, nullptr, roomFilter(secret_.room).c_str(), 0);
    // After a broker that restarted has forgotten them, or a stranger who took the client id for a
    // moment wiped them: this seat's messages again.
    if (book_->claimed()) publishAll();
    news_.notify_all();
}

void MqttLink::arrived(const std::string& topic, const std::string& payload) {
    std::lock_guard lock(mutex_);
    const std::optional<std::string> text = open(secret_, topic, payload);
    std::optional<std::string> why = book_->take(topic, text, payload.empty(), wallNow());
    sendOutbox();
    if (why) {
        if (payload.size() > kLargestMessage) why = std::to_string(payload.size()) + " bytes, more than a message";
        if (!echoes_.own(topic, payload)) ignored_.note(topic, *why, wallNow());
        return;
    }
    ++newsCount_;
    news_.notify_all();
    if (onNews_) onNews_();
}

int MqttLink::publish(const Body& body) {
    const std::string topic = topicOf(secret_.room, client_, body);
    const std::string sealed = seal(secret_, topic, textOf(body));
    const bool retained = isRetained(body);
    int mid = -1;
    mosquitto_publish(mosq_, &mid, topic.c_str(), static_cast<int>(sealed.size()), sealed.data(), 1, retained);
    sent_ += static_cast<long long>(topic.size() + sealed.size());
    if (retained) echoes_.sent(topic, sealed, wallNow());
    return mid;
}

int MqttLink::wipe(const std::string& topic) {
    int mid = -1;
    mosquitto_publish(mosq_, &mid, topic.c_str(), 0, nullptr, 1, true);
    sent_ += static_cast<long long>(topic.size());
    echoes_.wiped(topic);
    return mid;
}

void MqttLink::sendOutbox() {
    for (const Outgoing& o : book_->outbox()) {
        if (o.body)
            publish(*o.body);
        else
            wipe(o.topic);
    }
}

void MqttLink::publishAll() {
    for (const Body& b : book_->seatMessages(connections_)) publish(b);
}

void MqttLink::fetchAgain() {
    if (!connected_) return;
    const double now = wallNow();
    if (book_->probeDue(now)) publish(book_->probe(randomHex(12)));
    fetch(book_->fetchAgain(now));
    const EchoWatch::Due own = echoes_.due(now);
    for (const auto& [topic, sealed] : own.sendAgain) {
        mosquitto_publish(mosq_, nullptr, topic.c_str(), static_cast<int>(sealed.size()), sealed.data(), 1, true);
        sent_ += static_cast<long long>(topic.size() + sealed.size());
    }
    fetch(own.fetch);
}

void MqttLink::fetch(const std::vector<std::string>& filters) {
    // A new subscription brings the retained messages it matches; the room's own goes on alone. A
    // few filters a packet: the broker closes the connection of a client whose packet is too big.
    for (size_t from = 0; from < filters.size(); from += 8) {
        std::vector<char*> names;
        for (size_t i = from; i < filters.size() && i < from + 8; ++i) {
            names.push_back(const_cast<char*>(filters[i].c_str()));
            sent_ += 2 * static_cast<long long>(filters[i].size());
        }
        const int n = static_cast<int>(names.size());
        mosquitto_subscribe_multiple(mosq_, nullptr, n, names.data(), 0, 0, nullptr);
        mosquitto_unsubscribe_multiple(mosq_, nullptr, n, names.data(), nullptr);
    }
}

void MqttLink::sync(std::unique_lock<std::mutex>& lock, const std::string& what,
                    const std::function<std::vector<std::string>()>& missing) {
    // A sync the broker dropped never comes: another, with a new nonce, after a while; any of them
    // coming back will do. One that comes back before what the seat awaits has: that again, and
    // another sync.
    std::vector<std::string> nonces;
    const Clock::time_point end = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                                     std::chrono::duration<double>(setup_.connectSeconds));
    const auto back = [&] {
        return std::any_of(nonces.begin(), nonces.end(), [&](const std::string& n) { return book_->synced(n); });
    };
    while (Clock::now() < end) {
        nonces.push_back(randomHex(12));
        publish(Sync{nonces.back()});
        const Clock::time_point again = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                                           std::chrono::duration<double>(kSyncAgainSeconds));
        if (!news_.wait_until(lock, std::min(again, end), back)) continue;
        const std::vector<std::string> awaited = missing ? missing() : std::vector<std::string>{};
        if (awaited.empty()) return;
        fetch(awaited);
        nonces.clear();
    }
    throw SeatRefused("online: the broker at " + shownServerList(setup_.server) + " did not answer " + what);
}

void MqttLink::probeRoom(std::unique_lock<std::mutex>& lock) {
    // The seats there now answer; an old message sent again by a stranger cannot. Once the sync
    // after the probe is back, an answer is as far again at most: a room where nobody unanswered
    // says it is here, and whose read was not crowded, is settled then.
    const Clock::time_point start = Clock::now();
    publish(book_->probe(randomHex(12)));
    sync(lock, "while reading the room");
    const double trip = secondsSince(start);
    Clock::time_point probed = Clock::now();
    for (;;) {
        std::vector<std::string> topics;
        const bool settled = book_->probeSettled(topics);
        const double elapsed = secondsSince(start);
        if (settled && elapsed >= 2 * trip + 0.02 && (!book_->crowded() || elapsed >= kProbeWaitSeconds)) return;
        if (elapsed >= (settled ? 1 : 2) * kProbeWaitSeconds) return;
        fetch(topics);
        if (secondsSince(probed) >= kSyncAgainSeconds) {  // the broker may have dropped the probe or its answers
            publish(book_->probe(randomHex(12)));
            probed = Clock::now();
        }
        news_.wait_for(lock, std::chrono::duration<double>(settled ? 0.02 : 0.1));
    }
}

void MqttLink::claimSeat(std::unique_lock<std::mutex>& lock) {
    // Every message the broker keeps for the room has come once this seat's sync comes back, but
    // those it dropped: the claims and presences are fetched once more, and the seats there probed.
    sync(lock, "while reading the room");
    fetch(everyClaimAndPresence(secret_.room));
    probeRoom(lock);
    const std::string taken = sideTakenMessage(setup_);
    book_->beginClaim(taken);
    publishAll();
    sync(lock, "after the seat was claimed", [this] { return book_->echoesMissing(); });
    book_->endClaim(taken, wallNow());
}

int MqttLink::opening() const {
    std::lock_guard lock(mutex_);
    return book_->opening();
}

bool MqttLink::drawRules() const {
    std::lock_guard lock(mutex_);
    return book_->draws();
}

int MqttLink::gameToJoin(int lastGame) {
    std::lock_guard lock(mutex_);
    return book_->gameToJoin(lastGame);
}

void MqttLink::sendReady(int game) {
    std::lock_guard lock(mutex_);
    publish(book_->ready(game));
}

bool MqttLink::friendReady(int game) {
    std::lock_guard lock(mutex_);
    // Answered from what is known now; anything fetched arrives later on the network thread and
    // shows in a later call.
    const bool ready = book_->friendReady(game);
    fetchAgain();
    return ready;
}

int MqttLink::knownPlies(int game) {
    std::lock_guard lock(mutex_);
    return book_->knownPlies(game);
}

std::optional<rf::LinkedMove> MqttLink::move(int game, int ply) {
    std::lock_guard lock(mutex_);
    std::optional<rf::LinkedMove> m = book_->move(game, ply);
    // The fetch does not change `m`: a move still missing stays so for this call, and the caller
    // has to ask again.
    fetchAgain();
    return m;
}

void MqttLink::sendMove(int game, int ply, const rf::LinkedMove& m) {
    std::lock_guard lock(mutex_);
    publish(book_->ownMove(game, ply, m));
}

rf::FriendState MqttLink::friendState() {
    std::lock_guard lock(mutex_);
    fetchAgain();
    return book_->friendState(wallNow());
}

std::optional<std::string> MqttLink::failure() {
    std::lock_guard lock(mutex_);
    if (book_->sideLost())
        return "online: another program took side " + std::to_string(setup_.side) + " of room " + roomCode();
    if (book_->nobodyHosts(wallNow())) return noHostMessage(setup_);
    return std::nullopt;
}

// Returns the seconds really spent, which may be fewer than asked for. With 7 messages counted and
// 5 seen it returns at once and marks all 7 as seen.
double MqttLink::waitForNews(double seconds) {
    const Clock::time_point start = Clock::now();
    std::unique_lock lock(mutex_);
    // News that came since the last wait ends this one at once: the seat has not looked at it yet.
    news_.wait_for(lock, std::chrono::duration<double>(seconds), [&] { return newsCount_ != seenNews_; });
    seenNews_ = newsCount_;
    return secondsSince(start);
}

// Counts topics, texts and fetch filters, without the protocol's own overhead.
long long MqttLink::bytesSent() const {
    std::lock_guard lock(mutex_);
    return sent_;
}

long long MqttLink::bytesReceived() const {
    std::lock_guard lock(mutex_);
    return received_;
}

}  // namespace online
