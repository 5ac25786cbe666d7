// The colour change: the two side colours step by step with the configured keys, a new cursor
// colour on leaving, and a look at the board in the new colours.
#include "menus/colour_change.h"

#include <cmath>
#include <string>

#include "core/board.h"
#include "core/key_wait.h"
#include "menus/main_menu.h"

namespace rf {
namespace {

using svc::PrintEnd;

constexpr double kMarkerX = 120;
constexpr double kSide1MarkerY = 80;   // beside "Color 1"
constexpr double kSide2MarkerY = 105;  // beside "Color 2"
constexpr float kLowestColour = 1;     // colour 0 is the background and cannot be chosen
constexpr float kHighestColour = 255;

void printAt(Game& g, int row, int column, const std::string& text) {
    g.svc.locateText(row, column);
    g.svc.printText(text, PrintEnd::LineEnd);
}

void printColourLabels(Game& g) {
    g.svc.setTextColor(g.state.player1Color);
    printAt(g, 11, 18, "Color 1");
    g.svc.setTextColor(g.state.player2Color);
    printAt(g, 14, 18, "Color 2");
}

// Xor takes the marker off one place and puts it on the other.
void swapMarker(Game& g) {
    g.svc.blitSprite(kMarkerX, kSide1MarkerY, g.state.cursorSprite, svc::PutAction::Xor);
    g.svc.blitSprite(kMarkerX, kSide2MarkerY, g.state.cursorSprite, svc::PutAction::Xor);
}

// Waits for any poll result but the empty one, showing the stack that is left meanwhile.
std::string waitForKeyShowingStack(Game& g) {
    for (;;) {
        g.svc.locateText(2, 1);
        g.svc.printNumber(g.svc.freeStackBytes(), PrintEnd::LineEnd);
        std::string key = g.svc.pollKey();
        if (!key.empty()) return key;
    }
}

void rollCursorColour(Game& g) {
    auto& s = g.state;
    do {
        s.cursorColor = static_cast<float>(std::floor(g.svc.randomUnit() * 250.0) + 1);
    } while (s.cursorColor == s.player1Color || s.cursorColor == s.player2Color);
}

}  // namespace

void changeColors(Game& g) {
    auto& s = g.state;
    const KeyBindings& keys = s.keyBindings;
    g.svc.clearScreen();
    int selectedSide = 1;
    drawMenuFrame(g);
    printColourLabels(g);
    g.svc.blitSprite(kMarkerX, kSide1MarkerY, s.cursorSprite, svc::PutAction::Xor);

    for (;;) {
        // The instructions take the number of the selected side as their colour.
        g.svc.setTextColor(selectedSide);
        printAt(g, 5, 8, "UP, DOWN to switch colors");
        printAt(g, 6, 7, "LEFT, RIGHT to change colors");
        printAt(g, 7, 13, "Enter to exit");

        const std::string key = waitForKeyShowingStack(g);
        float& selectedColour = selectedSide == 1 ? s.player1Color : s.player2Color;
        if (key == keys.upKey && selectedSide == 2) {
            selectedSide = 1;
            swapMarker(g);
        } else if (key == keys.downKey && selectedSide == 1) {
            selectedSide = 2;
            swapMarker(g);
        } else if (key == keys.leftKey && selectedColour > kLowestColour) {
            selectedColour -= 1;
        } else if (key == keys.rightKey && selectedColour < kHighestColour) {
            selectedColour += 1;
        } else if (key == keys.enterKey) {
            break;
        }
        printColourLabels(g);
    }

    // A new cursor colour on every exit, never a side colour, so the marker shows on every square.
    rollCursorColour(g);
    buildCursorSprite(g);
    drawStartPosition(g);
    while (pollPersonForAnyKey(g).empty()) {  // with the aids, "press a key" below the board
    }
}

}  // namespace rf
