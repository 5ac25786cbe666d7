#include "menus/intro.h"

#include <cmath>

#include "core/aids.h"
#include "core/key_wait.h"
#include "core/picture_files.h"
#include "core/speed.h"

namespace rf {

namespace {

using datafiles::kLogoFile;
constexpr int kLogoLeft = 80, kLogoTop = 80;
constexpr int kLogoRight = kLogoLeft + datafiles::kLogoWidth - 1, kLogoBottom = kLogoTop + datafiles::kLogoHeight - 1;
constexpr int kLogoNumbers = datafiles::kLogoWidth * datafiles::kLogoHeight;  // 12,636
constexpr double kBriefCalibrationSeconds = 0.5;
constexpr double kBriefLogoSeconds = 1.0;  // after the calibration, or until a key

void arc(Game& g, double cx, double cy, float r, double colour, int t, int span, double aspect) {
    g.svc.drawCircle(cx, cy, r, colour, svc::Arc{t / 100.0, (t + span) / 100.0}, aspect);
    delayUnits(g, 1);
}

}  // namespace

void playIntro(Game& g) {
    g.svc.setScreenMode(svc::ScreenMode::HighRes16);
    calibrateSpeed(g);

    float r = 0;                         // the running radius carries over from stage to stage
    for (int t = 0; t <= 625; t += 5) {  // a tight spiral
        r = r + 0.15f;
        arc(g, 150, 105, r, 9, t, 3, 2);
    }
    for (int t = 0; t <= 600; t += 5) {  // the spiral widens
        r = r + 1;
        arc(g, 150, 105, r, 9, t, 3, 2);
    }
    for (int t = 1; t <= 100; ++t) {  // a wave
        const double w = 85 * std::cos(t / 20.0 + 20);
        g.svc.drawLine(t + 211, w + 134, t + 212, w + 139, 14);
        delayUnits(g, 1);
    }
    for (int t = 300; t <= 625; t += 5) {  // a dotted ellipse
        r = 40;
        arc(g, 345, 210, r, 4, t, 3, 0.5);
    }
    for (int t = 90; t <= 250; t += 5) {  // growing arcs
        r = r + 5;
        arc(g, 360, 230, r, 4, t, 20, 0.5);
    }
    for (int t = 280; t >= 120; t -= 5) {  // arcs back the other way
        r = r + 1.5f;
        arc(g, 380, 200, r, 4, t, 23, 0.5);
    }

    // "PRESENTS..." cycles through colours 1..15, never 0, as often as the delay unit is long.
    int c = 0;
    const double repetitions = std::floor(g.state.speedFactor);
    for (double i = 0; i < repetitions; ++i) {
        c = c + 1;
        if (c == 16) c = 1;
        g.svc.setTextColor(c);
        g.svc.locateText(21, 35);
        g.svc.printText("PRESENTS...", svc::PrintEnd::LineEnd);
    }
    g.svc.setScreenMode(svc::ScreenMode::LowRes256);
}

namespace {

void drawLogo(Game& g) {
    openPictureFile(g, kLogoFile, 1);
    int read = 0;
    for (int x = kLogoLeft; x <= kLogoRight; ++x) {
        for (int y = kLogoTop; y <= kLogoBottom; ++y) {
            const float v = readPictureNumber(g, 1, kLogoFile, read++, kLogoNumbers);
            g.svc.setPixel(x, y, svc::roundToInt(v));
        }
    }
    g.svc.closeFile(1);
}

// A poll of the logo: with the aids its "press a key" line shows below the logo meanwhile.
std::string logoPoll(Game& g) { return pollPersonForAnyKey(g); }

}  // namespace

void showLogoBriefly(Game& g) {
    g.svc.setScreenMode(svc::ScreenMode::LowRes256);
    g.svc.atNoCost([&g] { drawLogo(g); });
    calibrateSpeed(g, kBriefCalibrationSeconds);
    waitForKeyAtMost(g, kBriefLogoSeconds);
    while (!g.svc.pollKey().empty()) {
    }
}

void showLogo(Game& g) {
    if (g.aids) g.aids->dropTypedKeys(g);  // the keys typed during the intro
    drawLogo(g);

    // Greying, bottom row first: a spark falls down each logo pixel's column and leaves the pixel
    // itself in a random grey. Any key ends it where it stands.
    for (int i = kLogoBottom; i >= kLogoTop; --i) {
        for (int j = kLogoLeft; j <= kLogoRight; ++j) {
            if (g.svc.readPixel(j, i) == 0) continue;
            for (int z = 1; z <= i; ++z) {
                const int c = g.svc.readPixel(j, z);
                g.svc.setPixel(j, z, std::floor(g.svc.randomUnit() * 5.0) + 23);
                if (z < i) g.svc.setPixel(j, z, c);
                if (!logoPoll(g).empty()) return;
            }
        }
    }
    while (logoPoll(g).empty()) {
    }
}

}  // namespace rf
