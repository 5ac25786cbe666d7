// rf_tune GAMES [--nodes N] [--rounds R] [--jobs J] [--seed S] [--check GAMES]: tunes the
// evaluation weights by self-play. Each round plays GAMES games of the engine against itself
// (N nodes a move, pairs of games from seeded openings with the colours swapped), keeps the
// positions where the search and the static evaluation nearly agree, labels each with the
// game's result for its side to move, and fits the weights so that a logistic curve of the
// evaluation predicts those results best. The next round plays with the fitted weights. At the
// end it prints the weights and plays the tuned weights against the ones it started from.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <iomanip>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/board.h"
#include "engine/eval.h"
#include "engine/match.h"
#include "engine/openings.h"

namespace {

struct Options {
    int games = 0;
    uint64_t nodes = 3000;
    int rounds = 2;
    int jobs = 1;
    uint64_t seed = 1;
    int checkGames = 200;
};

int usage() {
    std::cerr << "usage: rf_tune GAMES [--nodes N] [--rounds R] [--jobs J] [--seed S] [--check GAMES]\n";
    return 2;
}

struct Sample {
    std::array<int, engine::kEvalTerms> terms;
    double result;  // for the side to move: 1 won, 0.5 drawn, 0 lost
};

// Runs job(i) for i in 0..count-1 on `threads` threads.
template <class Job>
void parallelFor(int count, int threads, Job&& job) {
    std::atomic<int> next{0};
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t)
        pool.emplace_back([&] {
            for (int i; (i = next++) < count;) job(i);
        });
    for (auto& t : pool) t.join();
}

engine::MatchPlayer playerWith(const engine::EvalWeights& w, uint64_t nodes) {
    engine::MatchPlayer p;
    p.settings.nodeBudget = nodes;
    p.settings.weights = &w;
    return p;
}

std::vector<Sample> selfPlay(const engine::EvalWeights& w, const Options& o, uint64_t seed) {
    const std::vector<engine::Position> openings = engine::matchOpenings((o.games + 1) / 2, seed);
    const engine::MatchPlayer player = playerWith(w, o.nodes);
    std::mutex lock;
    std::vector<Sample> samples;
    parallelFor(o.games, o.jobs, [&](int g) {
        struct Seen {
            std::array<int, engine::kEvalTerms> terms;
            int side;
        };
        std::vector<Seen> seen;
        const engine::GameRecord r = engine::playGame(
            openings[g / 2], player, player, seed * 31 + static_cast<uint64_t>(g),
            [&](const engine::Position& p, const engine::SearchResult& s, double) {
                const engine::Board b(p);
                if (b.kingThreatened() || std::abs(s.score) >= engine::kWinBound) return;
                if (std::abs(s.score - engine::evaluate(b, w)) > 60) return;  // not quiet
                seen.push_back({engine::evalTerms(b), p.sideToMove});
            });
        std::lock_guard<std::mutex> guard(lock);
        for (const Seen& s : seen) {
            double result = 0.5;
            if (r.outcome == engine::Outcome::Side1Wins) result = s.side == 1 ? 1 : 0;
            if (r.outcome == engine::Outcome::Side2Wins) result = s.side == 2 ? 1 : 0;
            samples.push_back({s.terms, result});
        }
    });
    return samples;
}

double predict(const std::vector<double>& w, const Sample& s, double k) {
    double e = 0;
    for (int i = 0; i < engine::kEvalTerms; ++i) e += w[i] * s.terms[i];
    return 1.0 / (1.0 + std::exp(-k * e));
}

double meanError(const std::vector<double>& w, const std::vector<Sample>& samples, double k) {
    double sum = 0;
    for (const Sample& s : samples) {
        const double d = predict(w, s, k) - s.result;
        sum += d * d;
    }
    return sum / static_cast<double>(samples.size());
}

// The scale of the logistic curve that fits the weights as they are.
double fitScale(const std::vector<double>& w, const std::vector<Sample>& samples) {
    double best = 0.004, bestError = meanError(w, samples, best);
    for (double k = 0.0005; k <= 0.02; k += 0.0005) {
        const double e = meanError(w, samples, k);
        if (e < bestError) best = k, bestError = e;
    }
    return best;
}

