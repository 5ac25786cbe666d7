/*
 * Keeps SDL's open controllers in a map and turns their events into key strings. A button or axis
 * event serves only as a signal: handle() has typed() read that controller's whole present state,
 * which the controller's own PadKeys turns into keys. The map goes by SDL's instance id, which the
 * button, axis and removal events carry.
 */
#include "services/window/game_controllers.h"

namespace svc {

namespace {

// SDL's axes run from -32768 to 32767, so a reading of 16384 becomes 0.5.
constexpr double kAxisRange = 32768.0;

PadButtons buttonsDown(SDL_GameController* c) {
    const struct {
        SDL_GameControllerButton sdl;
        PadButton pad;
    } buttons[] = {
        {SDL_CONTROLLER_BUTTON_DPAD_UP, PadButton::Up},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, PadButton::Down},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, PadButton::Left},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, PadButton::Right},
        {SDL_CONTROLLER_BUTTON_A, PadButton::A},
        {SDL_CONTROLLER_BUTTON_B, PadButton::B},
        {SDL_CONTROLLER_BUTTON_START, PadButton::Start},
    };
    PadButtons down = 0;
    for (const auto& b : buttons)
        if (SDL_GameControllerGetButton(c, b.sdl)) down |= padBit(b.pad);
    return down | stickButtons(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTX) / kAxisRange,
                               SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTY) / kAxisRange);
}

}  // namespace

GameControllers::GameControllers() { started_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0; }

// The handles are closed while the subsystem still runs, so it is quit last.
GameControllers::~GameControllers() {
    for (auto& [id, c] : controllers_) SDL_GameControllerClose(c.handle);
    if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

std::vector<std::string> GameControllers::typed(SDL_JoystickID id) {
    const auto found = controllers_.find(id);
    if (found == controllers_.end()) return {};
    return found->second.keys.update(buttonsDown(found->second.handle));
}

std::vector<std::string> GameControllers::handle(const SDL_Event& e) {
    if (!started_) return {};
    switch (e.type) {
        case SDL_CONTROLLERDEVICEADDED:
            // SDL reports the controllers present at the start as added too.
            if (SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which)) {
                // An added event carries a device index, not an instance id, so the id is asked of
                // the opened joystick.
                const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
                // Opening a device again gives the same handle with its count raised; this close
                // takes back only the extra one.
                if (controllers_.count(id))
                    SDL_GameControllerClose(c);
                else
                    controllers_[id].handle = c;
            }
            return {};
        case SDL_CONTROLLERDEVICEREMOVED: {
            const auto found = controllers_.find(e.cdevice.which);
            if (found != controllers_.end()) {
                SDL_GameControllerClose(found->second.handle);
                // The PadKeys goes too, so a controller plugged in again starts with fresh key
                // state.
                controllers_.erase(found);
            }
            return {};
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: return typed(e.cbutton.which);
        case SDL_CONTROLLERAXISMOTION: return typed(e.caxis.which);
        default: return {};
    }
}

}  // namespace svc
