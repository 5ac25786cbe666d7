#pragma once
// The seat's connection to the broker (libmosquitto; nothing else of the program sees it): claims
// the seat when the program starts, tells the other seat this seat's moves and presence, and keeps
// what it hears in a RoomView. The broker keeps each seat's messages (retained), so a seat that
// comes back, or a broker that restarts, finds the game where it stood.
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
#include "online/seat_book.h"
#include "online/seat_setup.h"

struct mosquitto;
struct mosquitto_message;

namespace online {

class MqttLink : public rf::SeatLink {
public:
    // Connects and claims the side; throws SeatRefused.
    explicit MqttLink(const SeatSetup& setup);
    ~MqttLink() override;  // the seat is given up: the other seat hears this seat has left
    MqttLink(const MqttLink&) = delete;
    MqttLink& operator=(const MqttLink&) = delete;

    int side() const override { return setup_.side; }
    std::string roomCode() const override { return setup_.code; }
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
    int leftMid_ = -1;
    bool leftSent_ = false;
    long long sent_ = 0, received_ = 0;
    std::function<void()> onNews_;
    IgnoredLog ignored_{std::cerr};
    EchoWatch echoes_;  // this seat's messages, sent again while the broker's store does not give them back

    static void onConnect(mosquitto* m, void* self, int rc);
    static void onMessage(mosquitto* m, void* self, const mosquitto_message* msg);
    static void onPublish(mosquitto* m, void* self, int mid);
    void connected(int rc);
    void arrived(const std::string& topic, const std::string& payload);
    void publish(const Body& body);  // with the mutex held
    void publishAll();               // with the mutex held: the seat's messages, again
    // With the mutex held: the retained messages the seat waits for, when due; those of `filters`.
    void fetchAgain();
    void fetch(const std::vector<std::string>& filters);
    // Until a sync comes back with nothing of `missing` missing (each try fetches those again).
    void sync(std::unique_lock<std::mutex>& lock, const std::string& what,
              const std::function<std::vector<std::string>()>& missing = {});
    void claimSeat(std::unique_lock<std::mutex>& lock);
};

}  // namespace online
