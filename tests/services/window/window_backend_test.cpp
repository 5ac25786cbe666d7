#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <set>

#include "png_read.h"
#include "scratch_folder.h"
#include "services/costs.h"
#include "services/errors.h"
#include "services/screen.h"
#include "services/services.h"
#include "services/text_readback.h"
#include "services/window/window_backend.h"

namespace {

using rftest::ScopedChdir;
using rftest::ScratchFolder;

using svc::Rgb;
using svc::Screen;
using svc::WindowBackend;

// The window backend on SDL's offscreen video driver: real rendering, no display needed.
class WindowBackendTest : public testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        // SDL's own renderer on a plain framebuffer: follows resizes (the offscreen GL surface keeps
        // its first size) and loads no GL driver.
        setenv("SDL_RENDER_DRIVER", "software", 1);
        setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
    }

    // Polls at successive emulated times, as a program does (each poll costs a little time).
    std::string poll(WindowBackend& window, const Screen& screen) { return window.pollKey(t_ += 1e-4, screen); }
    double t_ = 0;

    static Rgb at(const std::vector<Rgb>& out, int width, int x, int y) { return out[size_t(y) * width + x]; }

    static void pushKey(SDL_Keycode sym, SDL_Scancode scan, Uint16 mod) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = sym;
        e.key.keysym.scancode = scan;
        e.key.keysym.mod = mod;
        SDL_PushEvent(&e);
    }
    static void pushText(const char* text) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        SDL_strlcpy(e.text.text, text, sizeof e.text.text);
        SDL_PushEvent(&e);
    }
};

TEST_F(WindowBackendTest, FrameComesOutInThePaletteColoursAtFourByThree) {
    WindowBackend window(svc::WindowOptions{"rumblefort", 1, false});
    Screen screen;
    screen.fillBox(0, 0, 159, 99, 4);      // top left: red
    screen.fillBox(160, 0, 319, 99, 300);  // top right: 300 is colour 44
    screen.fillBox(0, 100, 319, 199, 20);  // bottom: a grey
    int w = 0, h = 0;
    std::vector<Rgb> out = window.renderAndRead(screen, w, h);
    ASSERT_EQ(w, 320);
    ASSERT_EQ(h, 240);  // 320 x 200 shown 4:3
    const svc::Palette& p = screen.palette();
    EXPECT_EQ(at(out, w, 10, 10), p[4]);
    EXPECT_EQ(at(out, w, 300, 10), p[44]);
    EXPECT_EQ(at(out, w, 10, 230), p[20]);
    // Screen row 99 ends at output row 119, row 100 starts at 120: the picture fills all 240 rows.
    EXPECT_EQ(at(out, w, 10, 118), p[4]);
    EXPECT_EQ(at(out, w, 10, 121), p[20]);
    EXPECT_EQ(at(out, w, 10, 239), p[20]);

    // In a wide window: black bars left and right, the picture 4:3 in the middle.
    window.resizeWindow(400, 240);
    out = window.renderAndRead(screen, w, h);
    ASSERT_EQ(w, 400);
    ASSERT_EQ(h, 240);
    const Rgb black{0, 0, 0};
    for (int y : {0, 100, 239}) {
        EXPECT_EQ(at(out, w, 0, y), black);
        EXPECT_EQ(at(out, w, 39, y), black);
        EXPECT_EQ(at(out, w, 360, y), black);
        EXPECT_EQ(at(out, w, 399, y), black);
    }
    EXPECT_EQ(at(out, w, 40, 0), p[4]);
    EXPECT_EQ(at(out, w, 359, 0), p[44]);
    EXPECT_EQ(at(out, w, 359, 239), p[20]);
}

TEST_F(WindowBackendTest, OnlyFramesThatLookDifferentArePresented) {
    WindowBackend window(svc::WindowOptions{"rumblefort", 1, false});
    Screen screen;
    double t = 0;
    window.advance(t, screen);
    const uint64_t first = window.presentedFrames();
    EXPECT_GE(first, 1u);
    // A prompt reprinted on every poll marks the screen changed but changes no pixel.
    for (int i = 0; i < 4; ++i) {
        screen.locateText(2, 15);
        screen.printText("Chose piece", svc::PrintEnd::LineEnd);
        window.advance(t += 0.03, screen);
    }
    const uint64_t afterPrompt = window.presentedFrames();
    screen.locateText(2, 15);
    screen.printText("Chose piece", svc::PrintEnd::LineEnd);
    window.advance(t += 0.03, screen);
    EXPECT_EQ(window.presentedFrames(), afterPrompt);  // the same picture again: not shown again
    screen.setPixel(5, 5, 44);
    window.advance(t += 0.03, screen);
    EXPECT_EQ(window.presentedFrames(), afterPrompt + 1);
}

