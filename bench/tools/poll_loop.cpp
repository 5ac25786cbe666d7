// A program that only waits for keys, for measuring the window's idle processor use and key
// latency: prints every key with the wall-clock time it was read; Esc ends it.
#include <chrono>
#include <cstdio>

#include "app/run_program.h"

int main(int argc, char** argv) {
    return app::runMain("rf_poll_loop", std::vector<std::string>(argv + 1, argv + argc), [](svc::Services& s) {
        s.printText("PRESS KEYS; ESC ENDS");
        for (;;) {
            const std::string key = s.pollKey();
            if (key.empty()) continue;
            const double wall =
                std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
            std::printf("%.6f key", wall);
            for (unsigned char c : key) std::printf(" %02x", c);
            std::printf("\n");
            std::fflush(stdout);
            if (key == svc::keys::kEsc) s.endProgram();
        }
    });
}
