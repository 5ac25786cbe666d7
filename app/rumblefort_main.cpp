// rumblefort: the game. The platform layer reads the command line; the game itself reads none.
#include <memory>
#include <string>

#include "app/run_program.h"
#include "core/aids.h"
#include "game/computer_player.h"
#include "game/startup.h"

int main(int argc, char** argv) {
    return app::runMain("rumblefort", argc, argv, [](svc::Services& services, const app::Options& options) {
        auto game = std::make_unique<rf::Game>(services);  // the state lives on the heap, not the stack
        std::unique_ptr<rf::ComputerPlayer> computer;
        if (options.computerSide1 || options.computerSide2) {
            computer = std::make_unique<rf::ComputerPlayer>(
                rf::ComputerSeats{options.computerSide1, options.computerSide2, options.level});
            game->computer = computer.get();
        }
        rf::Aids aids;
        if (options.aids) game->aids = &aids;
        rf::startUp(*game);
    });
}
