// rf_openings COUNT [--jobs N] [--seed S]: finds COUNT openings that keep the knights (see
// engine/openings.h), the i-th from the walks of seed S * 1000003 + i, and prints them as the
// source of engine/opening_list.cpp, each once.
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/openings.h"

namespace {

// Worker threads fill a vector with generated openings, then the main thread writes that vector to
// standard output as C++ source. Each index is claimed from a shared atomic counter and its seed
// comes from the base seed and that index, so the number of jobs changes neither the seeds nor the
// printed order. Progress goes to standard error, so standard output holds only the source.
int usage() {
    std::cerr << "usage: rf_openings COUNT [--jobs N] [--seed S]\n"
                 "  prints COUNT openings as the source of engine/opening_list.cpp\n";
    return 2;
}

// One line of C++: the position's text as a string literal.
std::string literal(const engine::Position& p) {
    std::string out = "    \"";
    for (char c : engine::formatPosition(p)) out += c == '\n' ? std::string("\\n") : std::string(1, c);
    return out + "\",\n";
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    int jobs = 1;
    uint64_t seed = 1;
    std::vector<std::string> positional;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--jobs" && i + 1 < args.size()) {
            jobs = std::atoi(args[++i].c_str());
            if (jobs < 1 || jobs > 64) return usage();
        } else if (args[i] == "--seed" && i + 1 < args.size()) {
            seed = std::strtoull(args[++i].c_str(), nullptr, 10);
        } else {
            positional.push_back(args[i]);
        }
    }
    if (positional.size() != 1) return usage();
    const int count = std::atoi(positional[0].c_str());
    if (count < 1 || count > 10000) return usage();

    // Sized before the threads start, so each thread writes its own elements without a lock and
    // nothing is reallocated under them.
    std::vector<engine::Position> found(static_cast<size_t>(count));
    std::atomic<int> next{0};
    std::mutex lock;  // standard error tells each opening as it is found
    std::vector<std::thread> threads;
    for (int t = 0; t < jobs; ++t)
        threads.emplace_back([&] {
            // Each thread overshoots once before it stops: with COUNT 10 and 4 jobs, the counter
            // ends at 14.
            for (int i; (i = next++) < count;) {
                // The factor exceeds the largest COUNT, so neighbouring base seeds share no walk
                // seeds: seed 1 uses at most 1000003 to 1010002, and seed 2 starts at 2000006.
                found[static_cast<size_t>(i)] = engine::generateOpening(seed * 1000003 + static_cast<uint64_t>(i));
                const std::lock_guard<std::mutex> guard(lock);
                std::cerr << "opening " << i + 1 << ":" << literal(found[static_cast<size_t>(i)]) << std::flush;
            }
        });
    for (auto& t : threads) t.join();

    std::cout << "// Written by rf_openings " << count << " --seed " << seed
              << ": the numbered openings of openings.h, number 1 first\n"
                 "// (an opening that two walks found is listed once).\n"
                 "#include \"engine/opening_list.h\"\n\nnamespace engine {\n\nnamespace {\n\n"
                 "const char* const kOpenings[] = {\n";
    // An opening is printed only if no equal one stands before it, so the first copy keeps its
    // place and the list may be shorter than COUNT.
    for (size_t i = 0; i < found.size(); ++i)
        if (std::find(found.begin(), found.begin() + static_cast<std::ptrdiff_t>(i), found[i]) ==
            found.begin() + static_cast<std::ptrdiff_t>(i))
            std::cout << literal(found[i]);
    std::cout << "};\n\n}  // namespace\n\nstd::span<const char* const> openingList() { return kOpenings; }\n\n"
                 "}  // namespace engine\n";
    return 0;
}
