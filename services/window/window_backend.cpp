#include "services/window/window_backend.h"

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <thread>

#include "services/errors.h"
#include "services/fatal_screen.h"
#include "services/png_writer.h"
#include "services/screen.h"
#include "services/window/key_mapping.h"

namespace svc {
namespace {

using Clock = std::chrono::steady_clock;

constexpr double kPumpInterval = 0.001;      // events are read at least this often while running
// Closing the window ends the program at its next keyboard poll, where it waits and no file is
// half written; a program busy with an animation that does not poll ends after this much longer.
constexpr double kCloseGrace = 1.0;

double localTimeOfDay() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);
    const double fraction =
        std::chrono::duration<double>(now - std::chrono::system_clock::from_time_t(t)).count();
    return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + fraction;
}

}  // namespace

PictureRect pictureRect(int outputWidth, int outputHeight) {
    if (outputWidth <= 0 || outputHeight <= 0) return PictureRect{0, 0, 0, 0};
    int w = outputWidth, h = outputHeight;
    if (static_cast<long>(outputWidth) * 3 > static_cast<long>(outputHeight) * 4) w = outputHeight * 4 / 3;
    else h = outputWidth * 3 / 4;
    return PictureRect{(outputWidth - w) / 2, (outputHeight - h) / 2, w, h};
}

void initialWindowSize(int scale, int desktopWidth, int desktopHeight, int& width, int& height) {
    if (scale > 0) {
        width = 320 * scale;
        height = 240 * scale;
        return;
    }
    int unit = 240;  // 960 x 720
    if (desktopWidth > 0 && desktopHeight > 0) unit = std::min(unit, std::min(desktopWidth / 4, desktopHeight / 3));
    unit = std::max(unit, 80);  // never smaller than 320 x 240
    width = 4 * unit;
    height = 3 * unit;
}

struct WindowBackend::Impl {
    std::string program;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    int textureWidth = 0, textureHeight = 0;
    KeyQueue queue;
    Clock::time_point start = Clock::now();
    double lastPresent = -1;
    double lastPump = -1;
    double lastServiced = -1;
    double clockReadAt = -1;  // emulated time of the last wall-clock read
    double lastWall = 0;      // the wall clock then  // emulated time of the last pacing, event and present pass
    uint64_t presentedGeneration = 0;
    std::vector<uint8_t> presentedPixels;  // what the window shows, to skip frames that look the same
    const Palette* presentedPalette = nullptr;
    uint64_t presentedFrames = 0;
    bool presentedOnce = false;
    bool needsRedraw = true;
    double closeRequestedAt = -1;  // wall clock when the window was closed

    double wallSeconds() const { return std::chrono::duration<double>(Clock::now() - start).count(); }

    void ensureTexture(int w, int h) {
        if (texture && textureWidth == w && textureHeight == h) return;
        if (texture) SDL_DestroyTexture(texture);
        texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
        if (!texture) throw FatalError(std::string("cannot create the display texture: ") + SDL_GetError());
        textureWidth = w;
        textureHeight = h;
    }

    // Draws the screen into the back buffer: black, then the picture stretched to 4:3.
    void render(const Screen& screen) {
        const int w = screen.width(), h = screen.height();
        ensureTexture(w, h);
        uint32_t colours[256];
        const Palette& palette = screen.palette();
        for (int i = 0; i < 256; ++i)
            colours[i] = 0xFF000000u | (uint32_t{palette[i].r} << 16) | (uint32_t{palette[i].g} << 8) | palette[i].b;
        void* pixels = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(texture, nullptr, &pixels, &pitch) == 0) {
            const std::vector<uint8_t>& src = screen.pixels();
            for (int y = 0; y < h; ++y) {
                uint32_t* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pixels) + static_cast<size_t>(y) * pitch);
                const uint8_t* in = src.data() + static_cast<size_t>(y) * w;
                for (int x = 0; x < w; ++x) row[x] = colours[in[x]];
            }
            SDL_UnlockTexture(texture);
        }
        int ow = 0, oh = 0;
        SDL_GetRendererOutputSize(renderer, &ow, &oh);
        const PictureRect r = pictureRect(ow, oh);
        const SDL_Rect dest{r.x, r.y, r.w, r.h};
        SDL_RenderSetViewport(renderer, nullptr);  // the whole output, also right after a resize
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        SDL_RenderCopy(renderer, texture, nullptr, &dest);
    }

    void present(const Screen& screen, double now) {
        render(screen);
        SDL_RenderPresent(renderer);
        presentedGeneration = screen.generation();
        presentedPixels = screen.pixels();
        presentedPalette = &screen.palette();
        ++presentedFrames;
        presentedOnce = true;
        needsRedraw = false;
        lastPresent = now;
    }

    // Programs reprint their prompts and repaint pointers on every poll, which marks the screen
    // changed without changing a pixel; presenting such frames would keep a core busy.
    bool screenDiffers(const Screen& screen) {
        if (screen.generation() == presentedGeneration) return false;
        if (&screen.palette() != presentedPalette || screen.pixels() != presentedPixels) return true;
        presentedGeneration = screen.generation();
        return false;
    }

    void toggleFullscreen() {
        const bool full = SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP;
        SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
        needsRedraw = true;
    }

    // Print Screen: the raw picture as an indexed PNG, <program>-YYYYMMDD-HHMMSS.png.
    void saveScreenshot(const Screen& screen) {
        const std::time_t t = std::time(nullptr);
        std::tm local{};
        localtime_r(&t, &local);
        char stamp[32];
        std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
        std::string name = program + "-" + stamp + ".png";
        for (int n = 2; std::filesystem::exists(name); ++n) name = program + "-" + stamp + "-" + std::to_string(n) + ".png";
        try {
            writeIndexedPng(name, screen.width(), screen.height(), screen.pixels(), screen.palette());
        } catch (const ServiceError& e) {
            std::fprintf(stderr, "%s: screenshot not saved: %s\n", program.c_str(), e.what());
        }
    }
};

