// rumblefort: the game. The platform layer reads the command line; the game itself reads none.
#include <memory>
#include <string>

#include "app/run_program.h"
#include "core/aids.h"
#include "game/computer_player.h"
#include "game/startup.h"
#if RF_ONLINE
#include "game/online_seat.h"
#include "online/online_seat_setup.h"
#endif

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
#if RF_ONLINE
        // An online seat is claimed before the intro, and given up when the program ends.
        std::unique_ptr<online::MqttLink> link;
        std::unique_ptr<rf::OnlineSeat> seat;
        if (options.host || options.join) {
            try {
                link = online::claimSeat({options.host, options.roomCode, options.server});
            } catch (const online::SeatRefused& e) {
                throw svc::FatalError(e.what());
            }
            link->onNews([&services] { services.backend().wake(); });
            seat = std::make_unique<rf::OnlineSeat>(*link, options.headless);
            game->computer = seat.get();
        }
#else
        if (options.host || options.join) throw svc::FatalError("--host and --join: this build plays at one machine");
#endif
        rf::startUp(*game);
    });
}
