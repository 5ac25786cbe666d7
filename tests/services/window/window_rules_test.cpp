// The window backend's rules as pure functions: key mapping, key queue, geometry, renderer choice.
#include <gtest/gtest.h>

#include <SDL.h>

#include "services/types.h"
#include "services/window/key_mapping.h"
#include "services/window/window_backend.h"

namespace {

using svc::keyDownString;
using svc::keys::extended;

// Each row is one key press and the string keyDownString must give for it. An empty string means
// the press yields no key here: either its character arrives separately through text input, where
// a second report would enter it twice, or the key has no string at all, like F11 or the keypad 5.
// The same key stands under several modifiers because the modifiers decide: Tab gives "\t" alone
// but an extended key with Shift, while the arrows ignore Shift, Caps Lock and Num Lock.
TEST(KeyMapping, KeysThatDoNotComeAsText) {
    const struct {
        SDL_Keycode sym;
        SDL_Scancode scan;
        Uint16 mod;
        std::string key;
    } cases[] = {
        {SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_NONE, "\r"},
        {SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, KMOD_NUM, "\r"},
        {SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, KMOD_NONE, "\x1b"},
        {SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, KMOD_NONE, "\b"},
        {SDLK_TAB, SDL_SCANCODE_TAB, KMOD_NONE, "\t"},
        {SDLK_TAB, SDL_SCANCODE_TAB, KMOD_LSHIFT, extended(0x0F)},
        {SDLK_UP, SDL_SCANCODE_UP, KMOD_NONE, extended('H')},
        {SDLK_DOWN, SDL_SCANCODE_DOWN, KMOD_NUM, extended('P')},
        {SDLK_LEFT, SDL_SCANCODE_LEFT, KMOD_LSHIFT, extended('K')},
        {SDLK_RIGHT, SDL_SCANCODE_RIGHT, KMOD_CAPS, extended('M')},
        {SDLK_HOME, SDL_SCANCODE_HOME, KMOD_NONE, extended(0x47)},
        {SDLK_END, SDL_SCANCODE_END, KMOD_NONE, extended(0x4F)},
        {SDLK_PAGEUP, SDL_SCANCODE_PAGEUP, KMOD_NONE, extended(0x49)},
        {SDLK_PAGEDOWN, SDL_SCANCODE_PAGEDOWN, KMOD_NONE, extended(0x51)},
        {SDLK_INSERT, SDL_SCANCODE_INSERT, KMOD_NONE, extended(0x52)},
        {SDLK_DELETE, SDL_SCANCODE_DELETE, KMOD_NONE, extended(0x53)},
        {SDLK_F1, SDL_SCANCODE_F1, KMOD_NONE, extended(0x3B)},
        {SDLK_F5, SDL_SCANCODE_F5, KMOD_NONE, extended(0x3F)},
        {SDLK_F10, SDL_SCANCODE_F10, KMOD_NONE, extended(0x44)},
        {SDLK_F11, SDL_SCANCODE_F11, KMOD_NONE, ""},
        // the keypad without Num Lock: its navigation keys
        {SDLK_KP_8, SDL_SCANCODE_KP_8, KMOD_NONE, extended('H')},
        {SDLK_KP_2, SDL_SCANCODE_KP_2, KMOD_NONE, extended('P')},
        {SDLK_KP_4, SDL_SCANCODE_KP_4, KMOD_NONE, extended('K')},
        {SDLK_KP_6, SDL_SCANCODE_KP_6, KMOD_NONE, extended('M')},
        {SDLK_KP_7, SDL_SCANCODE_KP_7, KMOD_NONE, extended(0x47)},
        {SDLK_KP_1, SDL_SCANCODE_KP_1, KMOD_NONE, extended(0x4F)},
        {SDLK_KP_9, SDL_SCANCODE_KP_9, KMOD_NONE, extended(0x49)},
        {SDLK_KP_3, SDL_SCANCODE_KP_3, KMOD_NONE, extended(0x51)},
        {SDLK_KP_0, SDL_SCANCODE_KP_0, KMOD_NONE, extended(0x52)},
        {SDLK_KP_PERIOD, SDL_SCANCODE_KP_PERIOD, KMOD_NONE, extended(0x53)},
        {SDLK_KP_5, SDL_SCANCODE_KP_5, KMOD_NONE, ""},
        // with Num Lock the keypad types its characters as text
        {SDLK_KP_8, SDL_SCANCODE_KP_8, KMOD_NUM, ""},
        {SDLK_KP_PERIOD, SDL_SCANCODE_KP_PERIOD, KMOD_NUM, ""},
        // Ctrl+letter: the control characters 1..26
        {SDLK_a, SDL_SCANCODE_A, KMOD_LCTRL, "\x01"},
        {SDLK_q, SDL_SCANCODE_Q, KMOD_RCTRL | KMOD_CAPS, "\x11"},
        {SDLK_z, SDL_SCANCODE_Z, KMOD_LCTRL | KMOD_LSHIFT, "\x1a"},
        {SDLK_q, SDL_SCANCODE_Q, KMOD_LCTRL | KMOD_RALT, ""},  // AltGr types text instead
        // printable keys and lone modifiers give nothing here
        {SDLK_q, SDL_SCANCODE_Q, KMOD_NONE, ""},
        {SDLK_SPACE, SDL_SCANCODE_SPACE, KMOD_NONE, ""},
        {SDLK_1, SDL_SCANCODE_1, KMOD_LSHIFT, ""},
        {SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, KMOD_LSHIFT, ""},
        {SDLK_LCTRL, SDL_SCANCODE_LCTRL, KMOD_LCTRL, ""},
    };
    // The message names the key and its modifiers, since the key name alone would not tell apart
    // rows such as the four for Q.
    for (const auto& c : cases)
        EXPECT_EQ(keyDownString(c.sym, c.scan, c.mod), c.key) << SDL_GetKeyName(c.sym) << " mod " << c.mod;
}

// The other half of the keyboard rules: characters that keyDownString leaves out arrive as text,
// which may hold several at once, and are split into one-character strings in typing order.
TEST(KeyMapping, TypedTextGivesOneKeyPerCharacter) {
    EXPECT_EQ(svc::textInputKeys("Q"), std::vector<std::string>{"Q"});
    EXPECT_EQ(svc::textInputKeys("a b~"), (std::vector<std::string>{"a", " ", "b", "~"}));
    // C3 A9 is one character in UTF-8. Both of its bytes lie above 7F, so neither may come out as
    // a key of its own, and the x after them must still be found.
    EXPECT_EQ(svc::textInputKeys("\xc3\xa9x"), std::vector<std::string>{"x"});  // no key for what is not ASCII
    EXPECT_TRUE(svc::textInputKeys("").empty());
}

// A full queue refuses the new key and keeps the old ones: of the 20 letters a to t, the first 15,
// a to o, stay and p to t are lost.
TEST(KeyQueue, HoldsFifteenKeysAndDropsTheRest) {
    svc::KeyQueue q;
    for (int i = 0; i < 20; ++i) q.push(std::string(1, static_cast<char>('a' + i)));
    EXPECT_EQ(q.size(), 15u);
    std::string order;
    // An empty queue pops an empty string, which ends this loop. An empty string therefore cannot
    // serve as a key in the queue.
    for (std::string k; !(k = q.pop()).empty();) order += k;
    EXPECT_EQ(order, "abcdefghijklmno");
    q.push("z");  // room again once read
    EXPECT_EQ(q.pop(), "z");
    EXPECT_EQ(q.pop(), "");
}

// The tighter side sets the size and the rest is split evenly. At 1920 x 1080 the height limits:
// 1080 * 4 / 3 = 1440 wide, leaving (1920 - 1440) / 2 = 240 on the left. At 800 x 1000 the width
// limits: 800 * 3 / 4 = 600 high, leaving 200 above. At 401 x 300 one column is over, and half of
// it rounds down to 0. A window without width gives an empty rectangle.
TEST(WindowGeometry, PictureIsTheLargestCentredFourByThree) {
    EXPECT_EQ(svc::pictureRect(960, 720), (svc::PictureRect{0, 0, 960, 720}));
    EXPECT_EQ(svc::pictureRect(1920, 1080), (svc::PictureRect{240, 0, 1440, 1080}));
    EXPECT_EQ(svc::pictureRect(800, 1000), (svc::PictureRect{0, 200, 800, 600}));
    EXPECT_EQ(svc::pictureRect(401, 300), (svc::PictureRect{0, 0, 400, 300}));
    EXPECT_EQ(svc::pictureRect(0, 300), (svc::PictureRect{0, 0, 0, 0}));
}

// Output pixel x shows picture column x * 3 / width, rounded down, and rows go the same way with 2
// / height. For width 4 the columns are 0, 0, 1, 2, hence 10, 10, 11, 12; for height 5 the rows
// are 0, 0, 0, 1, 1.
TEST(WindowGeometry, ScalingTakesTheNearestPixelAtOrBefore) {
    // A 3 x 2 picture of colours 0..5, shown through a palette that makes colour i the value 10 + i.
    const uint8_t picture[] = {0, 1, 2, 3, 4, 5};
    uint32_t colours[256];
    for (int i = 0; i < 256; ++i) colours[i] = 10 + i;
    const struct {
        int width, height;
        std::vector<uint32_t> expected;
    } cases[] = {
        {3, 2, {10, 11, 12, 13, 14, 15}},  // the same size
        {6, 3, {10, 10, 11, 11, 12, 12, 10, 10, 11, 11, 12, 12, 13, 13, 14, 14, 15, 15}},
        {4, 5, {10, 10, 11, 12, 10, 10, 11, 12, 10, 10, 11, 12, 13, 13, 14, 15, 13, 13, 14, 15}},
        {2, 1, {10, 11}},  // smaller: some are left out
    };
    for (const auto& c : cases) {
        // One spare pixel at the end of every row: rows are `pitch` bytes apart, not `width` pixels.
        const int pitch = (c.width + 1) * 4;
        // The fill value is none of the palette results 10 to 15, so a write into the spare pixel
        // at a row's end shows up in the check below.
        std::vector<uint32_t> out(static_cast<size_t>(c.width + 1) * c.height, 0xDEAD);
        svc::scalePicture(picture, 3, 2, colours, out.data(), c.width, c.height, pitch);
        std::vector<uint32_t> got;
        for (int y = 0; y < c.height; ++y) {
            // Rows are stepped by width + 1 to match the pitch, and the spare pixel stays out of
            // the comparison.
            for (int x = 0; x < c.width; ++x) got.push_back(out[static_cast<size_t>(y) * (c.width + 1) + x]);
            EXPECT_EQ(out[static_cast<size_t>(y) * (c.width + 1) + c.width], 0xDEADu) << "past the row end";
        }
        EXPECT_EQ(got, c.expected) << c.width << " x " << c.height;
    }
    // With scanline colours (here 100 + i): the last row of each picture row, twice enlarged.
    uint32_t dark[256];
    for (int i = 0; i < 256; ++i) dark[i] = 100 + i;
    std::vector<uint32_t> out(3 * 5);
    // The pitch of 12 bytes is exactly 3 pixels of 4 bytes, so these rows have no spare one.
    // Output rows 0 to 2 show picture row 0 and rows 3 and 4 show picture row 1; the last of each
    // group, rows 2 and 4, takes its colours from `dark`.
    svc::scalePicture(picture, 3, 2, colours, out.data(), 3, 5, 12, dark);
    EXPECT_EQ(out, (std::vector<uint32_t>{10, 11, 12, 10, 11, 12, 100, 101, 102, 13, 14, 15, 103, 104, 105}));
}

TEST(WindowGeometry, InitialSize) {
    int w = 0, h = 0;
    svc::initialWindowSize(0, 2560, 1400, w, h);
    EXPECT_EQ(w, 960);
    EXPECT_EQ(h, 720);
    // 700 lines hold 233 whole units of 3, so the height is 699 and the width 233 * 4 = 932. Both
    // sides stay exact multiples of 4:3.
    svc::initialWindowSize(0, 1280, 700, w, h);  // the largest 4:3 that fits
    EXPECT_EQ(w, 932);
    EXPECT_EQ(h, 699);
    // A scale of 3 gives 3 * 320 by 3 * 240. The result is not cut down to the desktop, although
    // 720 is more than the 700 lines available.
    svc::initialWindowSize(3, 1280, 700, w, h);  // --scale wins
    EXPECT_EQ(w, 960);
    EXPECT_EQ(h, 720);
    svc::initialWindowSize(0, 0, 0, w, h);  // desktop unknown
    EXPECT_EQ(w, 960);
}

// The decision rests on the renderer's name alone, so the table holds real spellings of both
// sorts. The AMD row keeps the rule narrow: a search for "LLVM" would take that hardware driver
// for a software one. An empty name counts as hardware.
TEST(RendererChoice, SoftwareRasterisersAreKnownByName) {
    const struct {
        const char* glRenderer;
        bool software;
    } cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Software Rasterizer", true},
        {"Mesa DRI swrast", true},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0)", false},  // LLVM as a compiler only
        {"NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(svc::isSoftwareRasteriser(c.glRenderer), c.software) << c.glRenderer;
    svc::RendererChoice choice = svc::RendererChoice::Auto;
    EXPECT_TRUE(svc::parseRendererChoice("software", choice));
    EXPECT_EQ(choice, svc::RendererChoice::Software);
    EXPECT_TRUE(svc::parseRendererChoice("accelerated", choice));
    EXPECT_EQ(choice, svc::RendererChoice::Accelerated);
    // The choice is Accelerated at this point, so finding Auto afterwards shows that the word
    // "auto" was really stored.
    EXPECT_TRUE(svc::parseRendererChoice("auto", choice));
    EXPECT_EQ(choice, svc::RendererChoice::Auto);
    EXPECT_FALSE(svc::parseRendererChoice("opengl", choice));
    EXPECT_EQ(choice, svc::RendererChoice::Auto);
}

}  // namespace
