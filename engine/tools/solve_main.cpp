// rf_solve ENDING [--probe POSITION_FILE] [--play LEVELS --positions N [--seed S] [--jobs J]]:
// builds the exact table of an ending of the two kings and at most two more pieces ("KQvKR",
// side 1's pieces first) and prints its counts; --probe gives a position's value and its moves';
// --play measures levels on won positions of the ending against perfect defence.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/ending_tables.h"
#include "engine/movegen.h"
#include "engine/search.h"
#include "engine/tools/ending_play.h"

namespace {

int usage() {
    std::cerr << "usage: rf_solve ENDING [--probe POSITION_FILE] [--play LEVELS --positions N [--seed S] [--jobs J]]\n"
                 "  ENDING: the kings and at most two more pieces, side 1's first: KQvK, KRvKN, KPPvK\n"
                 "  --probe FILE   the value of the file's position and of each of its moves\n"
                 "  --play LEVELS  levels (\"1-5\" or \"3,5\") on N won positions spread over the distance\n"
                 "                 to the capture, against perfect defence, the draw rules on\n";
    return 2;
}

// Words for a table value: 0 is a draw, any other value is a distance in plies, and moverWins
// tells from the value whether the side to move wins or loses.
std::string describeValue(int v) {
    if (v == 0) return "draw";
    return (engine::moverWins(v) ? "the side to move wins in " : "the side to move loses in ") + std::to_string(v) +
           (v == 1 ? " ply" : " plies");
}

// Tallies the whole table by value, separately for each side to move, then prints the totals and
// the spread of distances.
void printCounts(const engine::EndingTable& t) {
    // An ordered map, so the distances come out ascending in the last line printed.
    std::map<int, uint64_t> byValue[2];
    uint64_t placements = 0;
    for (size_t i = 0; i < t.values().size(); ++i) {
        const uint8_t v = t.values()[i];
        if (v == engine::kNoPlacement) continue;
        ++placements;
        // The lowest bit of a table index is the side to move: even entries have side 1 to move,
        // odd ones side 2.
        ++byValue[i & 1][v];
    }
    std::cout << "placements: " << placements << " (side 1's king in columns 1-4, either side to move)\n";
    for (int side = 0; side < 2; ++side) {
        uint64_t wins = 0, losses = 0, draws = 0;
        int longest = 0;
        for (const auto& [v, n] : byValue[side]) {
            if (v == 0)
                draws += n;
            else if (engine::moverWins(v))
                wins += n;
            else
                losses += n;
            // The longest distance covers wins and losses alike; draws have none.
            if (v != 0) longest = std::max(longest, v);
        }
        std::cout << "side " << side + 1 << " to move: " << wins << " won, " << losses << " lost, " << draws
                  << " drawn; longest " << longest << " plies\n";
    }
    std::cout << "by plies to the capture (side 1 to move):";
    for (const auto& [v, n] : byValue[0])
        if (v != 0) std::cout << " " << v << ":" << n;
    std::cout << "\n";
}

// Reads the file in chunks and gives up past 64 KiB, so an endless input cannot fill the memory.
// The caller gets the same false for a file that cannot be opened, is too large or fails while
// being read.
bool readFile(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    char chunk[4096];
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
        text.append(chunk, static_cast<size_t>(in.gcount()));
        if (text.size() > 64 * 1024) return false;  // more than a position file holds
    }
    return !in.bad();
}

// Takes a range such as "1-5" or a list such as "3,5"; both are three characters long, so the
// middle one decides. An empty result means invalid input: one level out of range discards them
// all, and a backward range such as "5-1" yields none. Levels named twice are kept and played
// twice.
std::vector<int> parseLevels(const std::string& s) {
    std::vector<int> levels;
    if (s.size() == 3 && s[1] == '-') {
        for (int l = s[0] - '0'; l <= s[2] - '0'; ++l) levels.push_back(l);
    } else {
        std::stringstream in(s);
        std::string item;
        while (std::getline(in, item, ',')) levels.push_back(std::atoi(item.c_str()));
    }
    for (int l : levels)
        if (l < engine::kMinLevel || l > engine::kMaxLevel) return {};
    return levels;
}

// Sums over all the games of one level; the averages and percentages are worked out when the row
// is printed.
struct LevelFigures {
    int won = 0, withinTen = 0, games = 0;
    long extraPlies = 0;  // over the optimum, in the games won
    int moves = 0;
    double seconds = 0, longest = 0;
};

