#include "services/window/window_backend.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <thread>

#include "services/errors.h"
#include "services/fatal_screen.h"
#include "services/png_writer.h"
#include "services/presented_frame.h"
#include "services/screen.h"
#include "services/window/game_controllers.h"
#include "services/window/key_mapping.h"

namespace svc {
namespace {

using Clock = std::chrono::steady_clock;

// Closing the window ends the program at its next keyboard poll, where it waits and no file is
// half written; a program busy with an animation that does not poll ends after this much longer.
constexpr double kCloseGrace = 1.0;

}  // namespace

PictureRect pictureRect(int outputWidth, int outputHeight) {
    return fitPicture(outputWidth, outputHeight, 4, 3, DisplayFit{});
}

void scalePicture(const uint8_t* picture, int width, int height, const uint32_t* colours, uint32_t* out, int outWidth,
                  int outHeight, int pitch, const uint32_t* scanlineColours) {
    std::vector<int> column(static_cast<size_t>(outWidth));
    for (int x = 0; x < outWidth; ++x) column[x] = static_cast<int>(static_cast<long>(x) * width / outWidth);
    const auto rowAt = [&](int y) {
        return reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(out) + static_cast<size_t>(y) * pitch);
    };
    int previous = -1;
    for (int y = 0; y < outHeight; ++y) {
        const int sy = static_cast<int>(static_cast<long>(y) * height / outHeight);
        uint32_t* row = rowAt(y);
        // A scanline is the last row of its picture row: the rows copied from are never one.
        const bool scanline = scanlineColours && isScanline(y, outHeight, height);
        if (sy == previous && !scanline) {
            std::memcpy(row, rowAt(y - 1), static_cast<size_t>(outWidth) * 4);
            continue;
        }
        const uint8_t* in = picture + static_cast<size_t>(sy) * width;
        const uint32_t* shades = scanline ? scanlineColours : colours;
        for (int x = 0; x < outWidth; ++x) row[x] = shades[in[column[x]]];
        previous = sy;
    }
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
    double idleWait = kIdleWaitSeconds;
    DisplayFit fit;
    bool scanlines = false;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    int textureWidth = 0, textureHeight = 0;
    bool scaleHere = false;  // the texture holds the picture at the window's size
    // The texture's pixels: the window's own format where the picture is copied to it as it is.
    SDL_PixelFormat* textureFormat = nullptr;
    KeyQueue queue;
    std::unique_ptr<GameControllers> controllers;  // between SDL_Init and SDL_Quit
    Clock::time_point start = Clock::now();
    bool started = false;      // the wall clock is lined up with the emulated one
    long long refresh = -1;    // the last refresh shown (refreshCount)
    double lastAdvanced = -1;  // emulated time of the last advance
    double skipTo = -1;        // after a blocked poll: the emulated clock goes on from here
    // A loop that only waits draws nothing at all; one that draws and takes it back before the next
    // poll (a spark, a bolt) is an animation, even when most refreshes catch it taken back.
    uint64_t refreshGeneration = 0;  // the screen's generation at the last refresh
    uint64_t pollGeneration = 0;     // and at the last keyboard poll
    int unchangedRefreshes = 0;      // refreshes in a row with nothing drawn since the one before
    int pollsUnchanged = 0;          // keyboard polls in a row with nothing drawn since the one before
    bool keyAnswered = false;        // the last poll gave a key: its answer is shown at the next one
    PresentedFrame presented;        // what the window shows
    uint64_t eventWaits = 0;
    bool needsRedraw = true;
    double closeRequestedAt = -1;  // wall clock when the window was closed
    bool iconSet = false;

    double wallSeconds() const { return std::chrono::duration<double>(Clock::now() - start).count(); }

