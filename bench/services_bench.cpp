// Speed of the drawing services the game leans on: single pixels, filled boxes and sprite blits.
#include <benchmark/benchmark.h>

#include "services/services.h"

namespace {

// A backend that only lets the emulated clock run, so the services' own cost is measured.
class NullBackend : public svc::Backend {
public:
    double advance(double t, const svc::Screen&) override { return t; }
    std::string pollKey(double, const svc::Screen&) override { return ""; }
    void showFatal(const std::string&, svc::Screen&) override {}
    double startTimeOfDay() const override { return 0; }
};

void BM_SetPixel(benchmark::State& state) {
    NullBackend backend;
    svc::Services s(backend);
    int i = 0;
    for (auto _ : state) {
        s.setPixel(i % 320, (i / 320) % 200, i & 255);
        ++i;
    }
    benchmark::DoNotOptimize(s.screen().pixels().data());
}
BENCHMARK(BM_SetPixel);

void BM_FillBoxSquare(benchmark::State& state) {
    NullBackend backend;
    svc::Services s(backend);
    int c = 0;
    for (auto _ : state) s.fillBox(31, 21, 61, 41, ++c);  // one board square
    benchmark::DoNotOptimize(s.screen().pixels().data());
}
BENCHMARK(BM_FillBoxSquare);

void BM_FillBoxScreen(benchmark::State& state) {
    NullBackend backend;
    svc::Services s(backend);
    int c = 0;
    for (auto _ : state) s.fillBox(0, 0, 319, 199, ++c);
    benchmark::DoNotOptimize(s.screen().pixels().data());
}
BENCHMARK(BM_FillBoxScreen);

void BM_BlitPiece(benchmark::State& state) {
    NullBackend backend;
    svc::Services s(backend);
    s.fillBox(0, 0, 28, 18, 44);
    const svc::SpriteImage picture = s.captureSprite(0, 0, 28, 18);
    const auto action = static_cast<svc::PutAction>(state.range(0));
    for (auto _ : state) s.blitSprite(32, 22, picture, action);
    benchmark::DoNotOptimize(s.screen().pixels().data());
}
BENCHMARK(BM_BlitPiece)->DenseRange(0, 4);

}  // namespace
