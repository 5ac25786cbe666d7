// rf_tune PAIRS [--nodes N] [--passes P] [--accept SHARE] [--jobs J] [--seed S] [--start FILE]
//         [--terms FIRST-LAST] [--versus FILE] [--screen SHARE]: tunes the evaluation weights by self-play. One
// weight at a time, it plays the weights with that one raised, and then lowered, by a step
// against the current weights: PAIRS pairs of games at N nodes a move, from seeded openings with
// the colours swapped. A change that scores at least SHARE of the points (0.54 unless given) is
// kept. Each pass halves the steps. It prints every decision and, at the end, the weights.
// The weights start from the committed ones, or from FILE (the numbers of the "as code" line it
// prints, in term order). With --versus it tunes nothing: it plays the start weights against
// those of FILE over PAIRS pairs and prints the score. With --screen, a step is not kept on its
// own: each step that scores at least SHARE (its better direction) is noted, and at the end of
// the pass all of them together play the current weights over 4 * PAIRS pairs, kept when they
// score at least the --accept share.
#include <atomic>
#include <cstdlib>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/eval.h"
#include "engine/openings.h"
#include "engine/tools/match.h"

namespace {

struct Options {
    int pairs = 0;
    uint64_t nodes = 3000;
    int passes = 2;
    int jobs = 1;
    uint64_t seed = 1;
    double accept = 0.54;
    double screen = 0;  // when set: note steps scoring this much, then try them all together
    std::string start, versus;
    int firstTerm = 1, lastTerm = engine::kEvalTerms - 1;  // the pawn (term 0) is the unit
};

// Weights from a file of kEvalTerms integers separated by spaces, commas or line ends.
std::optional<engine::EvalWeights> readWeights(const std::string& path) {
    std::ifstream in(path);
    if (!in) return std::nullopt;
    std::stringstream text;
    text << in.rdbuf();
    std::string numbers = text.str();
    for (char& c : numbers)
        if (c == ',') c = ' ';
    std::istringstream values(numbers);
    engine::EvalWeights w;
    for (int& v : w.weight)
        if (!(values >> v)) return std::nullopt;
    std::string rest;
    if (values >> rest) return std::nullopt;
    return w;
}

constexpr int kMaxStepsOneWay = 4;

int usage() {
    std::cerr << "usage: rf_tune PAIRS [--nodes N] [--passes P] [--accept SHARE] [--jobs J] [--seed S]\n"
                 "               [--start FILE] [--terms FIRST-LAST] [--versus FILE] [--screen SHARE]\n";
    return 2;
}

engine::MatchPlayer playerWith(const engine::EvalWeights& w, uint64_t nodes) {
    engine::MatchPlayer p;
    p.settings.nodeBudget = nodes;
    p.settings.weights = &w;
    return p;
}

// The share of the points that `trial` takes from `current` over a pair of games per opening.
double score(const engine::EvalWeights& trial, const engine::EvalWeights& current,
             const std::vector<engine::Position>& openings, const Options& o, uint64_t seed) {
    const engine::MatchPlayer a = playerWith(trial, o.nodes), b = playerWith(current, o.nodes);
    std::atomic<int> halfPoints{0};
    std::atomic<int> next{0};
    const int games = static_cast<int>(openings.size()) * 2;
    std::vector<std::thread> pool;
    for (int t = 0; t < o.jobs; ++t)
        pool.emplace_back([&] {
            for (int g; (g = next++) < games;) {
                const bool trialIsSide1 = g % 2 == 0;
                const engine::Outcome r =
                    engine::playGame(openings[g / 2], trialIsSide1 ? a : b, trialIsSide1 ? b : a, seed + g).outcome;
                if (r == engine::Outcome::Draw)
                    halfPoints += 1;
                else if ((r == engine::Outcome::Side1Wins) == trialIsSide1)
                    halfPoints += 2;
            }
        });
    for (auto& t : pool) t.join();
    return halfPoints / (2.0 * games);
}

// The first step of each weight: a tenth of a piece's value, a few points for the rest.
int firstStep(int term, int value) {
    if (term >= engine::kMaterial && term < engine::kMobility) return std::max(10, value / 10);
    if (term == engine::kMobility) return 6;  // the knight's reach counts most here
    if (term < engine::kPawnProgress) return 2;
    if (term <= engine::kTempo) return 6;
    // The king's squares are counted by the dozen (exposure) or by the handful (attacks); the
    // pawn and bishop terms are counted once a pawn, so their steps are bigger.
    if (term == engine::kKingKnightExposure) return 2;
    if (term == engine::kKnightsAtKing || term == engine::kLinesAtKing) return 4;
    if (term == engine::kBishopPair) return 20;
    return 10;
}

void printCode(const engine::EvalWeights& w) {
    for (int i = 0; i < engine::kEvalTerms; ++i) std::cout << " " << w.weight[i] << ",";
    std::cout << "\n";
}

void printWeights(const engine::EvalWeights& w) {
    for (int i = 0; i < engine::kEvalTerms; ++i)
        std::cout << "  " << std::setw(16) << engine::evalTermName(i) << " " << w.weight[i] << "\n";
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    std::vector<std::string> args(argv + 1, argv + argc);
    for (size_t i = 0; i < args.size(); ++i) {
        const bool hasValue = i + 1 < args.size();
        if (args[i] == "--nodes" && hasValue)
            o.nodes = std::strtoull(args[++i].c_str(), nullptr, 10);
        else if (args[i] == "--passes" && hasValue)
            o.passes = std::atoi(args[++i].c_str());
        else if (args[i] == "--accept" && hasValue)
            o.accept = std::atof(args[++i].c_str());
        else if (args[i] == "--jobs" && hasValue)
            o.jobs = std::atoi(args[++i].c_str());
        else if (args[i] == "--seed" && hasValue)
            o.seed = std::strtoull(args[++i].c_str(), nullptr, 10);
        else if (args[i] == "--screen" && hasValue)
            o.screen = std::atof(args[++i].c_str());
        else if (args[i] == "--start" && hasValue)
            o.start = args[++i];
        else if (args[i] == "--versus" && hasValue)
            o.versus = args[++i];
        else if (args[i] == "--terms" && hasValue) {
            const std::string range = args[++i];
            const size_t dash = range.find('-');
            if (dash == std::string::npos) return usage();
            o.firstTerm = std::atoi(range.substr(0, dash).c_str());
            o.lastTerm = std::atoi(range.substr(dash + 1).c_str());
            if (o.firstTerm < 1 || o.lastTerm >= engine::kEvalTerms || o.firstTerm > o.lastTerm) return usage();
        } else if (o.pairs == 0)
            o.pairs = std::atoi(args[i].c_str());
        else
            return usage();
    }
    if (o.pairs < 1 || o.nodes < 100 || o.passes < 1 || o.jobs < 1 || o.jobs > 64 || o.accept <= 0.5) return usage();

    engine::EvalWeights current = engine::evalWeights();
    if (!o.start.empty()) {
        const auto w = readWeights(o.start);
        if (!w) {
            std::cerr << "rf_tune: " << o.start << ": expected " << engine::kEvalTerms << " whole numbers\n";
            return 2;
        }
        current = *w;
    }
    if (!o.versus.empty()) {
        const auto other = readWeights(o.versus);
        if (!other) {
            std::cerr << "rf_tune: " << o.versus << ": expected " << engine::kEvalTerms << " whole numbers\n";
            return 2;
        }
        const std::vector<engine::Position> openings = engine::matchOpenings(o.pairs, o.seed);
        const double s = score(current, *other, openings, o, o.seed * 100003);
        std::cout << "start weights vs " << o.versus << ": " << std::fixed << std::setprecision(3) << s
                  << " of the points in " << 2 * o.pairs << " games\n";
        return 0;
    }
    std::vector<int> steps;
    for (int i = 0; i < engine::kEvalTerms; ++i) steps.push_back(firstStep(i, current.weight[i]));
    // A pool of openings, of which every trial takes the next ones, so that no change is kept
    // for one set of openings alone.
    const std::vector<engine::Position> pool = engine::matchOpenings(o.pairs * 16, o.seed);
    uint64_t round = 0;
    size_t nextOpening = 0;
    auto play = [&](const engine::EvalWeights& trial, int pairs) {
        std::vector<engine::Position> openings;
        for (int i = 0; i < pairs; ++i) openings.push_back(pool[nextOpening++ % pool.size()]);
        return score(trial, current, openings, o, ++round * 100003);
    };
    auto print = [](int pass, int term, int from, int to, double s, bool keep) {
        std::cout << "pass " << pass << ": " << engine::evalTermName(term) << " " << from << " -> " << to << ": "
                  << std::fixed << std::setprecision(3) << s << (keep ? " kept" : "") << std::endl;
    };
    for (int pass = 1; pass <= o.passes; ++pass) {
        engine::EvalWeights combined = current;
        for (int term = o.firstTerm; term <= o.lastTerm; ++term) {
            // A kept step is followed by another the same way, so that a weight far from its
            // best value gets there in one pass. When screening, each step is only noted.
            double best = 0;
            for (int direction : {+1, -1}) {
                int kept = 0;
                for (bool keep = true; keep && kept < kMaxStepsOneWay;) {
                    engine::EvalWeights trial = current;
                    trial.weight[term] += direction * steps[term];
                    const double s = play(trial, o.pairs);
                    keep = o.screen == 0 && s >= o.accept;
                    print(pass, term, current.weight[term], trial.weight[term], s, keep);
                    if (keep) current = trial, ++kept;
                    if (o.screen > 0 && s >= o.screen && s > best) {
                        best = s;
                        combined.weight[term] = trial.weight[term];
                    }
                }
                if (kept > 0) break;
            }
        }
        if (o.screen > 0) {
            // Every step that screened well, all at once, against the current weights over four
            // times the games.
            const double s = play(combined, 4 * o.pairs);
            const bool keep = s >= o.accept;
            std::cout << "pass " << pass << ": the steps that scored at least " << o.screen
                      << " together: " << std::fixed << std::setprecision(3) << s << " in " << 8 * o.pairs << " games"
                      << (keep ? " kept" : "") << std::endl;
            std::cout << "   ";
            printCode(combined);
            if (keep) current = combined;
        }
        for (int& s : steps) s = std::max(1, s / 2);
    }
    std::cout << "tuned weights:\n";
    printWeights(current);
    std::cout << "as code:\n   ";
    printCode(current);
    return 0;
}
