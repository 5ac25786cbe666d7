#include "end/kill_scenes.h"

#include <cmath>

#include "core/key_wait.h"
#include "core/speed.h"
#include "end/kill_frame.h"

namespace rf {

namespace {

using svc::PutAction;

// Shows a sprite and takes it away again: a trace-free step of a flight.
void flash(Game& g, double x, double y, const svc::SpriteImage& sprite) {
    g.svc.blitSprite(x, y, sprite, PutAction::Xor);
    g.svc.blitSprite(x, y, sprite, PutAction::Xor);
}

// Shows a sprite and leaves a black rectangle behind: a step that cuts a track.
void stamp(Game& g, double x, double y, const svc::SpriteImage& sprite) {
    g.svc.blitSprite(x, y, sprite, PutAction::Pset);
    g.svc.blitSprite(x, y, sprite, PutAction::Xor);
}

bool keyPressed(Game& g) { return svc::keys::isKeyPress(pollKey(g, KeyWait::AnyKey)); }

int randomBelow(Game& g, int n) { return static_cast<int>(std::floor(g.svc.randomUnit() * n)); }

// Concentric discs of shrinking radius, the colour given per ring: the queen's ball and the fireball.
template <typename Colour>
void drawBall(Game& g, double cx, double cy, Colour colourOf) {
    for (int i = 1; i <= 10; ++i) {
        const double c = colourOf(i);
        g.svc.drawCircle(cx, cy, 11 - i, c);
        g.svc.floodFill(cx, cy, c);
    }
}

}  // namespace

void killByPawn(Game& g) {
    beginKillScene(g);
    drawScenePictures(g, Pawn);
    // Lightning from the pawn to random points on and around the king, until a key.
    delayUnits(g, 45);
    do {
        const int a = 240 + randomBelow(g, 50);
        const int b = 80 + randomBelow(g, 90);
        const int c = 1 + randomBelow(g, 255);
        g.svc.drawLine(60, 85, a, b, c);
        g.svc.drawLine(75, 129, a, b, c);
        g.svc.drawLine(60, 85, a, b, 0);
        g.svc.drawLine(75, 129, a, b, 0);
    } while (!keyPressed(g));
    endKillScene(g, Pawn, "THE PAWN HAS KILLED THE KING", 1, 5);
}

void killByKnight(Game& g) {
    beginKillScene(g);
    drawScenePictures(g, Knight);
    // The knight rides over to the king, whose head flies up and falls off to the left.
    const svc::SpriteImage knight = g.svc.captureSprite(21, 61, 123, 148);
    g.svc.blitSprite(21, 61, knight, PutAction::Xor);
    const svc::SpriteImage head = g.svc.captureSprite(178, 80, 205, 105);
    for (int x = 20; x <= 200; x += 5) flash(g, x, 61, knight);
    g.svc.blitSprite(205, 61, knight, PutAction::Xor);
    g.svc.blitSprite(178, 80, head, PutAction::Xor);
    for (int y = 80; y >= 10; --y) flash(g, 178, y, head);
    for (int i = 10; i <= 130; ++i) flash(g, 178 - i / 2.0, i, head);
    g.svc.blitSprite(178 - 131 / 2.0, 131, head, PutAction::Xor);
    endKillScene(g, Knight, "THE KNIGHT HAS KILLED THE KING", 1, 4);
}

void killByBishop(Game& g) {
    beginKillScene(g);
    drawScenePictures(g, Bishop);
    // The bishop's flame: a yellow polygon, a fan of arcs, its fall and a pool that swallows the king.
    static constexpr int kPath[][2] = {{105, 95}, {95, 105}, {100, 105}, {95, 115}, {110, 100}, {101, 103}, {105, 95}};
    for (int pass = 0; pass < 50; ++pass) {
        for (size_t k = 1; k < std::size(kPath); ++k)
            g.svc.drawLine(kPath[k - 1][0], kPath[k - 1][1], kPath[k][0], kPath[k][1], 44);
        g.svc.floodFill(103, 105, 44);
    }
    const svc::SpriteImage flame = g.svc.captureSprite(95, 95, 110, 115);
    g.svc.blitSprite(95, 95, flame, PutAction::Xor);
    for (int r = 1; r <= 190; ++r) g.svc.drawCircle(105, 117, r, r, svc::Arc{0.5, 1.5});
    for (int r = 1; r <= 190; ++r) g.svc.drawCircle(105, 117, r, 0, svc::Arc{0.5, 1.5});
    for (int i = 1; i <= 170; ++i) flash(g, 233, 2 + i, flame);
    for (int r = 1; r <= 130; ++r) {
        g.svc.drawCircle(233, 180, r, r);
        g.svc.floodFill(233, 180, r);
    }
    g.svc.drawCircle(233, 180, 131, 0);
    g.svc.floodFill(233, 180, 0);
    endKillScene(g, Bishop, "THE BISHOP HAS KILLED THE KING", 1, 4);
}

void killByRook(Game& g) {
    beginKillScene(g);
    drawScenePictures(g, Rook);
    // The rook rises, crosses the top of the screen and comes down on the king.
    const svc::SpriteImage rook = g.svc.captureSprite(30, 85, 130, 160);
    g.svc.blitSprite(30, 85, rook, PutAction::Xor);
    for (int y = 85; y >= 1; --y) flash(g, 30, y, rook);
    for (int x = 30; x <= 190; ++x) flash(g, x, 1, rook);
    for (int y = 1; y <= 85; ++y) stamp(g, 190, y, rook);
    g.svc.blitSprite(190, 86, rook, PutAction::Pset);
    endKillScene(g, Rook, "THE ROOK HAS KILLED THE KING", 1, 5);
}

void killByQueen(Game& g) {
    beginKillScene(g);
    drawScenePictures(g, Queen);
    // The queen's ball, in the killer's hues, flies across the screen on random slopes until a key.
    const bool sideOne = sideOneKills(g.state);
    drawBall(g, 77, 138, [&](int i) { return sideOne ? 45 - i / 2.0 : 32 + i / 2.0; });
    const svc::SpriteImage ball = g.svc.captureSprite(66, 129, 88, 147);
    g.svc.blitSprite(66, 129, ball, PutAction::Xor);
    do {
        const int d = randomBelow(g, 6) - 3;
        int t = 0;
        for (int x = 66; x <= 295; ++x) {
            t += d;
            stamp(g, x, 129 + t / 10.0, ball);
        }
    } while (!keyPressed(g));
    endKillScene(g, Queen, "THE QUEEN HAS KILLED THE KING", 1, 5);
}

void killByKing(Game& g) {
    beginKillScene(g);
    drawScenePictures(g, King);
    drawBall(g, 115, 95, [](int i) { return 44 - i / 2.0; });
    const svc::SpriteImage fireball = g.svc.captureSprite(105, 86, 125, 104);
    g.svc.blitSprite(105, 86, fireball, PutAction::Xor);
    for (int i = 1; i <= 125; ++i) {
        g.svc.blitSprite(105 + i, 86 + i / 2.0, fireball, PutAction::Xor);
        delayUnits(g, 0.2);
        g.svc.blitSprite(105 + i, 86 + i / 2.0, fireball, PutAction::Xor);
    }
    for (int r = 1; r <= 100; ++r) {
        g.svc.drawCircle(230, 150, r, 30);
        g.svc.floodFill(230, 150, 30);
        g.svc.drawCircle(230, 150, r, 250);
        g.svc.floodFill(230, 150, 250);
    }
    endKillScene(g, King, "THE KING HAS KILLED THE KING", 2, 5);
}

KillScene killScene(int kind) {
    static constexpr KillScene kScenes[] = {killByPawn, killByKnight, killByBishop,
                                            killByRook, killByQueen,  killByKing};
    return kScenes[kind - 1];
}

}  // namespace rf
