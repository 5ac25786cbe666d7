#pragma once
// The window's game controllers (SDL's game controller interface): opened when plugged in, closed
// when pulled out, their buttons and left stick typed as keys through services/gamepad_keys.h.
#include <SDL.h>

#include <map>
#include <string>
#include <vector>

#include "services/gamepad_keys.h"

namespace svc {

class GameControllers {
public:
    // Starts SDL's game controller part; without it (no joystick support) there are no controllers.
    GameControllers();
    ~GameControllers();
    GameControllers(const GameControllers&) = delete;
    GameControllers& operator=(const GameControllers&) = delete;

    // The keys one SDL event types (none for events of other kinds).
    std::vector<std::string> handle(const SDL_Event& e);

private:
    struct Controller {
        SDL_GameController* handle = nullptr;
        PadKeys keys;
    };
    std::vector<std::string> typed(SDL_JoystickID id);

    bool started_ = false;
    std::map<SDL_JoystickID, Controller> controllers_;
};

}  // namespace svc
