// rumblefort: the game. The platform layer reads the command line; the game itself reads none.
#include <memory>
#include <string>

#include "app/game_setup.h"
#include "app/run_program.h"
#include "core/aids.h"
#include "game/startup.h"
#include "game/watch_game.h"

int main(int argc, char** argv) {
    return app::runMain("rumblefort", argc, argv, [](svc::Services& services, const app::Options& options) {
        auto game = std::make_unique<rf::Game>(services);  // the state lives on the heap, not the stack
        app::GameSetup setup;
        try {
            setup = app::setUpGames(options);
        } catch (const app::GameSetupError& e) {
            services.printError(std::string("rumblefort: ") + e.what());
            throw svc::ProgramEnd{2};
        }
        game->events = setup.recorder.get();
        game->computer = setup.computer.get();
        rf::Aids aids;
        if (options.aids) game->aids = &aids;
        if (setup.watch) rf::watchGame(*game);
        rf::startUp(*game);
    });
}
