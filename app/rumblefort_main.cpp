// rumblefort: the game. The platform layer reads the command line; the game itself reads none.
#include <memory>
#include <string>

#include "app/game_setup.h"
#include "app/options_file.h"
#include "app/run_program.h"
#include "core/aids.h"
#include "core/draw_rules.h"
#include "core/quick_start.h"
#include "game/startup.h"
#include "game/tap_walk.h"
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

namespace {

// A value of the command line that cannot be used, found once the program runs: one line on
// standard error and exit status 2, as the parser's own refusals.
[[noreturn]] void badRequest(svc::Services& services, const std::string& problem) {
    services.printError("rumblefort: " + problem);
    throw svc::ProgramEnd{2};
}

#if RF_ONLINE || RF_PAGE_ONLINE
// Where an online game begins: the host's choice, as its claim says (0: the standard start).
rf::StartChoice onlineStart(int opening) {
    rf::StartChoice start;
    if (opening > 0) {
        start.kind = rf::StartChoice::NumberedOpening;
        start.number = opening;
    }
    return start;
}
#endif

}  // namespace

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
            badRequest(services, e.what());
        }
        game->events = setup.recorder.get();
        game->computer = setup.computer.get();
        game->draws = setup.draws.get();
        rf::TapWalk taps;  // the browser page's taps on the board; nothing comes from the other backends
        game->taps = &taps;
        rf::Aids aids;
        if (options.aids || setup.aids) game->aids = &aids;
        rf::QuickStart quick;
        if (options.quick) {
            if (options.keptKeys) {
                const auto& k = *options.keptKeys;
                quick.keptKeys = rf::KeyBindings{k[0], k[1], k[2], k[3], k[4]};
            }
            if (options.keptColours)
                quick.keptColours = std::array<float, 2>{static_cast<float>((*options.keptColours)[0]),
                                                         static_cast<float>((*options.keptColours)[1])};
            if (options.optionsFile)
                quick.keepKeys = [&services, file = *options.optionsFile](const rf::KeyBindings& b) -> std::string {
                    std::string problem =
                        app::keepKeysInFile(file, {b.upKey, b.downKey, b.leftKey, b.rightKey, b.enterKey});
                    if (problem.empty()) problem = app::fileWritten(file);
                    if (problem.empty()) return "";
                    services.printError("rumblefort: the keys were not kept: " + problem);
                    return problem.substr(problem.rfind(": ") == std::string::npos ? 0 : problem.rfind(": ") + 2);
                };
            game->quick = &quick;
        }
#if RF_ONLINE
        // An online seat is claimed before the intro, and given up when the program ends.
        auto onlineDraws = std::make_unique<rf::DrawRules>();  // an online game's, when the host's claim has them
        std::unique_ptr<online::MqttLink> link;
        std::unique_ptr<rf::OnlineSeat> seat;
        if (options.host || options.join) {
            try {
                link =
                    online::claimSeat({options.host, options.roomCode, options.server, options.opening, options.draws});
            } catch (const online::BadSeatRequest& e) {
                badRequest(services, e.what());
            } catch (const online::SeatRefused& e) {
                throw svc::FatalError(e.what());
            }
            link->onNews([&services] { services.backend().wake(); });
            for (int side : {1, 2}) setup.recorder->setSideLabel(side, rf::onlineSeatLabel(side, link->roomCode()));
            // Both seats read the host's claim as each game begins: the same start, the same draw rules.
            setup.recorder->setStartSource([&link, &g = *game, rules = onlineDraws.get()] {
                g.draws = link->drawRules() ? rules : nullptr;
                return onlineStart(link->opening());
            });
            seat = std::make_unique<rf::OnlineSeat>(*link, options.headless);
            game->computer = seat.get();
            aids.offersTakebacks = false;  // a friend online never takes moves back
        }
#elif RF_PAGE_ONLINE
        // In the browser the page's script holds the connection (WebSockets); the seat reads its messages.
        auto onlineDraws = std::make_unique<rf::DrawRules>();  // an online game's, when the host's claim has them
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
                    online::seatSetupOf({options.host, options.roomCode, options.server, options.opening, options.draws}),
                    online::MessagePort{svc::pageClientId, svc::pageOpenRoom, svc::pageRoom, svc::pageConnect,
                                        svc::pageConnectionState, svc::pagePublish, next, wait,
                                        svc::pageWallSeconds, svc::pageFetchAgain});
            } catch (const online::BadSeatRequest& e) {
                badRequest(services, e.what());
            } catch (const online::SeatRefused& e) {
                throw svc::FatalError(e.what());
            }
            for (int side : {1, 2}) setup.recorder->setSideLabel(side, rf::onlineSeatLabel(side, link->roomCode()));
            // Both seats read the host's claim as each game begins: the same start, the same draw rules.
            setup.recorder->setStartSource([&link, &g = *game, rules = onlineDraws.get()] {
                g.draws = link->drawRules() ? rules : nullptr;
                return onlineStart(link->opening());
            });
            // A page in lockstep (the tests) waits for the friend as a headless run does.
            seat = std::make_unique<rf::OnlineSeat>(*link, svc::webOptionsFromPage("rumblefort").lockstep);
            game->computer = seat.get();
            aids.offersTakebacks = false;  // a friend online never takes moves back
        }
#else
        if (options.host || options.join) throw svc::FatalError("--host and --join: this build plays at one machine");
#endif
        if (setup.watch) rf::watchGame(*game);
        rf::startUp(*game);
    });
}
