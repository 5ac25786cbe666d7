#include "end/drawn_game.h"

#include "core/game_events.h"
#include "core/key_wait.h"

namespace rf {

namespace {

constexpr int kTextColumns = 40;

// The message rows blank, then `text` in the middle of the first, in the colour of the menu's text.
void showLine(Game& g, const std::string& text) {
    g.svc.fillBox(0, 0, 319, 15, 0);
    g.svc.setTextColor(svc::roundToInt(g.state.cursorColor));
    g.svc.locateText(1, (kTextColumns - static_cast<int>(text.size())) / 2 + 1);
    g.svc.printText(text);
    waitForAnyKey(g);
    g.svc.fillBox(0, 0, 319, 15, 0);
}

}  // namespace

void endInDraw(Game& g, DrawReason reason) {
    if (g.events) g.events->gameDrawn(g, reason);
    showLine(g, drawText(reason));
    throw GameOver{};
}

void showDrawRefused(Game& g) { showLine(g, "DRAW REFUSED"); }

}  // namespace rf
