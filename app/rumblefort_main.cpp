// rumblefort: the game. The platform layer reads the command line; the game itself reads none.
#include <memory>
#include <string>

#include "app/game_setup.h"
#include "app/run_program.h"
#include "core/aids.h"
#include "game/startup.h"
#include "game/watch_game.h"
#if RF_ONLINE
#include "game/online_seat.h"
#include "online/online_seat_setup.h"
#elif RF_PAGE_ONLINE
#include "game/online_seat.h"
#include "online/page_link.h"
#include "services/web/page_socket.h"
#include "services/web/web_backend.h"
#endif

#if RF_ONLINE || RF_PAGE_ONLINE
namespace {

// Where an online game begins: the host's choice, as its claim says (0: the standard start).
rf::StartChoice onlineStart(int opening) {
    rf::StartChoice start;
    if (opening > 0) {
        start.kind = rf::StartChoice::NumberedOpening;
        start.number = opening;
    }
    return start;
}

}  // namespace
#endif

int main(int argc, char** argv) {
    return app::runMain("rumblefort", argc, argv, [](svc::Services& services, const app::Options& options) {
        auto game = std::make_unique<rf::Game>(services);  // the state lives on the heap, not the stack
        {
            // Under the folder's lock no save of another program is under way.
            const svc::Services::FolderHold held = services.holdDataFolder(svc::LockKind::Exclusive);
            for (const std::string& problem : app::removeStaleGameTemporaries()) services.printError(problem);
        }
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
#if RF_ONLINE
        // An online seat is claimed before the intro, and given up when the program ends.
        std::unique_ptr<online::MqttLink> link;
        std::unique_ptr<rf::OnlineSeat> seat;
        if (options.host || options.join) {
            try {
                link = online::claimSeat({options.host, options.roomCode, options.server, options.opening});
            } catch (const online::SeatRefused& e) {
                throw svc::FatalError(e.what());
            }
            link->onNews([&services] { services.backend().wake(); });
            for (int side : {1, 2}) setup.recorder->setSideLabel(side, rf::onlineSeatLabel(side, link->roomCode()));
            setup.recorder->setStartSource([&link] { return onlineStart(link->opening()); });
            seat = std::make_unique<rf::OnlineSeat>(*link, options.headless);
            game->computer = seat.get();
        }
#elif RF_PAGE_ONLINE
        // In the browser the page's script holds the connection (WebSockets); the seat reads its messages.
        std::unique_ptr<online::PageLink> link;
        std::unique_ptr<rf::OnlineSeat> seat;
        if (options.host || options.join) {
            const auto next = [] {
                std::optional<online::Arrived> a;
                if (auto m = svc::pageNextMessage(online::kLargestText)) a = online::Arrived{m->topic, m->text, m->empty};
                return a;
            };
            // What the seat drew before it waits (the friend's absence) shows: in lockstep no
            // keyboard poll presents it.
            const auto wait = [&services](double seconds) {
                services.backend().showScreen(services.screen());
                return svc::pageWaitForMessage(seconds);
            };
            try {
                link = std::make_unique<online::PageLink>(
                    online::seatSetupOf({options.host, options.roomCode, options.server, options.opening}),
                    online::MessagePort{svc::pageClientId, svc::pageOpenRoom, svc::pageRoom, svc::pageConnect,
                                        svc::pageConnectionState, svc::pagePublish, next, wait,
                                        svc::pageWallSeconds, svc::pageFetchAgain});
            } catch (const online::SeatRefused& e) {
                throw svc::FatalError(e.what());
            }
            for (int side : {1, 2}) setup.recorder->setSideLabel(side, rf::onlineSeatLabel(side, link->roomCode()));
            setup.recorder->setStartSource([&link] { return onlineStart(link->opening()); });
            // A page in lockstep (the tests) waits for the friend as a headless run does.
            seat = std::make_unique<rf::OnlineSeat>(*link, svc::webOptionsFromPage("rumblefort").lockstep);
            game->computer = seat.get();
        }
#else
        if (options.host || options.join) throw svc::FatalError("--host and --join: this build plays at one machine");
#endif
        if (setup.watch) rf::watchGame(*game);
        rf::startUp(*game);
    });
}
