#pragma once
// What the services need from the machine around them: the window (SDL), the browser page or the
// headless runner.
#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace svc {

class Screen;

// A pixel of the program's screen, (0, 0) its top-left.
struct ScreenPoint {
    int x = 0, y = 0;
    bool operator==(const ScreenPoint&) const = default;
};

// The period display redrew the picture 70 times a second: each redraw (a refresh) showed the
// screen as it stood at that moment, so a refresh is what a frame is.
inline constexpr double kRefreshRate = 70;
// Refreshes since the program started at emulated time `seconds`: refresh k falls at k / 70 s.
inline long long refreshCount(double seconds) { return static_cast<long long>(std::floor(seconds * kRefreshRate)); }

class Backend {
public:
    virtual ~Backend() = default;

    // The emulated clock has advanced to `emulatedSeconds` (seconds since the program started).
    // The services call this at every keyboard poll and clock reading, at least every millisecond
    // of emulated time, and at the first call whose cost carries the clock past a refresh
    // (refreshCount grows), with the screen as it stands then: the picture of that refresh. A window backend shows that
    // picture when the wall clock reaches the refresh's time, sleeping till then while the emulated clock is ahead,
    // pumps its events, and returns a later time to skip to when the emulated clock has fallen behind (or a keyboard
    // poll waited). Headless returns the argument. May throw ProgramEnd (window closed).
    virtual double advance(double emulatedSeconds, const Screen& screen) = 0;

    // One keyboard poll at emulated time `emulatedSeconds`, right after advance() to the same time:
    // "" when no key is waiting, else the key string. A window backend may block here for a while
    // when the program only polls and nothing on the screen changes; the time it waited comes back
    // from the next advance(). May throw ProgramEnd (window closed, key script ran out).
    virtual std::string pollKey(double emulatedSeconds, const Screen& screen) = 0;

    // A look at the keyboard by a program that does not wait for a key but keeps time with the clock
    // (the computer player between its own steps): like pollKey, but it never blocks.
    virtual std::string peekKey(double emulatedSeconds, const Screen& screen) {
        return pollKey(emulatedSeconds, screen);
    }

    // The screen's pixel the player tapped (or clicked) since the last keyboard poll, once: the
    // browser page's taps. None from a backend without a pointer.
    virtual std::optional<ScreenPoint> takeTap() { return std::nullopt; }

    // A fatal failure: the window shows `message` on screen until a key (or closing); headless does
    // nothing. The caller has already printed it on standard error.
    virtual void showFatal(const std::string& message, Screen& screen) = 0;

    // The files of a save (a file set aside by it too) have just been put in place in the working
    // folder. A backend whose folder lives in a cache (the browser's) writes them through to
    // lasting storage here, and throws ServiceError(a name, reason) when the storage refuses; the
    // others have nothing to do.
    virtual void filesSaved(const std::vector<std::string>& names) { (void)names; }

    // The emulated time from which the next keyboard poll gets something (a key, a snapshot, the end
    // of a key script), when the backend knows it in advance; the window cannot (a key may come at
    // any moment). Services lets a program that only waits skip the clock on to it.
    virtual std::optional<double> nextInputTime() const { return std::nullopt; }

    // Ends a wait in the event loop early, from any thread: news has come from elsewhere (the other
    // seat of an online game) that the program's next poll should see. Nothing to do for a backend
    // that never sleeps.
    virtual void wake() {}

    // The program is about to wait outside the keyboard's polls (an online seat that waits for the
    // other in lockstep): a live display shows the screen as it stands, its notices with it.
    virtual void showScreen(const Screen& screen) { (void)screen; }

    // Time of day in seconds at which the emulated clock starts.
    virtual double startTimeOfDay() const = 0;
};

}  // namespace svc