WindowBackend::WindowBackend(const WindowOptions& options) : impl_(std::make_unique<Impl>()) {
    impl_->program = options.program;
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");  // nearest neighbour
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // Without XDG_RUNTIME_DIR there is no Wayland desktop to reach, and probing for one prints a
    // line of its own; leave it out so that "no display" is said once.
    if (!SDL_GetHint(SDL_HINT_VIDEODRIVER) && !std::getenv("XDG_RUNTIME_DIR")) {
        const char* wayland = std::getenv("WAYLAND_DISPLAY");
        if (!wayland || wayland[0] != '/') SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11,kmsdrm");
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) throw WindowUnavailable(SDL_GetError());
    // Without a desktop SDL may fall back to a driver that shows nothing; only take it when it was
    // asked for by name (as the tests do).
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    const char* requested = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if ((driver == "offscreen" || driver == "dummy") && !(requested && std::string(requested).find(driver) != std::string::npos)) {
        SDL_Quit();
        throw WindowUnavailable("no display found");
    }
    SDL_Rect desktop{0, 0, 0, 0};
    if (SDL_GetDisplayUsableBounds(0, &desktop) != 0) desktop = SDL_Rect{0, 0, 0, 0};
    int w = 0, h = 0;
    initialWindowSize(options.scale, desktop.w, desktop.h, w, h);
    Uint32 flags = SDL_WINDOW_RESIZABLE;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    impl_->window = SDL_CreateWindow(options.program.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!impl_->window) {
        const std::string reason = SDL_GetError();
        SDL_Quit();
        throw WindowUnavailable(reason);
    }
    impl_->renderer = SDL_CreateRenderer(impl_->window, -1, SDL_RENDERER_ACCELERATED);
    if (!impl_->renderer) impl_->renderer = SDL_CreateRenderer(impl_->window, -1, SDL_RENDERER_SOFTWARE);
    if (!impl_->renderer) {
        const std::string reason = SDL_GetError();
        SDL_DestroyWindow(impl_->window);
        SDL_Quit();
        throw WindowUnavailable(reason);
    }
    SDL_StartTextInput();
    SDL_SetRenderDrawColor(impl_->renderer, 0, 0, 0, 255);
    SDL_RenderClear(impl_->renderer);
    SDL_RenderPresent(impl_->renderer);
    startTimeOfDay_ = localTimeOfDay();
    impl_->start = Clock::now();
}

WindowBackend::~WindowBackend() {
    if (impl_->texture) SDL_DestroyTexture(impl_->texture);
    SDL_DestroyRenderer(impl_->renderer);
    SDL_DestroyWindow(impl_->window);
    SDL_Quit();
}

double WindowBackend::service(double emulatedSeconds, const Screen& screen) {
    impl_->lastServiced = emulatedSeconds;
    // Reading the wall clock has its cost too (a busy poll loop calls here 20000 times a second):
    // between reads the emulated clock stands in for it, so the pacing decisions are at most
    // half a millisecond of emulated time late. SDL's queue is still drained at every call.
    if (!wallClockReadDue(emulatedSeconds, impl_->clockReadAt)) {
        pumpEvents(screen, false, impl_->lastWall);
        return impl_->lastWall;
    }
    impl_->clockReadAt = emulatedSeconds;
    double now = impl_->wallSeconds();
    bool pump = impl_->lastPump < 0 || now - impl_->lastPump >= kPumpInterval;
    if (const double sleep = pacingSleep(emulatedSeconds, now); sleep > 0) {
        std::this_thread::sleep_for(std::chrono::duration<double>(sleep));
        now = impl_->wallSeconds();
        pump = true;  // time has passed: read the desktop's events now
    }
    pumpEvents(screen, pump, now);
    if (impl_->closeRequestedAt >= 0 && now - impl_->closeRequestedAt >= kCloseGrace) throw ProgramEnd{0};
    // Comparing the pixels is left for when a frame is due anyway.
    if (frameDue(true, impl_->lastPresent, now) &&
        (!impl_->presentedOnce || impl_->needsRedraw || impl_->screenDiffers(screen)))
        impl_->present(screen, now);
    impl_->lastWall = now;
    return now;
}

