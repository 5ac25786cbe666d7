// rf_online_figures: measures online play through a broker already running on 127.0.0.1:PORT.
// PORT may be a comma-separated list (the nodes of a cluster): each game's host then connects to
// one node and its guest to the next, the games spread over the nodes in turn.
//   rf_online_figures PORT latency [PLIES]        the time from one seat's sendMove to the move
//                                                  in the other seat's view (median, p99)
//   rf_online_figures PORT load GAMES SECONDS     GAMES games at once, each seat answering the
//                                                  other's ply at once, for SECONDS: plies a second
//                                                  and the latency while the broker carries them
// Each seat is a real MqttLink with the real seat handshake; nothing but the loopback is used.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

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

std::string urlOf(int port) { return "mqtt://127.0.0.1:" + std::to_string(port); }

// Game `n`'s room: its host on one of the ports, its guest on the next.
Pair openRoom(const std::vector<int>& ports, size_t n, const std::string& code) {
    Pair p;
    p.host = std::make_unique<online::MqttLink>(online::SeatSetup{code, 1, urlOf(ports[n % ports.size()]), 20});
    p.guest = std::make_unique<online::MqttLink>(online::SeatSetup{code, 2, urlOf(ports[(n + 1) % ports.size()]), 20});
    p.host->sendReady(1);
    p.guest->sendReady(1);
    return p;
}

// A legal-looking ply; the links do not judge moves, the seats do.
rf::LinkedMove moveFor(int ply) { return {{ply % 2 ? 2 : 7, ply % 8 + 1}, {ply % 2 ? 3 : 6, ply % 8 + 1}, 0}; }

// Sends ply `ply` from the seat whose ply it is and waits until the other seat sees it.
double playOne(Pair& p, int ply) {
    online::MqttLink& from = ply % 2 ? *p.host : *p.guest;
    online::MqttLink& to = ply % 2 ? *p.guest : *p.host;
    const auto start = Clock::now();
    from.sendMove(1, ply, moveFor(ply));
    while (!to.move(1, ply)) {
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

void report(std::vector<double> ms, const char* what) {
    std::sort(ms.begin(), ms.end());
    const auto at = [&](double q) { return ms[std::min(ms.size() - 1, static_cast<size_t>(q * ms.size()))]; };
    std::printf("%s: %zu plies, median %.2f ms, p99 %.2f ms, max %.2f ms\n", what, ms.size(), at(0.5), at(0.99),
                ms.back());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: rf_online_figures PORT latency [PLIES] | PORT load GAMES SECONDS\n");
        return 2;
    }
    const std::vector<int> ports = portsOf(argv[1]);
    const std::string mode = argv[2];
    try {
        if (mode == "latency") {
            const int plies = argc > 3 ? std::atoi(argv[3]) : 400;
            const long long written = ioBytes("wchar:"), read = ioBytes("rchar:");
            std::vector<double> ms;
            long long sent = 0, received = 0;
            {
                Pair p = openRoom(ports, 0, online::newRoomCode());
                for (int ply = 1; ply <= plies && ply <= online::kLargestPly; ++ply) ms.push_back(playOne(p, ply));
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
        if (mode == "load" && argc > 4) {
            const int games = std::atoi(argv[3]);
            const double seconds = std::atof(argv[4]);
            std::vector<Pair> rooms;
            for (int i = 0; i < games; ++i) rooms.push_back(openRoom(ports, i, online::newRoomCode()));
            std::printf("%d games open (%d clients on %zu broker%s)\n", games, 2 * games, ports.size(),
                        ports.size() > 1 ? "s" : "");
            std::vector<std::vector<double>> perGame(rooms.size());
            std::vector<std::thread> players;
            std::atomic<int> failures = 0;
            const auto until = Clock::now() + std::chrono::duration<double>(seconds);
            for (size_t i = 0; i < rooms.size(); ++i)
                players.emplace_back([&, i] {
                    for (int ply = 1; Clock::now() < until && ply <= online::kLargestPly; ++ply) {
                        const double ms = playOne(rooms[i], ply);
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
            std::printf("%zu plies in %.0f s: %.0f plies/s, %d games stalled\n", all.size(), seconds,
                        all.size() / seconds, failures.load());
            report(all, "latency under load");
            return failures ? 1 : 0;
        }
    } catch (const online::SeatRefused& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    std::fprintf(stderr, "usage: rf_online_figures PORT latency [PLIES] | PORT load GAMES SECONDS\n");
    return 2;
}
