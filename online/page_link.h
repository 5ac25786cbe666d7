#pragma once
// The seat's connection in the browser: the page's script holds the MQTT connection (over
// WebSockets), derives the room's id and key from the invite and seals and opens every message
// with WebCrypto, as seal_box.h does in the programs; this side reads them as strictly as the
// programs do, keeps them in a SeatBook, claims the seat and answers the game's SeatLink. The
// page runs one thread: waits sleep in the page until a message or the time is up.
#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "game/seat_link.h"
#include "online/ignored_log.h"
#include "online/seat_book.h"
#include "online/seat_setup.h"

namespace online {

struct Arrived {
    std::string topic;
    std::optional<std::string> text;  // as it opened; none when it did not (cut after kLargestText + 1 bytes)
    bool empty = false;               // it had no payload: a kept message wiped
};

// What the page's connection offers. `state`: -1 failed for good, 0 while it connects, else how
// many times it has connected (each time after the first, the seat says its messages again).
struct MessagePort {
    std::function<std::string()> clientId;  // the MQTT client id it connects with
    // Derives the room's id and key from the invite (written form); `room` is the id, empty until done.
    std::function<void(const std::string& invite)> openRoom;
    std::function<std::string()> room;
    // Connects as `user`, with a will retained on `willTopic`: `willText` and the number of the
    // connection it is made on ("rf2 away " and 3 on the third), sealed; subscribes to `subscription`.
    std::function<void(const std::string& url, const std::string& user, const std::string& willTopic,
                       const std::string& willText, const std::string& subscription)>
        connect;
    std::function<int()> state;
    // Seals `text` and sends it on `topic`; an empty text wipes the topic's kept message.
    std::function<void(const std::string& topic, const std::string& text, bool retained)> publish;
    std::function<std::optional<Arrived>()> next;  // the next message that came, none when none
    std::function<double(double seconds)> wait;    // until a message comes; the wall seconds waited
    std::function<double()> wallNow;               // wall seconds
    // Subscribes to the filters and leaves them at once: their retained messages come again.
    std::function<void(const std::vector<std::string>& filters)> fetchAgain;
};

class PageLink : public rf::SeatLink {
public:
    // Waits for the connection and claims the side; throws SeatRefused.
    PageLink(const SeatSetup& setup, MessagePort port);
    ~PageLink() override;  // the seat is given up: the other seat hears this seat has left

    int side() const override { return setup_.side; }
    std::string roomCode() const override { return roomNameOf(room_); }
    int opening() const { return book_->opening(); }
    bool drawRules() const { return book_->draws(); }
    int gameToJoin(int lastGame) override;
    void sendReady(int game) override;
    bool friendReady(int game) override;
    int knownPlies(int game) override;
    std::optional<rf::LinkedMove> move(int game, int ply) override;
    void sendMove(int game, int ply, const rf::LinkedMove& m) override;
    rf::FriendState friendState() override;
    std::optional<std::string> failure() override;
    double waitForNews(double seconds) override;

private:
    SeatSetup setup_;
    MessagePort port_;
    std::string room_;
    std::string client_;
    std::optional<SeatBook> book_;  // from the connection on
    int syncs_ = 0;
    int connects_ = 0;  // the connections the seat's messages were said on
    IgnoredLog ignored_{std::cerr};

    void publishAll();    // the seat's claim, plies, ready and presence
    std::string nonce();  // for a sync or a probe
    void readArrived();   // takes in every message that came, and fetches again what is due
    void publish(const Body& body);
    void sendOutbox();  // what the book owes the room
    void probeRoom();   // probes the room and waits for the answers of the seats there
    void fetch(const std::vector<std::string>& filters);  // their retained messages, again
    // Until a sync comes back with nothing of `missing` missing (each try fetches those again).
    void sync(const std::string& what, const std::function<std::vector<std::string>()>& missing = {});
};

}  // namespace online