// Lightning as the pawn's scene draws it: a bolt drawn and erased again before the next poll.
// The window shows it because a refresh fell while it stood, not because anyone polled.
TEST_F(WindowBackendTest, AStepDrawnAndErasedBetweenTwoPollsIsShown) {
    WindowBackend window(svc::WindowOptions{"rumblefort", 1, false});
    svc::Services s(window);
    s.pollKey();
    const uint64_t before = window.presentedFrames();
    s.drawLine(10, 10, 100, 10, 44);
    s.spendLoopPasses(1.0 / svc::kRefreshRate / svc::costs::kEmptyLoopPass);  // a refresh passes
    s.drawLine(10, 10, 100, 10, 0);
    s.pollKey();
    EXPECT_EQ(window.presentedFrames(), before + 1);
    ASSERT_EQ(window.shownPixels().size(), 320u * 200u);
    EXPECT_EQ(window.shownPixels()[10 * 320 + 50], 44);  // the frame shown holds the bolt
    EXPECT_EQ(s.screen().pixel(50, 10), 0);
    // Bolt after bolt over the same black track: most refreshes find the screen as it was, but the
    // loop draws between its polls, so it is an animation and no poll sleeps in the event wait.
    const double start = s.emulatedSeconds();
    int shown = 0;
    while (s.emulatedSeconds() < start + 0.2) {
        s.drawLine(10, 10, 100, 10, 44);
        s.drawLine(10, 10, 100, 10, 0);
        s.pollKey();
        shown += window.shownPixels()[10 * 320 + 50] == 44;
    }
    EXPECT_EQ(window.eventWaits(), 0u);
    EXPECT_GT(shown, 0);
}

// A menu waiting for a key reprints its prompt at every poll. After a few still refreshes the poll
// sleeps in the window's event wait instead of spinning, shows nothing new, and the emulated clock
// is charged the time it slept; a key is still read at once.
TEST_F(WindowBackendTest, AnIdlePollLoopShowsNothingAndSleepsInTheEventWait) {
    svc::WindowOptions options{"rumblefort", 1, false};
    options.idleWait = 0.005;
    WindowBackend window(options);
    svc::Services s(window);
    const auto waitOnce = [&]() {
        s.locateText(2, 15);
        s.printText("Chose piece");
        return s.pollKey();
    };
    // The first refreshes show the prompt; then the loop only waits.
    for (int i = 0; i < 100000 && window.eventWaits() == 0; ++i) ASSERT_EQ(waitOnce(), "");
    ASSERT_GT(window.eventWaits(), 0u) << "the poll never slept";
    const uint64_t shown = window.presentedFrames();
    const uint64_t waits = window.eventWaits();
    const double start = s.emulatedSeconds();
    constexpr int kPolls = 10;
    for (int i = 0; i < kPolls; ++i) ASSERT_EQ(waitOnce(), "");
    EXPECT_EQ(window.presentedFrames(), shown);
    EXPECT_EQ(window.eventWaits(), waits + kPolls);  // every poll slept
    // Each sleep lasted its whole timeout (no event came) and the clock went on by as much.
    EXPECT_GE(s.emulatedSeconds() - start, (kPolls - 1) * options.idleWait);
    pushText("k");
    EXPECT_EQ(waitOnce(), "k");
    EXPECT_EQ(window.eventWaits(), waits + kPolls);
    // The computer player only peeks between its timed steps: a peek never sleeps, however still.
    for (int i = 0; i < 100; ++i) {
        s.locateText(2, 15);
        s.printText("Chose piece");
        ASSERT_EQ(s.peekKey(), "");
    }
    EXPECT_EQ(window.eventWaits(), waits + kPolls);
}

