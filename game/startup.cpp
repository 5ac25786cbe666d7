#include "game/startup.h"

#include "core/board.h"
#include "core/game_over.h"
#include "core/quick_start.h"
#include "end/kill_scenes.h"
#include "end/records_load.h"
#include "game/new_game.h"
#include "game/turn.h"
#include "menus/intro.h"
#include "menus/key_config.h"
#include "menus/main_menu.h"
#include "rules/accepted_moves.h"

namespace rf {

void startMachine(Game& g) {
    GameState& s = g.state;
    g.killSceneOf = killScene;
    g.reachOf = reachableSquares;
    g.svc.setScreenMode(svc::ScreenMode::LowRes256);
    g.svc.seedRandom(g.svc.secondsSinceMidnight());
    s.player1Color = kStartPlayer1Color;
    s.player2Color = kStartPlayer2Color;
    s.cursorColor = kStartCursorColor;
    s.currentColor = static_cast<int16_t>(kStartPlayer1Color);  // side 1 moves first
    s.pathBlocked = 0;
    if (g.quick)
        g.svc.atNoCost([&g] { loadPieceImages(g); });  // a quick start skips the period machine's reading time
    else
        loadPieceImages(g);
}

namespace {

// The colours a quick start takes from the options file; the cursor's stays clear of both.
void useKeptColours(Game& g) {
    if (!g.quick || !g.quick->keptColours) return;
    GameState& s = g.state;
    s.player1Color = (*g.quick->keptColours)[0];
    s.player2Color = (*g.quick->keptColours)[1];
    s.currentColor = static_cast<int16_t>(svc::roundToInt(s.player1Color));
    if (s.cursorColor == s.player1Color || s.cursorColor == s.player2Color) {
        float c = 1;
        while (c == s.player1Color || c == s.player2Color) c += 1;
        s.cursorColor = c;
        buildCursorSprite(g);
    }
}

}  // namespace

void startUp(Game& g) {
    startMachine(g);
    useKeptColours(g);
    if (g.quick) {
        showLogoBriefly(g);
    } else {
        playIntro(g);
        showLogo(g);
    }
    loadRecords(g);
    if (g.quick)
        quickKeys(g);
    else
        configureKeys(g);

    // The menu starts a game and plays its first turn; this loop plays the turns after it. A
    // finished game unwinds to here (GameOver) and the menu is shown again, so however many games
    // are played, and however short, they never pile up on the stack.
    bool menuDue = true;
    for (;;) {
        try {
            if (menuDue) {
                menuDue = false;
                startFromMenu(g);
            } else {
                playTurn(g);
            }
        } catch (const GameOver&) {
            menuDue = true;
        }
    }
}

void startFromMenu(Game& g) {
    if (mainMenu(g) == MenuChoice::Quit) g.svc.endProgram();
    newGame(g);
    playTurn(g);  // the turn loop of startUp plays the following turns
}

}  // namespace rf
