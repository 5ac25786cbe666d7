// rf_match A B GAMES: engine against engine without screens. A and B are levels 1..5 or
// "random" (any allowed move). Colours alternate, each opening is played once from each side,
// and a game still going after 300 plies is a draw. The last line: "A vs B: W wins, L losses,
// D draws", from A's side.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/movegen.h"
#include "engine/openings.h"
#include "engine/search.h"

namespace {

constexpr int kDrawAfterPlies = 300;

struct Player {
    std::string name;
    int level = 0;  // 0: random mover
};

std::optional<Player> parsePlayer(const std::string& s) {
    if (s == "random") return Player{s, 0};
    if (s.size() == 1 && s[0] >= '0' + engine::kMinLevel && s[0] <= '0' + engine::kMaxLevel)
        return Player{s, s[0] - '0'};
    return std::nullopt;
}

struct Timing {
    uint64_t moves = 0;
    double totalSeconds = 0, maxSeconds = 0;
};

enum class Outcome { Side1Wins, Side2Wins, Draw };

struct GameRecord {
    Outcome outcome = Outcome::Draw;
    int plies = 0;
};

GameRecord playGame(const engine::Position& opening, const Player& side1, const Player& side2, uint64_t seed,
                    Timing (&timing)[2]) {
    engine::SeededRandom random(seed);
    std::vector<engine::Position> earlier;
    engine::Position p = opening;
    for (int ply = 0; ply < kDrawAfterPlies; ++ply) {
        const std::vector<engine::Move> moves = engine::legalMoves(p);
        if (moves.empty()) return {Outcome::Draw, ply};  // the game cannot go on
        const Player& mover = p.sideToMove == 1 ? side1 : side2;
        engine::Move m;
        if (mover.level == 0) {
            m = moves[random.below(static_cast<int>(moves.size()))];
        } else {
            const auto start = std::chrono::steady_clock::now();
            m = engine::chooseMoveInGame(earlier, p, mover.level).move;
            const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            Timing& t = timing[p.sideToMove - 1];
            ++t.moves;
            t.totalSeconds += s;
            t.maxSeconds = std::max(t.maxSeconds, s);
        }
        if (engine::takesKing(p, m)) return {p.sideToMove == 1 ? Outcome::Side1Wins : Outcome::Side2Wins, ply + 1};
        earlier.push_back(p);
        p = engine::applyMove(p, m);
    }
    return {Outcome::Draw, kDrawAfterPlies};
}

int usage() {
    std::cerr << "usage: rf_match A B GAMES [--jobs N] [--from-start] [--verbose]\n"
                 "  A, B: a level 1..5 or \"random\"; colours alternate game by game\n"
                 "  --jobs N      play N games at once (default 1)\n"
                 "  --from-start  begin every game from the start position instead of the openings\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    int jobs = 1;
    bool fromStart = false, verbose = false;
    std::vector<std::string> positional;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--jobs" && i + 1 < args.size()) {
            jobs = std::atoi(args[++i].c_str());
            if (jobs < 1 || jobs > 64) return usage();
        } else if (args[i] == "--from-start") {
            fromStart = true;
        } else if (args[i] == "--verbose") {
            verbose = true;
        } else {
            positional.push_back(args[i]);
        }
    }
    if (positional.size() != 3) return usage();
    const auto a = parsePlayer(positional[0]);
    const auto b = parsePlayer(positional[1]);
    char* end = nullptr;
    const long games = std::strtol(positional[2].c_str(), &end, 10);
    if (!a || !b || *end != '\0' || games < 1 || games > 100000) return usage();

    const int pairs = static_cast<int>((games + 1) / 2);
    const std::vector<engine::Position> openings =
        fromStart ? std::vector<engine::Position>(pairs, engine::startPosition()) : engine::matchOpenings(pairs);

    std::atomic<int> nextGame{0};
    std::mutex lock;
    int wins = 0, losses = 0, draws = 0;
    long totalPlies = 0;
    Timing timingA, timingB;
    auto worker = [&] {
        for (int g; (g = nextGame++) < games;) {
            const bool aIsSide1 = g % 2 == 0;
            Timing timing[2];
            const GameRecord r = playGame(openings[g / 2], aIsSide1 ? *a : *b, aIsSide1 ? *b : *a,
                                          0x6D61746368ULL + static_cast<uint64_t>(g), timing);
            const bool aWins = (r.outcome == Outcome::Side1Wins && aIsSide1) || (r.outcome == Outcome::Side2Wins && !aIsSide1);
            std::lock_guard<std::mutex> guard(lock);
            if (r.outcome == Outcome::Draw)
                ++draws;
            else if (aWins)
                ++wins;
            else
                ++losses;
            totalPlies += r.plies;
            for (int side = 0; side < 2; ++side) {
                Timing& t = (side == 0) == aIsSide1 ? timingA : timingB;
                t.moves += timing[side].moves;
                t.totalSeconds += timing[side].totalSeconds;
                t.maxSeconds = std::max(t.maxSeconds, timing[side].maxSeconds);
            }
            if (verbose)
                std::cout << "game " << g + 1 << ": " << (r.outcome == Outcome::Draw ? "draw" : aWins ? a->name + " wins" : b->name + " wins")
                          << " (" << (aIsSide1 ? a->name : b->name) << " side 1) in " << r.plies << " plies" << std::endl;
        }
    };
    std::vector<std::thread> threads;
    for (int i = 0; i < jobs; ++i) threads.emplace_back(worker);
    for (auto& t : threads) t.join();

    auto report = [](const Player& p, const Timing& t) {
        if (p.level == 0 || t.moves == 0) return;
        std::cout << "level " << p.level << ": " << t.moves << " moves, " << 1000.0 * t.totalSeconds / t.moves
                  << " ms a move on average, " << 1000.0 * t.maxSeconds << " ms at most\n";
    };
    report(*a, timingA);
    report(*b, timingB);
    std::cout << "plies a game on average: " << static_cast<double>(totalPlies) / games << "\n";
    std::cout << a->name << " vs " << b->name << ": " << wins << " wins, " << losses << " losses, " << draws << " draws\n";
    return 0;
}
