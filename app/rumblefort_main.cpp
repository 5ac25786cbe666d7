// rumblefort: the game. The platform layer reads the command line; the game itself reads none.
#include <memory>
#include <string>

#include "app/run_program.h"
#include "core/startup.h"

int main(int argc, char** argv) {
    return app::runMain("rumblefort", argc, argv, [](svc::Services& services) {
        auto game = std::make_unique<rf::Game>(services);  // the state lives on the heap, not the stack
        rf::startUp(*game);
    });
}