void WindowBackend::pumpEvents(const Screen& screen, bool pumpDesktop, double now) {
    // Reading the desktop's events costs system calls, so it is done at most once a millisecond
    // (and after every sleep); SDL's own queue is drained at every call.
    if (pumpDesktop) {
        impl_->lastPump = now;
        SDL_PumpEvents();
    }
    // A keypad digit gives its navigation key unless the desktop types a character for it (Num
    // Lock on): the text arrives as the very next event. Deciding by the text, not by SDL's own
    // idea of the Num Lock state, keeps the two from disagreeing.
    std::string keypadKey;  // "" when none is waiting (keypad 5 has none either)
    const auto flushKeypad = [&]() {
        if (!keypadKey.empty()) impl_->queue.push(keypadKey);
        keypadKey.clear();
    };
    SDL_Event e;
    while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
        if (e.type == SDL_TEXTINPUT) keypadKey.clear();
        else flushKeypad();
        switch (e.type) {
            case SDL_QUIT:
                if (impl_->closeRequestedAt < 0) impl_->closeRequestedAt = now;
                break;
            case SDL_WINDOWEVENT: impl_->needsRedraw = true; break;
            case SDL_KEYDOWN: {
                const SDL_Keysym& k = e.key.keysym;
                if ((k.sym == SDLK_RETURN || k.sym == SDLK_KP_ENTER) && (k.mod & KMOD_ALT)) {
                    if (!e.key.repeat) impl_->toggleFullscreen();
                } else if (k.scancode == SDL_SCANCODE_PRINTSCREEN) {
                    if (!e.key.repeat) impl_->saveScreenshot(screen);
                } else if (const auto keypad = keypadNavigationKey(k.scancode)) {
                    keypadKey = *keypad;
                } else {
                    const std::string key = keyDownString(k.sym, k.scancode, k.mod);
                    if (!key.empty()) impl_->queue.push(key);
                }
                break;
            }
            case SDL_TEXTINPUT:
                for (const std::string& key : textInputKeys(e.text.text)) impl_->queue.push(key);
                break;
            default: break;
        }
    }
    flushKeypad();
}

double WindowBackend::advance(double emulatedSeconds, const Screen& screen) {
    return pacingSkip(emulatedSeconds, service(emulatedSeconds, screen));
}

std::string WindowBackend::pollKey(double emulatedSeconds, const Screen& screen) {
    // A poll usually follows an advance to the same time, which has just done the work.
    if (emulatedSeconds != impl_->lastServiced) service(emulatedSeconds, screen);
    if (impl_->closeRequestedAt >= 0) throw ProgramEnd{0};
    return impl_->queue.pop();
}

void WindowBackend::showFatal(const std::string& message, Screen& screen) {
    drawFatalMessage(message, screen);
    impl_->present(screen, impl_->wallSeconds());
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_KEYDOWN, SDL_TEXTINPUT);  // only a key pressed from now on ends it
    for (;;) {
        SDL_Event e;
        if (!SDL_WaitEventTimeout(&e, 200)) continue;
        if (e.type == SDL_QUIT || e.type == SDL_TEXTINPUT) return;
        if (e.type == SDL_KEYDOWN && !keyDownString(e.key.keysym.sym, e.key.keysym.scancode, e.key.keysym.mod).empty())
            return;
        if (e.type == SDL_WINDOWEVENT) impl_->present(screen, impl_->wallSeconds());
    }
}

uint64_t WindowBackend::presentedFrames() const { return impl_->presentedFrames; }

void WindowBackend::present(const Screen& screen) { impl_->present(screen, impl_->wallSeconds()); }

std::vector<Rgb> WindowBackend::renderAndRead(const Screen& screen, int& width, int& height) {
    impl_->render(screen);
    SDL_GetRendererOutputSize(impl_->renderer, &width, &height);
    std::vector<uint32_t> raw(static_cast<size_t>(width) * height);
    std::vector<Rgb> out;
    if (SDL_RenderReadPixels(impl_->renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, raw.data(), width * 4) != 0)
        throw FatalError(std::string("cannot read the window back: ") + SDL_GetError());
    out.reserve(raw.size());
    for (uint32_t p : raw) out.push_back(Rgb{static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 8), static_cast<uint8_t>(p)});
    return out;
}

void WindowBackend::resizeWindow(int width, int height) {
    SDL_SetWindowSize(impl_->window, width, height);
    impl_->needsRedraw = true;
}

void WindowBackend::windowSize(int& width, int& height) const { SDL_GetWindowSize(impl_->window, &width, &height); }

bool WindowBackend::fullscreen() const { return SDL_GetWindowFlags(impl_->window) & SDL_WINDOW_FULLSCREEN_DESKTOP; }

}  // namespace svc
