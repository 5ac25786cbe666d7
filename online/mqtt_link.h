#pragma once
// The seat's connection to the broker (libmosquitto; nothing else of the program sees it): claims
// the seat when the program starts, tells the other seat this seat's moves and presence, and keeps
// what it hears in a SeatBook, every message sealed with the invite's key (seal_box.h). The broker
// keeps each seat's messages (retained), so a seat that comes back, or a broker that restarts,
// finds the game where it stood; at the end the seat wipes them.
#include <condition_variable>
#include <functional>
#include <iostream>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "game/seat_link.h"
#include "online/echo_watch.h"
#include "online/ignored_log.h"
#include "online/mqtt_loop.h"
#include "online/seal_box.h"
#include "online/seat_book.h"
#include "online/seat_setup.h"

struct mosquitto;
struct mosquitto_message;

namespace online {

class MqttLink : public rf::SeatLink {
public:
    // Connects and claims the side; throws SeatRefused.
    explicit MqttLink(const SeatSetup& setup);
    ~MqttLink() override;  // the seat is given up: the other seat hears this seat has left, its messages are wiped
    MqttLink(const MqttLink&) = delete;
    MqttLink& operator=(const MqttLink&) = delete;

    int side() const override { return setup_.side; }
    std::string roomCode() const override { return roomNameOf(secret_.room); }
    // Where the room's games begin (0: the standard start) and whether the draw rules count: the host's.
    int opening() const;
    bool drawRules() const;
    int gameToJoin(int lastGame) override;
    void sendReady(int game) override;
    bool friendReady(int game) override;
    int knownPlies(int game) override;
    std::optional<rf::LinkedMove> move(int game, int ply) override;
    void sendMove(int game, int ply, const rf::LinkedMove& m) override;
    rf::FriendState friendState() override;
    std::optional<std::string> failure() override;
    double waitForNews(double seconds) override;

    const std::string& clientId() const { return client_; }
    // Called, from the network's thread, whenever a message has come (the window's wait ends early).
    void onNews(std::function<void()> call) {
        std::lock_guard lock(mutex_);
        onNews_ = std::move(call);
    }
    // Bytes of messages (topic and text) sent and received so far.
    long long bytesSent() const;
    long long bytesReceived() const;

private:
    SeatSetup setup_;
    RoomSecret secret_;
    std::string client_;
    mosquitto* mosq_ = nullptr;
    std::optional<MqttLoop> loop_;  // the network thread: the brokers of the list, one after another

    mutable std::mutex mutex_;
    std::condition_variable news_;
    long long newsCount_ = 0;
    long long seenNews_ = 0;
    bool connected_ = false;
    std::optional<SeatBook>
        book_;  // from the client id on; claimed after the start, when a reconnect says it all again
    int connections_ = 0;
    int lastMid_ = -1;  // the last message of the end: left, then the wipes
    bool lastSent_ = false;
    int unsubscribeMid_ = -1;
    bool unsubscribed_ = false;
    long long sent_ = 0, received_ = 0;
    std::function<void()> onNews_;
    IgnoredLog ignored_{std::cerr};
    EchoWatch echoes_;  // this seat's messages, sent again while the broker's store does not give them back

    static void onConnect(mosquitto* m, void* self, int rc);
    static void onMessage(mosquitto* m, void* self, const mosquitto_message* msg);
    static void onPublish(mosquitto* m, void* self, int mid);
    static void onDisconnect(mosquitto* m, void* self, int rc);
    static void onUnsubscribe(mosquitto* m, void* self, int mid);
    void setWill(int connection);
    void connected(int rc);
    void arrived(const std::string& topic, const std::string& payload);
    int publish(const Body& body);       // with the mutex held; the message's id
    int wipe(const std::string& topic);  // with the mutex held: its retained message
    void sendOutbox();                   // with the mutex held: what the book owes the room
    void publishAll();                   // with the mutex held: the seat's messages, again
    // With the mutex held: the retained messages the seat waits for, when due; those of `filters`.
    void fetchAgain();
    void fetch(const std::vector<std::string>& filters);
    // Until a sync comes back with nothing of `missing` missing (each try fetches those again).
    void sync(std::unique_lock<std::mutex>& lock, const std::string& what,
              const std::function<std::vector<std::string>()>& missing = {});
    void claimSeat(std::unique_lock<std::mutex>& lock);
    // Probes the room and waits for the answers of the seats there (see SeatBook::probeSettled).
    void probeRoom(std::unique_lock<std::mutex>& lock);
};

}  // namespace online