    void ensureTexture(int w, int h) {
        if (texture && textureWidth == w && textureHeight == h) return;
        if (texture) SDL_DestroyTexture(texture);
        texture = SDL_CreateTexture(renderer, textureFormat->format, SDL_TEXTUREACCESS_STREAMING, w, h);
        if (!texture) throw FatalError(std::string("cannot create the display texture: ") + SDL_GetError());
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);  // opaque: a plain copy, no blending
        textureWidth = w;
        textureHeight = h;
    }

    // Draws the screen into the back buffer: black, then the picture stretched to 4:3.
    void render(const Screen& screen) {
        int ow = 0, oh = 0;
        SDL_GetRendererOutputSize(renderer, &ow, &oh);
        const PictureRect r = fitPicture(ow, oh, screen.width(), screen.height(), fit);
        // SDL's software renderer stretches pixel by pixel; scaling here, a row at a time, and
        // handing it the picture at its final size costs a third of that.
        const int w = scaleHere ? std::max(r.w, 1) : screen.width();
        const int h = scaleHere ? std::max(r.h, 1) : screen.height();
        ensureTexture(w, h);
        uint32_t colours[256], scanlineColours[256];
        const Palette& palette = screen.palette();
        for (int i = 0; i < 256; ++i) {
            colours[i] = SDL_MapRGBA(textureFormat, palette[i].r, palette[i].g, palette[i].b, 255);
            const Rgb dark{scanlineShade(palette[i].r), scanlineShade(palette[i].g), scanlineShade(palette[i].b)};
            scanlineColours[i] = SDL_MapRGBA(textureFormat, dark.r, dark.g, dark.b, 255);
        }
        void* pixels = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(texture, nullptr, &pixels, &pitch) == 0) {
            scalePicture(screen.pixels().data(), screen.width(), screen.height(), colours,
                         static_cast<uint32_t*>(pixels), w, h, pitch,
                         scanlines && scaleHere ? scanlineColours : nullptr);
            SDL_UnlockTexture(texture);
        }
        const SDL_Rect dest{r.x, r.y, r.w, r.h};
        SDL_RenderSetViewport(renderer, nullptr);  // the whole output, also right after a resize
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        // Only the bars beside the picture need clearing; the picture covers the rest.
        if (r.w != ow || r.h != oh) SDL_RenderClear(renderer);
        SDL_RenderCopy(renderer, texture, nullptr, &dest);
        if (scanlines && !scaleHere) drawScanlines(r, screen.height());
    }

    // The scanline look where the renderer stretches the picture: a black line a quarter opaque
    // over each scanline.
    void drawScanlines(const PictureRect& r, int pictureHeight) {
        if (r.h < 2 * pictureHeight) return;
        std::vector<SDL_Rect> lines;
        for (int y = 0; y < r.h; ++y)
            if (isScanline(y, r.h, pictureHeight)) lines.push_back(SDL_Rect{r.x, r.y + y, r.w, 1});
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 64);
        SDL_RenderFillRects(renderer, lines.data(), static_cast<int>(lines.size()));
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    }

    void present(const Screen& screen) {
        render(screen);
        SDL_RenderPresent(renderer);
        presented.shown(screen);
        needsRedraw = false;
    }

    // Whether the window shows something else than `screen` (or must be drawn again all the same).
    bool screenDiffers(const Screen& screen) { return needsRedraw || presented.differs(screen); }

    // The picture of a refresh, at the refresh's own time.
    void showRefresh(const Screen& screen) {
        unchangedRefreshes = screen.generation() == refreshGeneration ? unchangedRefreshes + 1 : 0;
        refreshGeneration = screen.generation();
        if (screenDiffers(screen)) present(screen);
    }

    // Sleeps until the wall clock reaches `emulatedSeconds` at the latest.
    void sleepUntil(double emulatedSeconds) {
        std::this_thread::sleep_until(
            start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(emulatedSeconds)));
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
        for (int n = 2; std::filesystem::exists(name); ++n)
            name = program + "-" + stamp + "-" + std::to_string(n) + ".png";
        try {
            writeIndexedPng(name, screen.width(), screen.height(), screen.pixels(), screen.palette());
        } catch (const ServiceError& e) {
            std::fprintf(stderr, "%s: screenshot not saved: %s\n", program.c_str(), e.what());
        }
    }
};

namespace {

int driverIndex(const char* name) {
    for (int i = 0, n = SDL_GetNumRenderDrivers(); i < n; ++i) {
        SDL_RendererInfo info;
        if (SDL_GetRenderDriverInfo(i, &info) == 0 && std::string(info.name) == name) return i;
    }
    return -1;
}

SDL_Renderer* createSoftwareRenderer(SDL_Window* window) {
    // SDL would otherwise open a hidden OpenGL window of its own to judge the window surface.
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_OVERRIDE);
    return SDL_CreateRenderer(window, driverIndex("software"), SDL_RENDERER_SOFTWARE);
}