// Gradient descent (Adam) on the mean squared error of the predictions.
std::vector<double> fitWeights(std::vector<double> w, const std::vector<Sample>& samples, double k, int jobs) {
    constexpr int kSteps = 1500;
    constexpr double kRate = 1.0, kBeta1 = 0.9, kBeta2 = 0.999;
    std::vector<double> m(w.size(), 0), v(w.size(), 0);
    for (int step = 1; step <= kSteps; ++step) {
        std::vector<std::vector<double>> partial(jobs, std::vector<double>(w.size(), 0));
        const size_t chunk = (samples.size() + jobs - 1) / jobs;
        parallelFor(jobs, jobs, [&](int t) {
            const size_t end = std::min(samples.size(), (t + 1) * chunk);
            for (size_t i = t * chunk; i < end; ++i) {
                const double p = predict(w, samples[i], k);
                const double g = (p - samples[i].result) * p * (1 - p) * k;
                for (size_t j = 0; j < w.size(); ++j) partial[t][j] += g * samples[i].terms[j];
            }
        });
        for (size_t j = 0; j < w.size(); ++j) {
            double g = 0;
            for (const auto& p : partial) g += p[j];
            g = 2 * g / static_cast<double>(samples.size());
            m[j] = kBeta1 * m[j] + (1 - kBeta1) * g;
            v[j] = kBeta2 * v[j] + (1 - kBeta2) * g * g;
            const double mHat = m[j] / (1 - std::pow(kBeta1, step)), vHat = v[j] / (1 - std::pow(kBeta2, step));
            w[j] -= kRate * mHat / (std::sqrt(vHat) + 1e-12);
        }
    }
    return w;
}

engine::EvalWeights rounded(const std::vector<double>& w) {
    engine::EvalWeights e;
    for (int i = 0; i < engine::kEvalTerms; ++i) e.weight[i] = static_cast<int>(std::lround(w[i]));
    return e;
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
        else if (args[i] == "--rounds" && hasValue)
            o.rounds = std::atoi(args[++i].c_str());
        else if (args[i] == "--jobs" && hasValue)
            o.jobs = std::atoi(args[++i].c_str());
        else if (args[i] == "--seed" && hasValue)
            o.seed = std::strtoull(args[++i].c_str(), nullptr, 10);
        else if (args[i] == "--check" && hasValue)
            o.checkGames = std::atoi(args[++i].c_str());
        else if (o.games == 0)
            o.games = std::atoi(args[i].c_str());
        else
            return usage();
    }
    if (o.games < 2 || o.nodes < 100 || o.rounds < 1 || o.jobs < 1 || o.jobs > 64 || o.checkGames < 0) return usage();

    const engine::EvalWeights start = engine::evalWeights();
    engine::EvalWeights current = start;
    for (int round = 1; round <= o.rounds; ++round) {
        const std::vector<Sample> samples = selfPlay(current, o, o.seed + static_cast<uint64_t>(round) * 1000);
        std::vector<double> w(current.weight.begin(), current.weight.end());
        const double k = fitScale(w, samples);
        const double before = meanError(w, samples, k);
        w = fitWeights(w, samples, k, o.jobs);
        current = rounded(w);
        std::cout << "round " << round << ": " << o.games << " games, " << samples.size() << " positions, scale "
                  << k << ", mean squared error " << before << " -> " << meanError(w, samples, k) << "\n";
        printWeights(current);
        std::cout << std::flush;
    }

    if (o.checkGames > 0) {
        const std::vector<engine::Position> openings = engine::matchOpenings((o.checkGames + 1) / 2, o.seed + 99);
        const engine::MatchPlayer tuned = playerWith(current, o.nodes), old = playerWith(start, o.nodes);
        std::atomic<int> wins{0}, losses{0}, draws{0};
        parallelFor(static_cast<int>(openings.size()) * 2, o.jobs, [&](int g) {
            const bool tunedIsSide1 = g % 2 == 0;
            const engine::GameRecord r = engine::playGame(openings[g / 2], tunedIsSide1 ? tuned : old,
                                                          tunedIsSide1 ? old : tuned, 0xC4EC0ULL + g);
            if (r.outcome == engine::Outcome::Draw)
                ++draws;
            else if ((r.outcome == engine::Outcome::Side1Wins) == tunedIsSide1)
                ++wins;
            else
                ++losses;
        });
        std::cout << "tuned vs starting weights at " << o.nodes << " nodes a move: " << wins << " wins, " << losses
                  << " losses, " << draws << " draws\n";
    }
    std::cout << "as code:\n   ";
    for (int i = 0; i < engine::kEvalTerms; ++i) std::cout << " " << current.weight[i] << ",";
    std::cout << "\n";
    return 0;
}
