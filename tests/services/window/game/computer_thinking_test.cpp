// The computer thinking in a real window (SDL's offscreen driver): closing the window or typing
// "Q" ends the program while the engine is still searching.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>

#include "engine/movegen.h"
#include "engine/search.h"
#include "game/computer_player.h"
#include "game/turn.h"
#include "services/services.h"
#include "services/window/window_backend.h"

namespace {

// Side 2 to move at level 5 in a position with no king to take at once: a full search.
void setUpThinkingPosition(rf::GameState& s) {
    // The two colours double as side marks: the loop below writes 113 or 26 into ownerGrid and
    // currentColor names the side to move, so the values must agree.
    s.player1Color = 113;
    s.player2Color = 26;
    s.cursorColor = 44;
    s.keyBindings = {svc::keys::kUp, svc::keys::kDown, svc::keys::kLeft, svc::keys::kRight, svc::keys::kEnter};
    s.cursorRow = s.cursorCol = 1;
    engine::Position p = engine::startPosition();
    p = engine::applyMove(p, {static_cast<int8_t>(engine::squareIndex(1, 2)),
                              static_cast<int8_t>(engine::squareIndex(8, 2)), 0});  // the knight's wide jump
    for (int row = 1; row <= 8; ++row)
        for (int col = 1; col <= 8; ++col) {
            // The sign of a board value gives its side and kindOf its piece; an empty square is 0
            // and gets owner 0.
            const int8_t v = p.board[engine::squareIndex(row, col)];
            s.pieceGrid[row][col] = static_cast<int16_t>(engine::kindOf(v));
            s.ownerGrid[row][col] = static_cast<int16_t>(v > 0 ? 113 : v < 0 ? 26 : 0);
        }
    s.currentColor = 26;
}

TEST(WindowComputer, ClosingTheWindowOrQEndsTheProgramWhileItThinks) {
    // SDL reads these when its video and renderer start, so they must be set before the window is
    // constructed.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);
    setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
    const struct {
        const char* what;
        bool close;  // else "Q" typed
    } cases[] = {{"the window closed", true}, {"Q typed", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        svc::WindowBackend window(svc::WindowOptions{"rumblefort", 1, false});
        svc::Services services(window);
        rf::Game game(services);
        setUpThinkingPosition(game.state);
        int checkIns = 0, checkInsAtEvent = 0;
        bool searchFinished = false;
        // The second argument runs the real rf::engineMove but hands it a poll that counts its
        // calls and plants the event partway. The counters are captured by reference, so they are
        // declared first.
        rf::ComputerPlayer computer({false, true, 5},
                                    [&](const rf::GameState& s, std::span<const engine::Position> earlier, int level,
                                        const std::function<void()>& poll) {
                                        const auto watchedPoll = [&] {
                                            // Equality, not >=, so just one event is queued. It
                                            // goes in before the real poll of the same check-in,
                                            // which may already find it: the count then stays at
                                            // 20, otherwise it may reach 21.
                                            if (++checkIns == 20) {
                                                checkInsAtEvent = checkIns;
                                                SDL_Event e{};
                                                if (c.close) {
                                                    e.type = SDL_QUIT;
                                                } else {
                                                    e.type = SDL_TEXTINPUT;
                                                    SDL_strlcpy(e.text.text, "Q", sizeof e.text.text);
                                                }
                                                // SDL copies the event into its queue, so the local
                                                // may go out of scope.
                                                SDL_PushEvent(&e);
                                            }
                                            poll();
                                        };
                                        const auto move = rf::engineMove(s, earlier, level, watchedPoll);
                                        // Reached only if the search returns; a ProgramEnd thrown
                                        // from poll() unwinds past it and leaves the flag false.
                                        searchFinished = true;
                                        return move;
                                    });
        game.computer = &computer;
        try {
            rf::playTurn(game);
            ADD_FAILURE() << "the turn was played";
        } catch (const svc::ProgramEnd& end) {
            EXPECT_EQ(0, end.status);
        }
        EXPECT_FALSE(searchFinished);
        // Still 0 if the search ended before its twentieth check-in, when no event would have been
        // sent.
        EXPECT_EQ(20, checkInsAtEvent);
        // Seen at the very next check-in, a few thousand nodes later.
        EXPECT_LE(checkIns, checkInsAtEvent + 1);
        // The setup's jump put the knight on this square.
        EXPECT_EQ(rf::Knight, game.state.pieceGrid[8][2]) << "nothing moved";
    }
}

}  // namespace