TEST_F(WindowBackendTest, StretchIsNearestNeighbourInTheHighResolutionMode) {
    WindowBackend window(svc::WindowOptions{"pixsmith", 2, false});
    Screen screen;
    screen.setScreenMode(svc::ScreenMode::HighRes16);
    for (int x = 0; x < 640; ++x) screen.drawLine(x, 0, x, 349, x % 2 ? 14 : 1);  // one-pixel stripes
    window.resizeWindow(700, 500);
    int w = 0, h = 0;
    const std::vector<Rgb> out = window.renderAndRead(screen, w, h);
    ASSERT_EQ(w, 700);
    ASSERT_EQ(h, 500);
    const svc::PictureRect r = svc::pictureRect(w, h);
    EXPECT_EQ(r, (svc::PictureRect{17, 0, 666, 500}));
    std::set<std::tuple<int, int, int>> colours;
    for (int y = r.y; y < r.y + r.h; y += 7)
        for (int x = r.x; x < r.x + r.w; ++x) {
            const Rgb c = at(out, w, x, y);
            colours.insert({c.r, c.g, c.b});
        }
    const Rgb blue = screen.palette()[1], yellow = screen.palette()[14];
    EXPECT_EQ(colours, (std::set<std::tuple<int, int, int>>{{blue.r, blue.g, blue.b}, {yellow.r, yellow.g, yellow.b}}));
    EXPECT_EQ(at(out, w, 16, 250), (Rgb{0, 0, 0}));
    EXPECT_EQ(at(out, w, 17 + 666, 250), (Rgb{0, 0, 0}));
}

TEST_F(WindowBackendTest, EventsBecomeKeysAtTheNextPoll) {
    WindowBackend window(svc::WindowOptions{"rumblefort", 1, false});
    Screen screen;
    EXPECT_EQ(poll(window, screen), "");
    pushText("Q");
    pushKey(SDLK_UP, SDL_SCANCODE_UP, KMOD_NONE);
    pushKey(SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, KMOD_LSHIFT);  // gives no key
    pushKey(SDLK_c, SDL_SCANCODE_C, KMOD_LCTRL);
    EXPECT_EQ(poll(window, screen), "Q");
    EXPECT_EQ(poll(window, screen), svc::keys::kUp);
    EXPECT_EQ(poll(window, screen), "\x03");
    EXPECT_EQ(poll(window, screen), "");
    for (int i = 0; i < 20; ++i) pushText("x");  // a full queue drops what comes after
    int got = 0;
    while (!poll(window, screen).empty()) ++got;
    EXPECT_EQ(got, 15);
}

// A controller plugged in while the window is open (SDL's virtual game controller): the d-pad
// and the stick move, A is Enter, B is Esc, Start is "1"; a held button types once; pulled out,
// it types nothing more.
TEST_F(WindowBackendTest, AGameControllerPluggedInTypesKeys) {
    WindowBackend window(svc::WindowOptions{"rumblefort", 1, false});
    Screen screen;
    EXPECT_EQ(poll(window, screen), "");
    // The offscreen window may not have the focus, and SDL keeps controllers from unfocused windows.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
    const int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                 SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(device, 0) << SDL_GetError();
    SDL_Joystick* joystick = SDL_JoystickOpen(device);
    ASSERT_NE(joystick, nullptr) << SDL_GetError();
    const auto settle = [&] {
        SDL_JoystickUpdate();
        SDL_PumpEvents();
    };
    settle();
    EXPECT_EQ(poll(window, screen), "");  // plugged in: opened, nothing typed
    const struct {
        int button = -1, axis = -1;
        Sint16 value = 0;
        std::string key;
    } presses[] = {
        {SDL_CONTROLLER_BUTTON_A, -1, 0, svc::keys::kEnter},
        {SDL_CONTROLLER_BUTTON_B, -1, 0, svc::keys::kEsc},
        {SDL_CONTROLLER_BUTTON_START, -1, 0, "1"},
        {SDL_CONTROLLER_BUTTON_DPAD_UP, -1, 0, svc::keys::kUp},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, -1, 0, svc::keys::kRight},
        {-1, SDL_CONTROLLER_AXIS_LEFTX, -32000, svc::keys::kLeft},
        {-1, SDL_CONTROLLER_AXIS_LEFTY, 32000, svc::keys::kDown},
    };
    for (const auto& p : presses) {
        if (p.button >= 0) SDL_JoystickSetVirtualButton(joystick, p.button, 1);
        if (p.axis >= 0) SDL_JoystickSetVirtualAxis(joystick, p.axis, p.value);
        settle();
        EXPECT_EQ(poll(window, screen), p.key) << p.button << " " << p.axis;
        settle();
        EXPECT_EQ(poll(window, screen), "") << "held: " << p.button << " " << p.axis;
        if (p.button >= 0) SDL_JoystickSetVirtualButton(joystick, p.button, 0);
        if (p.axis >= 0) SDL_JoystickSetVirtualAxis(joystick, p.axis, 0);
        settle();
        EXPECT_EQ(poll(window, screen), "");
    }
    SDL_JoystickClose(joystick);
    SDL_JoystickDetachVirtual(device);
    settle();
    EXPECT_EQ(poll(window, screen), "");  // pulled out
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
}

