#include "end/kill_frame.h"

#include "core/startup.h"
#include "end/finish_game.h"

namespace rf {

namespace {

constexpr int kRedChannel = 1;
constexpr int kBlueChannel = 2;

// One channel of a picture pair that stops for good at its first failure.
struct PictureChannel {
    Game& g;
    int channel;
    bool open = false;
    bool ok = false;  // open, and no read has failed yet

    // A file that cannot be opened (missing, unreadable, not a regular file) gives no numbers.
    PictureChannel(Game& game, const char* name, int ch) : g(game), channel(ch) {
        try {
            g.svc.openTextFile(name, svc::FileMode::Read, channel);
            open = ok = true;
        } catch (const svc::ServiceError&) {
        }
    }
    ~PictureChannel() {
        if (!open) return;
        try {
            g.svc.closeFile(channel);
        } catch (const svc::ServiceError&) {
        }
    }
    // The next number, or null once the file has failed.
    const float* next(float& slot) {
        if (!ok) return nullptr;
        try {
            slot = g.svc.readNumber(channel);
            return &slot;
        } catch (const svc::ServiceError&) {
            ok = false;
            return nullptr;
        }
    }
};

}  // namespace

bool sideOneKills(const GameState& s) { return s.currentColor == s.player1Color; }

void beginKillScene(Game& g) {
    g.svc.clearScreen();
    delayUnits(g, 6);
}

void readKillPicture(Game& g, const KillPicture& picture, const PixelSink& draw) {
    PictureChannel red(g, picture.redFile, kRedChannel);
    PictureChannel blue(g, picture.blueFile, kBlueChannel);
    float redValue = 0, blueValue = 0;
    for (int x = 1; x <= picture.width; ++x) {
        for (int y = 1; y <= picture.height; ++y) {
            const float* r = red.next(redValue);
            const float* b = blue.next(blueValue);
            draw(x, y, r, b);
        }
    }
}

void drawLoserKing(Game& g, int kingX) {
    const bool sideOne = sideOneKills(g.state);
    readKillPicture(g, kKingPicture, [&](int x, int y, const float* red, const float* blue) {
        if (const float* v = sideOne ? blue : red) g.svc.setPixel(kingX + x, 80 + y, *v);
    });
}

void drawKillerPicture(Game& g, const KillPicture& picture, int px, int py) {
    const bool sideOne = sideOneKills(g.state);
    readKillPicture(g, picture, [&](int x, int y, const float* red, const float* blue) {
        if (const float* v = sideOne ? red : blue) g.svc.setPixel(px + x, py + y, *v);
    });
}

void endKillScene(Game& g, int kind, const char* message, int row, int column) {
    GameState& s = g.state;
    g.svc.setTextColor(s.currentColor);
    g.svc.locateText(row, column);
    g.svc.printText(message);
    s.recordsTable[s.player1Color == s.currentColor ? 27 + kind : 33 + kind] += 1;
    finishGame(g);
}

}  // namespace rf
