#include "end/kill_frame.h"

#include "core/records_table.h"
#include "core/side_to_move.h"
#include "core/speed.h"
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

    PictureChannel(Game& game, const std::string& name, int ch) : g(game), channel(ch) {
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

bool sideOneKills(const GameState& s) { return sideToMove(s) == 1; }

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

namespace {

// The loser's king at (kingX + x, 80 + y).
void drawLoserKing(Game& g, int kingX) {
    const bool sideOne = sideOneKills(g.state);
    readKillPicture(g, killPicture(King), [&](int x, int y, const float* red, const float* blue) {
        if (const float* v = sideOne ? blue : red) g.svc.setPixel(kingX + x, 80 + y, *v);
    });
}

// The killer's picture of `kind` at (px + x, py + y).
void drawKillerPicture(Game& g, int kind, int px, int py) {
    const bool sideOne = sideOneKills(g.state);
    readKillPicture(g, killPicture(kind), [&](int x, int y, const float* red, const float* blue) {
        if (const float* v = sideOne ? red : blue) g.svc.setPixel(px + x, py + y, *v);
    });
}

// Both kings in one pass: the loser on the right, the killer mirrored on the left, facing it.
void drawFacingKings(Game& g, const ScenePictures& p) {
    const bool sideOne = sideOneKills(g.state);
    readKillPicture(g, killPicture(King), [&](int x, int y, const float* red, const float* blue) {
        const float* loser = sideOne ? blue : red;
        const float* killer = sideOne ? red : blue;
        if (loser) g.svc.setPixel(p.loserKingX + x, 80 + y, *loser);
        if (killer) g.svc.setPixel(p.killerX - x, p.killerY + y, *killer);
    });
}

}  // namespace

KillPicture killPicture(int kind) {
    const datafiles::KindFiles& k = datafiles::kindFiles(kind);
    return {datafiles::killFile(1, kind), datafiles::killFile(2, kind), k.killWidth, k.killHeight};
}

ScenePictures scenePictures(int kind) {
    switch (kind) {
        case Pawn: return {210, 30, 80};
        case Knight: return {160, 20, 60};
        case Bishop: return {210, 60, 60};
        case Rook: return {210, 30, 84};
        case Queen: return {210, 20, 80};
        default: return {210, 100, 80};  // the king: its killer is mirrored
    }
}

void drawScenePictures(Game& g, int kind) {
    const ScenePictures p = scenePictures(kind);
    if (kind == King) {
        drawFacingKings(g, p);
        return;
    }
    drawLoserKing(g, p.loserKingX);
    drawKillerPicture(g, kind, p.killerX, p.killerY);
}

void endKillScene(Game& g, int kind, const char* message, int row, int column) {
    GameState& s = g.state;
    g.svc.setTextColor(s.currentColor);
    g.svc.locateText(row, column);
    g.svc.printText(message);
    s.recordsTable[records::kingsKilled(sideToMove(s), kind)] += 1;
    finishGame(g);
}

}  // namespace rf
