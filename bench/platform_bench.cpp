// Speed of flood fills, printing and piece drawing as the programs call them (headless backend: no
// pacing), and of presenting a frame in a 960 x 720 window (SDL's offscreen video driver).
// setPixel, fillBox and single blits are in services_bench.cpp.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "services/headless/headless_backend.h"
#include "services/services.h"
#include "services/window/window_backend.h"

namespace {

struct Headless {
    svc::HeadlessBackend backend{{}, ".", 43200};
    svc::Services services{backend};
};

void BM_FloodFillFullScreen(benchmark::State& state) {
    Headless h;
    h.services.drawBox(0, 0, 319, 199, 15);
    int i = 0;
    for (auto _ : state) {
        h.services.floodFill(160, 100, 1 + (i++ % 2), 15);  // alternate colours: every pass repaints
    }
    state.SetItemsProcessed(state.iterations() * 318 * 198);
}
BENCHMARK(BM_FloodFillFullScreen);

void BM_DrawPiece(benchmark::State& state) {  // blitSprite twice: mask with And, then picture with Or
    Headless h;
    h.services.fillBox(0, 0, 28, 18, 113);
    const svc::SpriteImage sprite = h.services.captureSprite(0, 0, 28, 18);
    int i = 0;
    for (auto _ : state) {
        const int x = 31 * (1 + i % 8), y = 21 * (1 + (i / 8) % 8);
        h.services.blitSprite(x, y, sprite, svc::PutAction::And);
        h.services.blitSprite(x, y, sprite, svc::PutAction::Or);
        ++i;
    }
    state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_DrawPiece);

void BM_PrintText(benchmark::State& state) {  // one 13-character message at the top
    Headless h;
    for (auto _ : state) {
        h.services.locateText(1, 1);
        h.services.printText("NOT YOUR TURN", svc::PrintEnd::Stay);
    }
    state.SetItemsProcessed(state.iterations() * 13);
}
BENCHMARK(BM_PrintText);

// One present with each renderer; the label names the renderer SDL gave (where there is no
// OpenGL to be had, "accelerated" falls back to software).
void BM_Present960x720(benchmark::State& state, svc::RendererChoice renderer, bool scanlines = false) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    svc::WindowOptions options{"rf_bench", 3, false, renderer};
    options.scanlines = scanlines;
    svc::WindowBackend window(options);
    state.SetLabel(window.rendererName());
    svc::HeadlessBackend unused({}, ".", 0);
    svc::Services services(unused);
    int i = 0;
    for (auto _ : state) {
        services.setPixel(i % 320, 0, i & 255);
        window.present(services.screen());
        ++i;
    }
}
BENCHMARK_CAPTURE(BM_Present960x720, software, svc::RendererChoice::Software)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Present960x720, accelerated, svc::RendererChoice::Accelerated)->Unit(benchmark::kMicrosecond);
// The same with --crt's scanlines (the software renderer draws them into the scaled picture).
BENCHMARK_CAPTURE(BM_Present960x720, software_crt, svc::RendererChoice::Software, true)->Unit(benchmark::kMicrosecond);

}  // namespace