// The first accelerated driver that works, in SDL's order (OpenGL first on a desktop).
SDL_Renderer* createAcceleratedRenderer(SDL_Window* window) {
    for (int i = 0, n = SDL_GetNumRenderDrivers(); i < n; ++i) {
        SDL_RendererInfo info;
        if (SDL_GetRenderDriverInfo(i, &info) != 0 || !(info.flags & SDL_RENDERER_ACCELERATED)) continue;
        if (SDL_Renderer* r = SDL_CreateRenderer(window, i, SDL_RENDERER_ACCELERATED)) return r;
    }
    return nullptr;
}

// GL_RENDERER of an OpenGL renderer's context ("" when it is no OpenGL one).
std::string openGlRendererName(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0 || std::string(info.name).rfind("opengl", 0) != 0) return "";
    using GetString = const unsigned char* (*)(unsigned int);
    const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    constexpr unsigned int kGlRenderer = 0x1F01;
    const unsigned char* name = getString ? getString(kGlRenderer) : nullptr;
    return name ? reinterpret_cast<const char*>(name) : "";
}

SDL_Renderer* createRenderer(SDL_Window* window, RendererChoice choice) {
    if (choice == RendererChoice::Software) return createSoftwareRenderer(window);
    if (choice == RendererChoice::Auto) {
        if (SDL_GetHint(SDL_HINT_RENDER_DRIVER)) {
            if (SDL_Renderer* r = SDL_CreateRenderer(window, -1, 0)) return r;
        }
        if (softwareOpenGlExpected()) return createSoftwareRenderer(window);
    }
    SDL_Renderer* r = createAcceleratedRenderer(window);
    if (r && choice == RendererChoice::Auto && isSoftwareRasteriser(openGlRendererName(r))) {
        SDL_DestroyRenderer(r);
        r = nullptr;
    }
    return r ? r : createSoftwareRenderer(window);
}

}  // namespace

WindowBackend::WindowBackend(const WindowOptions& options) : impl_(std::make_unique<Impl>()) {
    impl_->program = options.program;
    impl_->idleWait = options.idleWait;
    impl_->fit = options.fit;
    impl_->scanlines = options.scanlines;
    // SDL reads the class once, when its video starts; the player's own setting stays.
    if (!options.windowClass.empty()) {
        setenv("SDL_VIDEO_X11_WMCLASS", options.windowClass.c_str(), 0);
        setenv("SDL_VIDEO_WAYLAND_WMCLASS", options.windowClass.c_str(), 0);
    }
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
    if ((driver == "offscreen" || driver == "dummy") &&
        !(requested && std::string(requested).find(driver) != std::string::npos)) {
        SDL_Quit();
        throw WindowUnavailable("no display found");
    }
    SDL_Rect desktop{0, 0, 0, 0};
    if (SDL_GetDisplayUsableBounds(0, &desktop) != 0) desktop = SDL_Rect{0, 0, 0, 0};
    int w = 0, h = 0;
    initialWindowSize(options.scale, desktop.w, desktop.h, w, h);
    Uint32 flags = SDL_WINDOW_RESIZABLE;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    impl_->window =
        SDL_CreateWindow(options.program.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!impl_->window) {
        const std::string reason = SDL_GetError();
        SDL_Quit();
        throw WindowUnavailable(reason);
    }
    setIcon(options.icon);
    impl_->renderer = createRenderer(impl_->window, options.renderer);
    if (!impl_->renderer) {
        const std::string reason = SDL_GetError();
        SDL_DestroyWindow(impl_->window);
        SDL_Quit();
        throw WindowUnavailable(reason);
    }
    impl_->scaleHere = rendererName() == "software";
    Uint32 format = SDL_PIXELFORMAT_ARGB8888;
    if (const Uint32 own = SDL_GetWindowPixelFormat(impl_->window);
        impl_->scaleHere && SDL_BYTESPERPIXEL(own) == 4 && !SDL_ISPIXELFORMAT_INDEXED(own))
        format = own;
    impl_->textureFormat = SDL_AllocFormat(format);
    if (!impl_->textureFormat) impl_->textureFormat = SDL_AllocFormat(SDL_PIXELFORMAT_ARGB8888);
    SDL_StartTextInput();
    impl_->controllers = std::make_unique<GameControllers>();
    SDL_SetRenderDrawColor(impl_->renderer, 0, 0, 0, 255);
    SDL_RenderClear(impl_->renderer);
    SDL_RenderPresent(impl_->renderer);
    startTimeOfDay_ = localTimeOfDay();
    impl_->start = Clock::now();
}

