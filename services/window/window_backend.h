#pragma once
// The period PC in a desktop window (SDL2). This header stays free of SDL: only the .cpp files of
// this folder see it.
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "services/backend.h"
#include "services/key_queue.h"
#include "services/pacing.h"
#include "services/palette.h"
#include "services/window/picture_fit.h"
#include "services/window/renderer_choice.h"

namespace svc {

// SDL could not open a window (no display); what() carries SDL's reason.
class WindowUnavailable : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The window's icon: width x height pixels, 0xAARRGGBB, row by row (none when empty).
struct WindowIcon {
    int width = 0, height = 0;
    std::vector<uint32_t> argb;
};

struct WindowOptions {
    std::string program = "rumblefort";  // window title and Print Screen file names
    int scale = 0;                       // window starts at scale*320 x scale*240; 0: 960 x 720 or what fits
    bool fullscreen = false;
    // Auto: SDL_RENDER_DRIVER when set, else the software renderer where OpenGL would rasterise in
    // software, else an accelerated one (and software after all if its driver turns out to be).
    RendererChoice renderer = RendererChoice::Auto;
    double idleWait = kIdleWaitSeconds;  // longest sleep of a blocked keyboard poll
    DisplayFit fit{};                    // --integer-scale, --aspect
    bool scanlines = false;              // --crt
    // The class (X11) and app id (Wayland) a desktop ties to the menu entry naming it in
    // StartupWMClass; SDL_VIDEO_X11_WMCLASS or SDL_VIDEO_WAYLAND_WMCLASS set by the player win.
    std::string windowClass{};
    WindowIcon icon{};
};

// Where a picture of the 4:3 display lands in an output of w x h pixels: the largest 4:3
// rectangle that fits, centred (black bars around it).
PictureRect pictureRect(int outputWidth, int outputHeight);

// Draws an indexed picture of width x height pixels, in the ARGB `colours` of its palette, into
// `out` (outWidth x outHeight pixels, `pitch` bytes a row): output pixel (x, y) shows picture
// pixel (x * width / outWidth, y * height / outHeight), the nearest one at or before it. With
// `scanlineColours`, the scanlines (isScanline, picture_fit.h) are drawn in those colours.
void scalePicture(const uint8_t* picture, int width, int height, const uint32_t* colours, uint32_t* out, int outWidth,
                  int outHeight, int pitch, const uint32_t* scanlineColours = nullptr);

// The window size at start: scale*320 x scale*240 when scale > 0, else 960 x 720 or the largest
// 4:3 size that fits in the usable desktop area.
void initialWindowSize(int scale, int desktopWidth, int desktopHeight, int& width, int& height);

class WindowBackend : public Backend {
public:
    explicit WindowBackend(const WindowOptions& options);  // throws WindowUnavailable
    ~WindowBackend() override;
    WindowBackend(const WindowBackend&) = delete;
    WindowBackend& operator=(const WindowBackend&) = delete;

    double advance(double emulatedSeconds, const Screen& screen) override;
    std::string pollKey(double emulatedSeconds, const Screen& screen) override;
    std::string peekKey(double emulatedSeconds, const Screen& screen) override;
    void showFatal(const std::string& message, Screen& screen) override;
    void wake() override;  // pushes an event into SDL's queue (SDL allows it from any thread)
    double startTimeOfDay() const override { return startTimeOfDay_; }

    // --- for tests and benchmarks ---
    void present(const Screen& screen);  // draws the screen now, whatever the frame budget
    // Draws the screen as present() does and reads the output back from the renderer, row by row.
    std::vector<Rgb> renderAndRead(const Screen& screen, int& width, int& height);
    void resizeWindow(int width, int height);
    void windowSize(int& width, int& height) const;
    bool fullscreen() const;
    uint64_t presentedFrames() const;                 // frames shown since the window opened
    const std::vector<uint8_t>& shownPixels() const;  // the picture of the last frame shown
    uint64_t eventWaits() const;                      // keyboard polls that blocked on the window's events
    std::string rendererName() const;                 // SDL's name of the renderer in use ("software", "opengl")
    bool iconSet() const;                             // the window was given its icon

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    double startTimeOfDay_ = 0;

    // A keyboard poll; one that `mayWait` sleeps in the event wait while the program only waits.
    std::string readKey(double emulatedSeconds, const Screen& screen, bool mayWait);
    void setIcon(const WindowIcon& icon);
    // Reads the desktop's events (when `pumpDesktop`) and drains SDL's queue into the key queue.
    void pumpEvents(const Screen& screen, bool pumpDesktop, double now);
};

}  // namespace svc
