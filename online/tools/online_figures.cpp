// rf_online_figures: measures online play through a broker already running on 127.0.0.1:PORT.
// PORT may be a comma-separated list (the nodes of a cluster): each game's host then connects to
// one node and its guest to the next, the games spread over the nodes in turn.
//   rf_online_figures PORT latency [PLIES]        the time from one seat's sendMove to the move
//                                                  in the other seat's view (median, p99)
//   rf_online_figures PORT load GAMES SECONDS [PLIES]
//                                                 GAMES games at once, each seat answering the
//                                                  other's ply at once, for SECONDS: plies a second
//                                                  and the latency while the broker carries them.
//                                                  A game ends after PLIES plies (200; 0: never)
//                                                  and the two seats play the next game in their
//                                                  room, whose plies take the places of the last
//                                                  game's in the broker's store
//   rf_online_figures PORT wait SECONDS           a host waiting for a friend who never comes, for
//                                                  SECONDS: its processor time and bytes a minute
//   rf_online_figures PORT flood COUNT BYTES      a stranger keeping COUNT retained messages of
//                                                  BYTES each (its own room and client id, as the
//                                                  broker's ACL lets it): how many the broker took
// Each seat is a real MqttLink with the real seat handshake; nothing but the loopback is used.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <mosquitto.h>
#include <sys/resource.h>

#include "online/mqtt_link.h"
#include "online/room_code.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Pair {
    std::unique_ptr<online::MqttLink> host, guest;
};

std::vector<int> portsOf(const std::string& text) {
    std::vector<int> ports;
    for (size_t from = 0; from <= text.size();) {
        const size_t comma = std::min(text.find(',', from), text.size());
        ports.push_back(std::atoi(text.substr(from, comma - from).c_str()));
        from = comma + 1;
    }
    return ports;
}

// `userInfo`: "USER:PASSWORD@" for a broker of its own users (the cluster's game user), else empty.
std::string urlOf(int port, const std::string& userInfo) {
    return "mqtt://" + userInfo + "127.0.0.1:" + std::to_string(port);
}

// Game `n`'s room: its host on one of the ports, its guest on the next.
Pair openRoom(const std::vector<int>& ports, const std::string& userInfo, size_t n, const std::string& code) {
    Pair p;
    p.host =
        std::make_unique<online::MqttLink>(online::SeatSetup{code, 1, urlOf(ports[n % ports.size()], userInfo), 20});
    p.guest = std::make_unique<online::MqttLink>(
        online::SeatSetup{code, 2, urlOf(ports[(n + 1) % ports.size()], userInfo), 20});
    // The guest's probe answered, the host's probe of the guest's claim too: both hold the other.
    while (p.host->friendState() != rf::FriendState::Here || p.guest->friendState() != rf::FriendState::Here)
        p.host->waitForNews(0.05);
    p.host->sendReady(1);
    p.guest->sendReady(1);
    return p;
}

// A legal-looking ply; the links do not judge moves, the seats do.
rf::LinkedMove moveFor(int ply) { return {{ply % 2 ? 2 : 7, ply % 8 + 1}, {ply % 2 ? 3 : 6, ply % 8 + 1}, 0}; }