void WindowBackend::setIcon(const WindowIcon& icon) {
    if (icon.argb.empty() || icon.argb.size() != static_cast<size_t>(icon.width) * icon.height) return;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint32_t*>(icon.argb.data()), icon.width, icon.height, 32, icon.width * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) return;  // a window without its icon still plays
    SDL_SetWindowIcon(impl_->window, surface);
    SDL_FreeSurface(surface);
    impl_->iconSet = true;
}

bool WindowBackend::iconSet() const { return impl_->iconSet; }

WindowBackend::~WindowBackend() {
    if (impl_->texture) SDL_DestroyTexture(impl_->texture);
    if (impl_->textureFormat) SDL_FreeFormat(impl_->textureFormat);
    impl_->controllers.reset();
    SDL_DestroyRenderer(impl_->renderer);
    SDL_DestroyWindow(impl_->window);
    SDL_Quit();
}

double WindowBackend::advance(double emulatedSeconds, const Screen& screen) {
    Impl& m = *impl_;
    m.lastAdvanced = emulatedSeconds;
    if (!m.started) {
        // The clock starts with the program's first call: what the opening mode switch charged is
        // not waited for with a black window.
        m.start =
            Clock::now() - std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(emulatedSeconds));
        m.started = true;
    }
    double skip = emulatedSeconds;
    if (m.skipTo > skip) skip = m.skipTo;
    m.skipTo = -1;
    const long long refresh = refreshCount(emulatedSeconds);
    if (refresh <= m.refresh) return skip;
    // A refresh has passed: its picture is the screen as it stands, shown at the refresh's time.
    m.refresh = refresh;
    if (sleepBeforeRefresh(refresh, m.wallSeconds()) > 0) m.sleepUntil(static_cast<double>(refresh) / kRefreshRate);
    const double now = m.wallSeconds();
    pumpEvents(screen, true, now);
    if (m.closeRequestedAt >= 0 && now - m.closeRequestedAt >= kCloseGrace) throw ProgramEnd{0};
    m.showRefresh(screen);
    return std::max(skip, pacingSkip(emulatedSeconds, now));
}

