// The time of the strongest level's move, as the game's computer player makes it: the engine's
// search on a few middle-game positions, its check-ins charged to the emulated clock through the
// services (in the browser, the page's backend then sleeps through Asyncify as the game's does).
// Prints one line of JSON: milliseconds per move, each position's best of three.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "engine/openings.h"
#include "engine/search.h"
#include "game/computer_player.h"
#include "services/services.h"
#ifdef __EMSCRIPTEN__
#include "services/web/web_backend.h"
#else
#include "services/headless/headless_backend.h"
#endif

int main() {
#ifdef __EMSCRIPTEN__
    svc::WebBackend backend(svc::WebOptions{});
#else
    svc::HeadlessBackend backend(svc::KeyScript{}, "", 12 * 3600.0);
#endif
    svc::Services services(backend);
    const auto poll = [&services] { services.spendSeconds(rf::kThinkSecondsPerPoll); };
    const std::vector<engine::Position> positions = engine::matchOpenings(4);
    std::printf("{\"level\": %d, \"msPerMove\": [", engine::kMaxLevel);
    for (size_t i = 0; i < positions.size(); ++i) {
        double best = 1e9;
        for (int run = 0; run < 3; ++run) {
            const auto t0 = std::chrono::steady_clock::now();
            const engine::SearchResult r = engine::chooseMove(positions[i], engine::kMaxLevel, poll);
            const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
            if (r.nodes > 0) best = std::min(best, ms);
        }
        std::printf("%s%.1f", i ? ", " : "", best);
    }
    std::printf("]}\n");
    return 0;
}
