// rf_tune PAIRS [--nodes N] [--passes P] [--accept SHARE] [--jobs J] [--seed S]: tunes the
// evaluation weights by self-play. One weight at a time, it plays the weights with that one
// raised, and then lowered, by a step against the current weights: PAIRS pairs of games at N
// nodes a move, from seeded openings with the colours swapped. A change that scores at least
// SHARE of the points (0.54 unless given) is kept. Each pass halves the steps. It prints every
// decision and, at the end, the weights.
#include <atomic>
#include <cstdlib>
#include <iomanip>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "engine/eval.h"
#include "engine/match.h"
#include "engine/openings.h"

namespace {

struct Options {
    int pairs = 0;
    uint64_t nodes = 3000;
    int passes = 2;
    int jobs = 1;
    uint64_t seed = 1;
    double accept = 0.54;
};

int usage() {
    std::cerr << "usage: rf_tune PAIRS [--nodes N] [--passes P] [--accept SHARE] [--jobs J] [--seed S]\n";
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
    return 6;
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
        else if (o.pairs == 0)
            o.pairs = std::atoi(args[i].c_str());
        else
            return usage();
    }
    if (o.pairs < 1 || o.nodes < 100 || o.passes < 1 || o.jobs < 1 || o.jobs > 64 || o.accept <= 0.5) return usage();

    engine::EvalWeights current = engine::evalWeights();
    std::vector<int> steps;
    for (int i = 0; i < engine::kEvalTerms; ++i) steps.push_back(firstStep(i, current.weight[i]));
    // A pool of openings, of which every trial takes the next PAIRS, so that no change is kept
    // for one set of openings alone.
    const std::vector<engine::Position> pool = engine::matchOpenings(o.pairs * 8, o.seed);
    uint64_t round = 0;
    for (int pass = 1; pass <= o.passes; ++pass) {
        for (int term = 0; term < engine::kEvalTerms; ++term) {
            if (term == engine::kMaterial) continue;  // the pawn is the unit
            for (int direction : {+1, -1}) {
                engine::EvalWeights trial = current;
                trial.weight[term] += direction * steps[term];
                ++round;
                std::vector<engine::Position> openings;
                for (int i = 0; i < o.pairs; ++i) openings.push_back(pool[(round * o.pairs + i) % pool.size()]);
                const double s = score(trial, current, openings, o, round * 100003);
                const bool keep = s >= o.accept;
                std::cout << "pass " << pass << ": " << engine::evalTermName(term) << " " << current.weight[term]
                          << " -> " << trial.weight[term] << ": " << std::fixed << std::setprecision(3) << s
                          << (keep ? " kept" : "") << std::endl;
                if (keep) {
                    current = trial;
                    break;
                }
            }
        }
        for (int& s : steps) s = std::max(1, s / 2);
    }
    std::cout << "tuned weights:\n";
    printWeights(current);
    std::cout << "as code:\n   ";
    for (int i = 0; i < engine::kEvalTerms; ++i) std::cout << " " << current.weight[i] << ",";
    std::cout << "\n";
    return 0;
}
