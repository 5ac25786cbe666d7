/*
 * Draws the main menu, waits for one of its five keys and acts on it. Colour change, records and
 * key set-up run inside the loop and come back to a freshly drawn menu, while play and quit are
 * handed to the caller as the result.
 */
#include "menus/main_menu.h"

#include "core/key_wait.h"
#include "end/records_screen.h"
#include "menus/colour_change.h"
#include "menus/key_config.h"

namespace rf {

namespace {

// The keys the menu answers to; every other poll result is ignored without a message.
bool isChoice(const std::string& key) { return key == "1" || key == "2" || key == "3" || key == "4" || key == "5"; }

void drawMenu(Game& g) {
    const GameState& s = g.state;
    g.svc.clearScreen();
    drawMenuFrame(g);

    // Printed in black, then shaded into a grey ramp that fades out towards the credit's foot.
    g.svc.setTextColor(250);
    g.svc.locateText(5, 12);
    g.svc.printText("Welcome to chess", svc::PrintEnd::LineEnd);
    g.svc.locateText(6, 10);
    g.svc.printText("Bartholomew  Quimbly", svc::PrintEnd::LineEnd);
    // Only pixels in the text's colour are changed, so the background stays. The shade follows the
    // height: y = 31 becomes colour 32, y = 48 becomes 15.
    for (int y = 31; y <= 48; ++y)
        for (int x = 71; x <= 232; ++x)
            if (g.svc.readPixel(x, y) == 250) g.svc.setPixel(x, y, 63 - y);

    g.svc.setTextColor(s.player1Color);
    g.svc.locateText(11, 12);
    g.svc.printText("1  PLAY THE GAME", svc::PrintEnd::LineEnd);
    g.svc.locateText(12, 12);
    g.svc.printText("2  COLOR CHANGE", svc::PrintEnd::LineEnd);
    g.svc.setTextColor(s.cursorColor);
    g.svc.locateText(13, 12);
    g.svc.printText("3  Records!!!", svc::PrintEnd::LineEnd);
    g.svc.setTextColor(s.player2Color);
    g.svc.locateText(14, 12);
    g.svc.printText("4  BUTTONCONFIG", svc::PrintEnd::LineEnd);
    g.svc.locateText(15, 12);
    g.svc.printText("5  QUIT", svc::PrintEnd::LineEnd);
    g.svc.locateText(18, 9);
    g.svc.printText("press # for your choice", svc::PrintEnd::LineEnd);
}

}  // namespace

void drawMenuFrame(Game& g) {
    // Eleven nested boxes, each in the colour of its own inset: i = 30 spans (30, 30) to (290,
    // 170), i = 20 spans (20, 20) to (300, 180).
    for (int i = 30; i >= 20; --i) g.svc.drawBox(i, i, 320 - i, 200 - i, i);
}

MenuChoice mainMenu(Game& g) {
    for (;;) {
        // Drawn on each pass, because the screens opened from here replace the menu.
        drawMenu(g);
        std::string key;
        do key = pollKey(g, KeyWait::MainMenu);
        while (!isChoice(key));

        if (key == "1") return MenuChoice::PlayGame;
        if (key == "2") changeColors(g);
        if (key == "3") showRecords(g);
        if (key == "4") configureKeys(g);
        if (key == "5") return MenuChoice::Quit;
    }
}

}  // namespace rf