// The keypad follows the desktop's Num Lock: a digit typed as text wins over the navigation key.
TEST_F(WindowBackendTest, KeypadGivesItsDigitWhenTypedElseItsNavigationKey) {
    WindowBackend window(svc::WindowOptions{"rumblefort", 1, false});
    Screen screen;
    pushKey(SDLK_KP_8, SDL_SCANCODE_KP_8, KMOD_NONE);
    pushText("8");
    pushKey(SDLK_KP_8, SDL_SCANCODE_KP_8, KMOD_NUM);
    pushKey(SDLK_KP_5, SDL_SCANCODE_KP_5, KMOD_NONE);
    pushKey(SDLK_KP_PERIOD, SDL_SCANCODE_KP_PERIOD, KMOD_NUM);
    EXPECT_EQ(poll(window, screen), "8");
    EXPECT_EQ(poll(window, screen), svc::keys::kUp);
    EXPECT_EQ(poll(window, screen), svc::keys::extended(0x53));
    EXPECT_EQ(poll(window, screen), "");
}

TEST_F(WindowBackendTest, AltEnterTogglesFullScreenAndGivesNoKey) {
    WindowBackend window(svc::WindowOptions{"rumblefort", 1, false});
    Screen screen;
    EXPECT_FALSE(window.fullscreen());
    pushKey(SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_LALT);
    EXPECT_EQ(poll(window, screen), "");
    EXPECT_TRUE(window.fullscreen());
    pushKey(SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_LALT);
    EXPECT_EQ(poll(window, screen), "");
    EXPECT_FALSE(window.fullscreen());
}

// Print Screen, and F12 for desktops that keep Print Screen for their own tool.
TEST_F(WindowBackendTest, PrintScreenAndF12WriteTheRawScreen) {
    for (const auto& [sym, scan] :
         {std::pair{SDLK_PRINTSCREEN, SDL_SCANCODE_PRINTSCREEN}, {SDLK_F12, SDL_SCANCODE_F12}}) {
        ScratchFolder dir;
        ScopedChdir inDir(dir.str());
        WindowBackend window(svc::WindowOptions{"pixsmith", 1, false});
        Screen screen;
        screen.setPixel(5, 7, 123);
        pushKey(sym, scan, KMOD_NONE);
        EXPECT_EQ(poll(window, screen), "") << "no key for the program";
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator("."))
            names.push_back(entry.path().filename().string());
        ASSERT_EQ(names.size(), 1u) << SDL_GetScancodeName(scan);
        EXPECT_EQ(names[0].rfind("pixsmith-", 0), 0u) << names[0];
        EXPECT_EQ(names[0].size(), std::string("pixsmith-YYYYMMDD-HHMMSS.png").size()) << names[0];
        const DecodedPng png = decodePng(names[0]);
        EXPECT_EQ(png.width, 320);
        EXPECT_EQ(png.height, 200);
        EXPECT_EQ(png.pixels, screen.pixels());
    }
}

// The class reaches SDL before its video starts (it reads it then); a player's own stays.
TEST_F(WindowBackendTest, TheWindowGetsItsClassAndIcon) {
    unsetenv("SDL_VIDEO_X11_WMCLASS");
    setenv("SDL_VIDEO_WAYLAND_WMCLASS", "players.own", 1);
    svc::WindowOptions options{"rumblefort", 1, false};
    options.windowClass = "org.example.Game";
    options.icon = svc::WindowIcon{2, 2, {0xFFFF0000, 0, 0, 0xFF00FF00}};
    {
        WindowBackend window(options);
        EXPECT_STREQ(SDL_getenv("SDL_VIDEO_X11_WMCLASS"), "org.example.Game");
        EXPECT_STREQ(SDL_getenv("SDL_VIDEO_WAYLAND_WMCLASS"), "players.own");
        EXPECT_TRUE(window.iconSet());
    }
    unsetenv("SDL_VIDEO_X11_WMCLASS");
    unsetenv("SDL_VIDEO_WAYLAND_WMCLASS");
    options.icon = svc::WindowIcon{2, 2, {0xFFFF0000}};  // pixels missing: no icon rather than a bad read
    WindowBackend window(options);
    EXPECT_FALSE(window.iconSet());
}