void WindowBackend::pumpEvents(const Screen& screen, bool pumpDesktop, double now) {
    // Reading the desktop's events costs system calls, so it is done once a refresh and after a
    // blocked poll; SDL's own queue is drained at every call.
    if (pumpDesktop) SDL_PumpEvents();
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
        if (e.type == SDL_TEXTINPUT)
            keypadKey.clear();
        else
            flushKeypad();
        switch (e.type) {
            case SDL_QUIT:
                if (impl_->closeRequestedAt < 0) impl_->closeRequestedAt = now;
                break;
            case SDL_WINDOWEVENT: impl_->needsRedraw = true; break;
            case SDL_KEYDOWN: {
                const SDL_Keysym& k = e.key.keysym;
                if ((k.sym == SDLK_RETURN || k.sym == SDLK_KP_ENTER) && (k.mod & KMOD_ALT)) {
                    if (!e.key.repeat) impl_->toggleFullscreen();
                } else if (k.scancode == SDL_SCANCODE_PRINTSCREEN || k.scancode == SDL_SCANCODE_F12) {
                    // F12 too: desktops take Print Screen for their own screenshot tool.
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
            default:
                for (const std::string& key : impl_->controllers->handle(e)) impl_->queue.push(key);
                break;
        }
    }
    flushKeypad();
}

std::string WindowBackend::pollKey(double emulatedSeconds, const Screen& screen) {
    return readKey(emulatedSeconds, screen, true);
}

std::string WindowBackend::peekKey(double emulatedSeconds, const Screen& screen) {
    return readKey(emulatedSeconds, screen, false);
}

void WindowBackend::wake() {
    SDL_Event e{};
    e.type = SDL_USEREVENT;
    SDL_PushEvent(&e);
}

std::string WindowBackend::readKey(double emulatedSeconds, const Screen& screen, bool mayWait) {
    Impl& m = *impl_;
    // The services always advance to the poll's time first; a caller that does not is served here.
    if (emulatedSeconds != m.lastAdvanced) advance(emulatedSeconds, screen);
    pumpEvents(screen, false, m.wallSeconds());  // events already in SDL's queue, no system call
    if (m.closeRequestedAt >= 0) throw ProgramEnd{0};
    // The answer to a key is shown at once rather than at the next refresh.
    if (m.keyAnswered && m.screenDiffers(screen)) m.present(screen);
    m.keyAnswered = false;
    m.pollsUnchanged = screen.generation() == m.pollGeneration ? m.pollsUnchanged + 1 : 0;
    m.pollGeneration = screen.generation();
    if (mayWait &&
        mayWaitForEvents(m.unchangedRefreshes, m.pollsUnchanged, m.screenDiffers(screen), m.queue.size() > 0)) {
        // The program only waits: sleep in the window's event wait until a key, a close or a
        // window event comes, or a while has passed; then the emulated clock catches up.
        ++m.eventWaits;
        SDL_WaitEventTimeout(nullptr, static_cast<int>(m.idleWait * 1000));
        const double now = m.wallSeconds();
        pumpEvents(screen, true, now);
        if (m.closeRequestedAt >= 0) throw ProgramEnd{0};
        if (m.needsRedraw) m.present(screen);
        m.skipTo = now;
        m.refresh = std::max(m.refresh, refreshCount(now));
    }
    std::string key = m.queue.pop();
    m.keyAnswered = !key.empty();
    return key;
}

void WindowBackend::showFatal(const std::string& message, Screen& screen) {
    drawFatalMessage(message, screen);
    impl_->present(screen);
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_KEYDOWN, SDL_TEXTINPUT);  // only a key pressed from now on ends it
    for (;;) {
        SDL_Event e;
        if (!SDL_WaitEventTimeout(&e, 200)) continue;
        if (e.type == SDL_QUIT || e.type == SDL_TEXTINPUT) return;
        if (e.type == SDL_KEYDOWN && !keyDownString(e.key.keysym.sym, e.key.keysym.scancode, e.key.keysym.mod).empty())
            return;
        if (e.type == SDL_WINDOWEVENT) impl_->present(screen);
    }
}

uint64_t WindowBackend::presentedFrames() const { return impl_->presented.count(); }

const std::vector<uint8_t>& WindowBackend::shownPixels() const { return impl_->presented.pixels(); }

uint64_t WindowBackend::eventWaits() const { return impl_->eventWaits; }

std::string WindowBackend::rendererName() const {
    SDL_RendererInfo info;
    return SDL_GetRendererInfo(impl_->renderer, &info) == 0 ? info.name : "";
}

void WindowBackend::present(const Screen& screen) { impl_->present(screen); }

std::vector<Rgb> WindowBackend::renderAndRead(const Screen& screen, int& width, int& height) {
    impl_->render(screen);
    SDL_GetRendererOutputSize(impl_->renderer, &width, &height);
    std::vector<uint32_t> raw(static_cast<size_t>(width) * height);
    std::vector<Rgb> out;
    if (SDL_RenderReadPixels(impl_->renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, raw.data(), width * 4) != 0)
        throw FatalError(std::string("cannot read the window back: ") + SDL_GetError());
    out.reserve(raw.size());
    for (uint32_t p : raw)
        out.push_back(Rgb{static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 8), static_cast<uint8_t>(p)});
    return out;
}

void WindowBackend::resizeWindow(int width, int height) {
    SDL_SetWindowSize(impl_->window, width, height);
    impl_->needsRedraw = true;
}

void WindowBackend::windowSize(int& width, int& height) const { SDL_GetWindowSize(impl_->window, &width, &height); }

bool WindowBackend::fullscreen() const { return SDL_GetWindowFlags(impl_->window) & SDL_WINDOW_FULLSCREEN_DESKTOP; }

}  // namespace svc
