// rf_match A B GAMES: engine against engine without screens. A and B are levels 1..5 or
// "random" (any allowed move). Colours alternate, each opening is played once from each side,
// and a game ends by the draw rules (a position a third time, 50 moves of each side without a
// capture or a pawn move) or is drawn after 1000 plies. The last line: "A vs B: W wins, L losses,
// D draws", from A's side.
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/openings.h"
#include "engine/search.h"
#include "engine/tools/match.h"

namespace {

// One command-line contestant: the name printed in the results, how it moves, and its level for
// the timing report.
struct Player {
    std::string name;
    engine::MatchPlayer player;
    int level = 0;  // 0: the random mover
};

// Accepts "random" or a single digit within the level range; anything else, "12" included, gives
// nullopt, which main turns into the usage text.
std::optional<Player> parsePlayer(const std::string& s) {
    if (s == "random") return Player{s, engine::MatchPlayer{true, {}}, 0};
    if (s.size() == 1 && s[0] >= '0' + engine::kMinLevel && s[0] <= '0' + engine::kMaxLevel) {
        const int level = s[0] - '0';
        return Player{s, engine::MatchPlayer{false, engine::levelSettings(level)}, level};
    }
    return std::nullopt;
}

// Think time of one player, in seconds. A game fills its own pair of these, which are then merged
// into the totals of A and B.
struct Timing {
    uint64_t moves = 0;
    double totalSeconds = 0, maxSeconds = 0;
    void add(double s) {
        ++moves;
        totalSeconds += s;
        maxSeconds = std::max(maxSeconds, s);
    }
};

// Switches the named parts ("exchange,threats") of `parts` on or off; false on an unknown name.
bool switchParts(const std::string& names, bool on, engine::SearchParts& parts) {
    // Walks the comma-separated list. For "exchange,threats" the first comma is at 8, so start
    // becomes 9; the next find fails and is clamped to the length 16, so start becomes 17 and the
    // loop ends. An empty item, as after a trailing comma, matches no name and returns false.
    // Parts named before a bad one are already switched by then, so a caller must give up on
    // false.
    size_t start = 0;
    while (start <= names.size()) {
        const size_t comma = std::min(names.find(',', start), names.size());
        const std::string name = names.substr(start, comma - start);
        if (name == "shortest-win")
            parts.shortestWin = on;
        else if (name == "exchange")
            parts.exchangeOrder = on;
        else if (name == "threats")
            parts.quietThreats = on;
        else if (name == "buckets")
            parts.tableBuckets = on;
        else if (name == "aspiration")
            parts.aspiration = on;
        else if (name == "partial")
            parts.partialIterations = on;
        else
            return false;
        start = comma + 1;
    }
    return true;
}

int usage() {
    std::cerr << "usage: rf_match A B GAMES [--jobs N] [--from-start] [--with PARTS] [--without PARTS] [--verbose]\n"
                 "  A, B: a level 1..5 or \"random\"; colours alternate game by game\n"
                 "  --jobs N      play N games at once (default 1)\n"
                 "  --from-start  begin every game from the start position instead of the openings\n"
                 "  --with PARTS, --without PARTS  B searches with or without these parts, comma-separated,\n"
                 "                of: shortest-win, exchange, threats, buckets, aspiration, partial\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    int jobs = 1;
    bool fromStart = false, verbose = false;
    std::vector<std::string> positional;
    std::string with, without;
    for (size_t i = 0; i < args.size(); ++i) {
        // An option that needs a value but stands last fails this test and lands among the
        // positional arguments, where the count or the parsing of GAMES rejects it.
        if (args[i] == "--jobs" && i + 1 < args.size()) {
            jobs = std::atoi(args[++i].c_str());
            if (jobs < 1 || jobs > 64) return usage();
        } else if (args[i] == "--from-start") {
            fromStart = true;
        } else if (args[i] == "--with" && i + 1 < args.size()) {
            with = args[++i];
        } else if (args[i] == "--without" && i + 1 < args.size()) {
            without = args[++i];
        } else if (args[i] == "--verbose") {
            verbose = true;
        } else {
            positional.push_back(args[i]);
        }
    }
    if (positional.size() != 3) return usage();
    const auto a = parsePlayer(positional[0]);
    auto b = parsePlayer(positional[1]);
    // The --with parts are switched before the --without parts, so a part named in both ends up
    // off. The lists are added to B's name, so the result lines show what was played.
    if (b && !with.empty()) {
        if (!switchParts(with, true, b->player.settings.parts)) return usage();
        b->name += " with " + with;
    }
    if (b && !without.empty()) {
        if (!switchParts(without, false, b->player.settings.parts)) return usage();
        b->name += " without " + without;
    }
    char* end = nullptr;
    // Text after the number leaves end short of the terminator, and an empty argument gives 0;
    // both are rejected below, so from there on a, b and games can be used unchecked.
    const long games = std::strtol(positional[2].c_str(), &end, 10);
    if (!a || !b || *end != '\0' || games < 1 || games > 100000) return usage();

    // Two games share an opening, rounded up: 5 games need 3 openings, and the last one is played
    // from one side only.
    const int pairs = static_cast<int>((games + 1) / 2);
    const std::vector<engine::Position> openings =
        fromStart ? std::vector<engine::Position>(pairs, engine::startPosition()) : engine::matchOpenings(pairs);

    std::atomic<int> nextGame{0};
    std::mutex lock;
    int wins = 0, losses = 0, draws = 0;
    long totalPlies = 0;
    Timing timingA, timingB;
    // Run by every thread: takes the next game number until none is left. It captures main's
    // locals by reference, so the threads must be joined before those go out of scope.
    auto worker = [&] {
        // Each thread's own memory: its tables, and the ending tables as the games meet them.
        engine::SearchMemory memory;
        memory.buildFourPieceEndings(true);
        // The atomic increment hands each game number to one thread. Games 2g and 2g + 1 use the
        // same opening with A and B swapped: games 6 and 7 both take opening 3, A being side 1 in
        // game 6.
        for (int g; (g = nextGame++) < games;) {
            const bool aIsSide1 = g % 2 == 0;
            // Kept per game and indexed by side, so that the search callback can add to it without
            // taking the lock.
            Timing timing[2];
            // The seed depends on the game number alone, so a random mover's generator starts the
            // same in a given game whichever thread plays it.
            const engine::GameRecord r = engine::playGame(
                openings[g / 2], (aIsSide1 ? *a : *b).player, (aIsSide1 ? *b : *a).player,
                0x6D61746368ULL + static_cast<uint64_t>(g),
                [&](const engine::Position& p, const engine::SearchResult&, double seconds) {
                    // sideToMove is 1 or 2, hence the shift to index 0 or 1.
                    timing[p.sideToMove - 1].add(seconds);
                },
                &memory);
            const bool aWins = (r.outcome == engine::Outcome::Side1Wins && aIsSide1) ||
                               (r.outcome == engine::Outcome::Side2Wins && !aIsSide1);
            // Held to the end of the loop body, covering the shared totals as well as the verbose
            // line, so lines of different games do not mix. The game itself is played outside it.
            std::lock_guard<std::mutex> guard(lock);
            if (r.outcome == engine::Outcome::Draw)
                ++draws;
            else if (aWins)
                ++wins;
            else
                ++losses;
            totalPlies += r.plies;
            for (int side = 0; side < 2; ++side) {
                // Turns a side back into a player. In an odd game A is side 2, so side index 0
                // goes to timingB and index 1 to timingA.
                Timing& t = (side == 0) == aIsSide1 ? timingA : timingB;
                t.moves += timing[side].moves;
                t.totalSeconds += timing[side].totalSeconds;
                t.maxSeconds = std::max(t.maxSeconds, timing[side].maxSeconds);
            }
            if (verbose)
                std::cout << "game " << g + 1 << ": "
                          << (r.outcome == engine::Outcome::Draw ? "draw"
                              : aWins                            ? a->name + " wins"
                                                                 : b->name + " wins")
                          << " (" << (aIsSide1 ? a->name : b->name) << " side 1) in " << r.plies << " plies"
                          << std::endl;
        }
    };
    std::vector<std::thread> threads;
    for (int i = 0; i < jobs; ++i) threads.emplace_back(worker);
    // After the joins the totals are read without the lock, as no worker is left to change them.
    for (auto& t : threads) t.join();

    auto report = [](const Player& p, const Timing& t) {
        // The random mover never searches and has no times to show; the test for zero moves also
        // keeps the average from dividing by zero.
        if (p.level == 0 || t.moves == 0) return;
        std::cout << "level " << p.level << ": " << t.moves << " moves, " << 1000.0 * t.totalSeconds / t.moves
                  << " ms a move on average, " << 1000.0 * t.maxSeconds << " ms at most\n";
    };
    report(*a, timingA);
    report(*b, timingB);
    std::cout << "plies a game on average: " << static_cast<double>(totalPlies) / games << "\n";
    std::cout << a->name << " vs " << b->name << ": " << wins << " wins, " << losses << " losses, " << draws
              << " draws\n";
    return 0;
}