// Plays every given position once at this level, spread over jobs threads. The tables are shared
// by all the threads, while each has its own search memory built on them. The figures are complete
// only after the joins.
LevelFigures playLevel(engine::EndingTables& tables, const std::vector<engine::Position>& positions, int level,
                       int jobs) {
    LevelFigures f;
    std::mutex lock;
    std::atomic<size_t> next{0};
    auto work = [&] {
        engine::SearchMemory memory(tables);
        memory.buildFourPieceEndings(true);
        // Each thread takes the next unplayed index until the positions run out, so a long game
        // holds up only its own thread.
        for (size_t i; (i = next++) < positions.size();) {
            const engine::EndingGame g = engine::playWonEnding(memory, positions[i], engine::levelSettings(level));
            // Taken after the game is over, so only the adding up is serialised.
            const std::lock_guard<std::mutex> held(lock);
            ++f.games;
            if (g.won) {
                ++f.won;
                f.extraPlies += g.plies - g.optimum;
                // Counted among the won games only: with an optimum of 21 plies, a win in 31 still
                // counts and one in 32 does not.
                if (g.plies <= g.optimum + 10) ++f.withinTen;
            }
            f.moves += g.engineMoves;
            f.seconds += g.thinkSeconds;
            f.longest = std::max(f.longest, g.longestThink);
        }
    };
    std::vector<std::thread> threads;
    for (int j = 0; j < jobs; ++j) threads.emplace_back(work);
    for (std::thread& t : threads) t.join();
    return f;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string ending, probeFile, levelsText;
    int positions = 200, jobs = 1;
    uint64_t seed = 1;
    // An option that needs a value but stands last matches no branch here, since value is false,
    // and ends in the usage text.
    for (size_t i = 0; i < args.size(); ++i) {
        const bool value = i + 1 < args.size();
        if (args[i] == "--help" || args[i] == "-h") {
            usage();
            return 0;
        } else if (args[i] == "--probe" && value) {
            probeFile = args[++i];
        } else if (args[i] == "--play" && value) {
            levelsText = args[++i];
        } else if (args[i] == "--positions" && value) {
            positions = std::atoi(args[++i].c_str());
        } else if (args[i] == "--seed" && value) {
            seed = std::strtoull(args[++i].c_str(), nullptr, 10);
        } else if (args[i] == "--jobs" && value) {
            jobs = std::atoi(args[++i].c_str());
        } else if (ending.empty() && args[i][0] != '-') {
            ending = args[i];
        } else {
            return usage();
        }
    }
    // Also catches numbers that atoi could not read, which come out as 0.
    if (ending.empty() || positions < 1 || positions > 100000 || jobs < 1 || jobs > 64) return usage();

    engine::EndingTables tables(SIZE_MAX);  // shared by the threads of --play: none dropped
    const auto t0 = std::chrono::steady_clock::now();
    // Has to succeed before the table is fetched and dereferenced below. It also builds the
    // endings this one can turn into, so the time and sizes printed cover those as well.
    if (!tables.prepare(ending)) {
        std::cerr << "rf_solve: " << ending << ": not an ending of the two kings and at most two more pieces\n";
        return 2;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::cout << ending << ": built in " << seconds << " s with the endings it leads into (" << tables.count()
              << " tables, " << tables.bytes() << " bytes)\n";
    printCounts(*tables.table(ending));

    if (!probeFile.empty()) {
        std::string text, error;
        if (!readFile(probeFile, text)) {
            std::cerr << "rf_solve: " << probeFile << ": cannot be read as a position file\n";
            return 1;
        }
        const auto p = engine::parsePosition(text, &error);
        if (!p) {
            std::cerr << "rf_solve: " << probeFile << ": " << error << "\n";
            return 1;
        }
        // The file's position need not belong to the ending named on the command line, so its own
        // tables are prepared before probing.
        tables.prepare(*p);
        const auto v = tables.probe(*p);
        if (!v) {
            std::cerr << "rf_solve: " << probeFile << ": no position of a tabled ending\n";
            return 1;
        }
        std::cout << "position: " << describeValue(*v) << "\n";
        // The value after a move is seen from the opponent, who is then to move: "the side to move
        // loses in 4 plies" is a win for the player making the move. A king's capture has no
        // position to look up and is worded on its own. A position that the tables do not answer
        // for is shown as a draw.
        for (const engine::Move& m : engine::legalMoves(*p)) {
            const std::string after = engine::takesKing(*p, m)
                                          ? "takes the king"
                                          : describeValue(tables.probe(engine::applyMove(*p, m)).value_or(0));
            std::cout << engine::describeMove(m) << ": then " << after << "\n";
        }
    }

    if (!levelsText.empty()) {
        const std::vector<int> levels = parseLevels(levelsText);
        if (levels.empty()) return usage();
        // Chosen once, so that all the levels play the same positions and their rows can be
        // compared.
        const std::vector<engine::Position> start = engine::wonPositions(tables, ending, positions, seed);
        // Starting values that the first position's distance replaces, as long as it lies between
        // 0 and 1000.
        int shortest = 1000, longest = 0;
        for (const engine::Position& p : start) {
            const int v = tables.probe(p).value_or(0);
            shortest = std::min(shortest, v), longest = std::max(longest, v);
        }
        std::cout << start.size() << " won positions, " << shortest << "-" << longest << " plies to the capture\n";
        std::cout << "level | won | within optimum + 10 | plies over the optimum (won games) | think time a move: "
                     "mean, most\n";
        for (int level : levels) {
            const LevelFigures f = playLevel(tables, start, level, jobs);
            // The percentages are of all games, but the extra plies are averaged over the won
            // ones: 3 wins with 12 extra plies in total give 4. With no win, or no engine move, a
            // 0 is printed instead of dividing by zero. Seconds are turned into milliseconds here.
            std::cout << "L" << level << " | " << 100.0 * f.won / f.games << "% | " << 100.0 * f.withinTen / f.games
                      << "% | " << (f.won ? static_cast<double>(f.extraPlies) / f.won : 0) << " | "
                      << (f.moves ? 1000 * f.seconds / f.moves : 0) << " ms, " << 1000 * f.longest << " ms\n";
        }
    }
    return 0;
}