// --integer-scale and --crt in a real window: 320 x 200 at 3 x 3 in 1000 x 700 (the nearest
// 4:3 that fits, 3 x 4 = 960 x 800, does not), centred; every third row darkened.
TEST_F(WindowBackendTest, IntegerScaleAndScanlinesInTheWindow) {
    svc::WindowOptions options{"rumblefort", 1, false};
    options.fit = svc::DisplayFit{svc::Scaling::Integer, svc::Aspect::FourByThree};
    options.scanlines = true;
    WindowBackend window(options);
    window.resizeWindow(1000, 700);
    Screen screen;
    screen.fillBox(0, 0, 319, 199, 15);  // white
    screen.setPixel(0, 0, 4);
    int w = 0, h = 0;
    const std::vector<Rgb> out = window.renderAndRead(screen, w, h);
    ASSERT_EQ(w, 1000);
    ASSERT_EQ(h, 700);
    const svc::Palette& p = screen.palette();
    const Rgb black{0, 0, 0};
    EXPECT_EQ(at(out, w, 19, 50), black) << "the bar left of the picture";
    EXPECT_EQ(at(out, w, 20, 49), black) << "the bar above it";
    for (int y = 50; y < 53; ++y)
        for (int x = 20; x < 23; ++x)
            EXPECT_EQ(at(out, w, x, y).r, y < 52 ? p[4].r : p[4].r - p[4].r / 4) << x << "," << y;
    EXPECT_EQ(at(out, w, 23, 50), p[15]) << "pixel (1, 0) starts three output columns on";
    EXPECT_EQ(at(out, w, 500, 53), p[15]);
    EXPECT_EQ(at(out, w, 500, 55).r, p[15].r - p[15].r / 4) << "the last row of screen row 1";
    EXPECT_EQ(at(out, w, 979, 649).g, p[15].g - p[15].g / 4) << "the picture's last row";
    EXPECT_EQ(at(out, w, 980, 600), black);
}

TEST_F(WindowBackendTest, ClosingTheWindowEndsTheProgramWithStatusZero) {
    WindowBackend window(svc::WindowOptions{"rumblefort", 1, false});
    Screen screen;
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
    try {
        poll(window, screen);
        ADD_FAILURE() << "no end";
    } catch (const svc::ProgramEnd& end) {
        EXPECT_EQ(end.status, 0);
    }
}

TEST_F(WindowBackendTest, ClosingTheWindowWaitsForAPollOrASecond) {
    WindowBackend window(svc::WindowOptions{"rumblefort", 1, false});
    Screen screen;
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
    // A program in the middle of drawing or writing a file is not cut off at once...
    EXPECT_NO_THROW(window.advance(0.01, screen));
    EXPECT_NO_THROW(window.advance(0.02, screen));
    // ...but one that never polls still ends (advance keeps the emulated clock with the wall clock).
    EXPECT_THROW(window.advance(1.2, screen), svc::ProgramEnd);
}

TEST_F(WindowBackendTest, FatalMessageShowsOnTheScreenUntilAKeyOrClose) {
    WindowBackend window(svc::WindowOptions{"rumblefort", 1, false});
    Screen screen;
    screen.setScreenMode(svc::ScreenMode::HighRes16);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);  // closing the window dismisses the message
    window.showFatal("blupawn.msk: the data ended after 312 numbers", screen);
    EXPECT_EQ(screen.mode(), svc::ScreenMode::LowRes256);
    EXPECT_EQ(svc::readTextAt(screen, 2, 2, 38), "blupawn.msk: the data ended after 312 ");
    EXPECT_EQ(svc::readTextAt(screen, 3, 2, 8), "numbers ");
    EXPECT_EQ(svc::readTextAt(screen, 5, 2, 12), "Press a key.");
}

}  // namespace