// Sends ply `ply` of game `game` from the seat whose ply it is and waits until the other seat
// sees it.
double playOne(Pair& p, int game, int ply) {
    online::MqttLink& from = ply % 2 ? *p.host : *p.guest;
    online::MqttLink& to = ply % 2 ? *p.guest : *p.host;
    const auto start = Clock::now();
    from.sendMove(game, ply, moveFor(ply));
    while (!to.move(game, ply)) {
        to.waitForNews(0.5);
        if (Clock::now() - start > std::chrono::seconds(10)) return -1;
    }
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Bytes this process has read and written through system calls: here, the seats' sockets (MQTT
// framing included) and nothing else.
long long ioBytes(const char* field) {
    std::FILE* f = std::fopen("/proc/self/io", "r");
    if (!f) return -1;
    char name[32];
    long long value = -1, found = -1;
    while (std::fscanf(f, "%31s %lld", name, &value) == 2)
        if (std::string(name) == field) found = value;
    std::fclose(f);
    return found;
}

double cpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// COUNT retained messages of BYTES each, published by one client under its own id in a room of its
// own (as the broker's ACL lets anyone), 200 at most unanswered: how many the broker took before it
// closed the connection (its memory_limit reached), if it did.
long floodAcked = 0;

int flood(int port, long count, int bytes) {
    mosquitto_lib_init();
    mosquitto* m = mosquitto_new("rf-f100d00000000000", true, nullptr);
    mosquitto_username_pw_set(m, "f100d", nullptr);
    mosquitto_publish_callback_set(m, [](mosquitto*, void*, int) { ++floodAcked; });
    if (mosquitto_connect(m, "127.0.0.1", port, 60) != MOSQ_ERR_SUCCESS) return 1;
    const std::string payload(static_cast<size_t>(bytes), 'x');
    long sent = 0;
    bool closed = false;
    for (; sent < count && !closed; ++sent) {
        const std::string topic = "rumblefort/2/f100d/rf-f100d00000000000/" + std::to_string(sent);
        if (mosquitto_publish(m, nullptr, topic.c_str(), bytes, payload.data(), 1, true) != MOSQ_ERR_SUCCESS) break;
        while (!closed && sent - floodAcked > 200) closed = mosquitto_loop(m, 100, 1) != MOSQ_ERR_SUCCESS;
    }
    for (int i = 0; i < 100 && !closed && floodAcked < sent; ++i) closed = mosquitto_loop(m, 50, 1) != MOSQ_ERR_SUCCESS;
    std::printf("flood: %ld retained messages of %d bytes sent, %ld acknowledged%s\n", sent, bytes, floodAcked,
                closed ? "; then the broker closed the connection" : "");
    mosquitto_destroy(m);
    mosquitto_lib_cleanup();
    return 0;
}

constexpr const char* kUsage =
    "usage: rf_online_figures PORT[,PORT...] latency [PLIES] | PORT[,PORT...] load GAMES SECONDS [PLIES] | PORT "
    "wait SECONDS | PORT flood COUNT BYTES\n";

void report(std::vector<double> ms, const char* what) {
    std::sort(ms.begin(), ms.end());
    const auto at = [&](double q) { return ms[std::min(ms.size() - 1, static_cast<size_t>(q * ms.size()))]; };
    std::printf("%s: %zu plies, median %.2f ms, p99 %.2f ms, max %.2f ms\n", what, ms.size(), at(0.5), at(0.99),
                ms.back());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    const std::vector<int> ports = portsOf(argv[1]);
    // The cluster takes only its own users: RUMBLEFORT_FIGURES_USER=game:game for it.
    const char* user = std::getenv("RUMBLEFORT_FIGURES_USER");
    const std::string userInfo = user && *user ? std::string(user) + "@" : std::string();
    const std::string mode = argv[2];
    try {
        if (mode == "latency") {
            const int plies = argc > 3 ? std::atoi(argv[3]) : 400;
            const long long written = ioBytes("wchar:"), read = ioBytes("rchar:");
            std::vector<double> ms;
            long long sent = 0, received = 0;
            {
                Pair p = openRoom(ports, userInfo, 0, online::newRoomCode());
                for (int ply = 1; ply <= plies && ply <= online::kLargestPly; ++ply) ms.push_back(playOne(p, 1, ply));
                sent = p.host->bytesSent() + p.guest->bytesSent();
                received = p.host->bytesReceived() + p.guest->bytesReceived();
            }  // both seats leave
            report(ms, "latency");
            std::printf(
                "a game of %d plies, both seats from connecting to leaving: topics and texts %lld bytes sent, "
                "%lld received; on the sockets (MQTT framing too) %lld written, %lld read\n",
                plies, sent, received, ioBytes("wchar:") - written, ioBytes("rchar:") - read);
            return 0;
        }
        if (mode == "wait" && argc > 3) {
            const double seconds = std::atof(argv[3]);
            const std::string url = urlOf(ports.front(), userInfo);
            online::MqttLink host(online::SeatSetup{online::newRoomCode(), 1, url, 20});
            host.sendReady(1);
            const long long written = ioBytes("wchar:"), read = ioBytes("rchar:");
            const double cpu = cpuSeconds();
            // As the game's seat waits at the menu: asks after its friend every poll, waits for news.
            for (const auto until = Clock::now() + std::chrono::duration<double>(seconds); Clock::now() < until;) {
                (void)host.friendReady(1);
                (void)host.friendState();
                host.waitForNews(1.0);
            }
            const double minutes = seconds / 60;
            std::printf(
                "a host waiting %.0f s for a friend: %.3f s of processor time a minute; %.0f bytes written "
                "and %.0f read a minute on its socket\n",
                seconds, (cpuSeconds() - cpu) / minutes, (ioBytes("wchar:") - written) / minutes,
                (ioBytes("rchar:") - read) / minutes);
            return 0;
        }
        if (mode == "flood" && argc > 4) return flood(ports.front(), std::atol(argv[3]), std::atoi(argv[4]));
        if (mode == "load" && argc > 4) {
            const int games = std::atoi(argv[3]);
            const double seconds = std::atof(argv[4]);
            const int pliesAGame = std::min(argc > 5 ? std::atoi(argv[5]) : 200, online::kLargestPly);
            const int lastPly = pliesAGame > 0 ? pliesAGame : online::kLargestPly;
            std::vector<Pair> rooms;
            for (int i = 0; i < games; ++i) rooms.push_back(openRoom(ports, userInfo, i, online::newRoomCode()));
            std::atomic<int> finished = 0;
            std::printf("%d games open (%d clients on %zu broker%s)\n", games, 2 * games, ports.size(),
                        ports.size() > 1 ? "s" : "");
            std::vector<std::vector<double>> perGame(rooms.size());
            std::vector<std::thread> players;
            std::atomic<int> failures = 0;
            const auto until = Clock::now() + std::chrono::duration<double>(seconds);
            for (size_t i = 0; i < rooms.size(); ++i)
                players.emplace_back([&, i] {
                    for (int game = 1, ply = 1; Clock::now() < until; ++ply) {
                        if (ply > lastPly) {
                            if (pliesAGame == 0) return;
                            ++finished;
                            ++game;
                            ply = 1;
                            rooms[i].host->sendReady(game);
                            rooms[i].guest->sendReady(game);
                        }
                        const double ms = playOne(rooms[i], game, ply);
                        if (ms < 0) {
                            ++failures;
                            return;
                        }
                        perGame[i].push_back(ms);
                    }
                });
            for (std::thread& t : players) t.join();
            std::vector<double> all;
            for (const auto& g : perGame) all.insert(all.end(), g.begin(), g.end());
            std::printf("%zu plies in %.0f s: %.0f plies/s, %d games stalled, %d games of %d plies finished\n",
                        all.size(), seconds, all.size() / seconds, failures.load(), finished.load(), pliesAGame);
            report(all, "latency under load");
            return failures ? 1 : 0;
        }
    } catch (const online::SeatRefused& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    std::fputs(kUsage, stderr);
    return 2;
}
