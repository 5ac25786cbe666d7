/*
 * Replays a recorded game: a chooser hands out the stored moves one by one, and turns are played
 * until GameOver or the program's end.
 */
#include "game/watch_game.h"

#include <memory>

#include "core/game_over.h"
#include "core/speed.h"
#include "game/new_game.h"
#include "game/startup.h"
#include "game/turn.h"

namespace rf {

MoveChooser recordedMoves(std::vector<RecordedMove> moves) {
    // Shared, so that copies of the chooser advance one common position instead of each starting
    // again at the first move.
    auto next = std::make_shared<size_t>(0);
    return [moves = std::move(moves), next](const GameState&, std::span<const engine::Position>, int,
                                            const std::function<void()>&) -> std::optional<ChosenMove> {
        if (*next >= moves.size()) return std::nullopt;
        const RecordedMove& m = moves[(*next)++];
        return ChosenMove{m.from, m.to, m.promotion};
    };
}

void watchGame(Game& g) {
    GameState& s = g.state;
    startMachine(g);
    calibrateSpeed(g);  // the pace of the kill scenes, as the intro measures it
    namespace k = svc::keys;
    s.keyBindings = {k::kUp, k::kDown, k::kLeft, k::kRight, k::kEnter};
    try {
        newGame(g);
        // playTurn returns after each turn; GameOver is what leads out to the catch.
        for (;;) playTurn(g);
    } catch (const GameOver&) {
        g.svc.endProgram();
    }
}

}  // namespace rf
