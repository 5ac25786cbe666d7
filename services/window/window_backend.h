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

namespace svc {

// SDL could not open a window (no display); what() carries SDL's reason.
class WindowUnavailable : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct WindowOptions {
    std::string program = "rumblefort";  // window title and Print Screen file names
    int scale = 0;                        // window starts at scale*320 x scale*240; 0: 960 x 720 or what fits
    bool fullscreen = false;
};

// Where a picture of the 4:3 display lands in an output of w x h pixels: the largest 4:3
// rectangle that fits, centred (black bars around it).
struct PictureRect {
    int x, y, w, h;
    bool operator==(const PictureRect&) const = default;
};
PictureRect pictureRect(int outputWidth, int outputHeight);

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
    void showFatal(const std::string& message, Screen& screen) override;
    double startTimeOfDay() const override { return startTimeOfDay_; }

    // --- for tests and benchmarks ---
    void present(const Screen& screen);  // draws the screen now, whatever the frame budget
    // Draws the screen as present() does and reads the output back from the renderer, row by row.
    std::vector<Rgb> renderAndRead(const Screen& screen, int& width, int& height);
    void resizeWindow(int width, int height);
    void windowSize(int& width, int& height) const;
    bool fullscreen() const;
    uint64_t presentedFrames() const;  // frames shown since the window opened

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    double startTimeOfDay_ = 0;

    // Sleeps while the emulated clock is ahead, reads events, presents a changed frame when one is
    // due; returns the wall-clock time (seconds since start).
    double service(double emulatedSeconds, const Screen& screen);
    void pumpEvents(const Screen& screen, bool pumpDesktop, double now);
};

}  // namespace svc
