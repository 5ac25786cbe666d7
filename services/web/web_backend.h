#pragma once
// The period PC in a browser page (Emscripten): the frame on the page's <canvas>, the keyboard
// from the page's key events, the data folder in the browser's storage. The programs' poll loops
// run as they are: the pacing sleeps through Asyncify, which hands the page back to the browser.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "services/backend.h"

namespace svc {

struct WebOptions {
    std::string program = "rumblefort";
    std::optional<double> startTimeOfDay;  // a fixed clock (tests); else the local time of day
    // For tests: the emulated clock alone drives time, as in a headless run, and a poll with no key
    // waiting waits for one, so every key arrives at the same emulated time as a key script's.
    bool lockstep = false;
};

// What the page asked for in its address (?clock=HH:MM:SS&lockstep=1), read through the page.
WebOptions webOptionsFromPage(const std::string& program);

class WebBackend : public Backend {
public:
    explicit WebBackend(const WebOptions& options);
    ~WebBackend() override;
    WebBackend(const WebBackend&) = delete;
    WebBackend& operator=(const WebBackend&) = delete;

    double advance(double emulatedSeconds, const Screen& screen) override;
    std::string pollKey(double emulatedSeconds, const Screen& screen) override;
    std::string peekKey(double emulatedSeconds, const Screen& screen) override;
    std::optional<ScreenPoint> takeTap() override;
    void showFatal(const std::string& message, Screen& screen) override;
    double startTimeOfDay() const override { return startTimeOfDay_; }
    // Writes the folder through to the browser's storage; throws ServiceError when it refuses.
    void filesSaved(const std::vector<std::string>& names) override;
    void showScreen(const Screen& screen) override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    double startTimeOfDay_ = 0;
};

// Mounts the browser's storage (IndexedDB) at `folder` and loads what it holds; "" when done,
// else the reason (the folder then lives in memory only).
std::string openDataFolder(const std::string& folder);

// Writes the named files (relative to the working folder, or absolute) through to the browser's
// storage, and only those; "" when done, else the reason.
std::string storeFiles(const std::vector<std::string>& names);

// Tells the page that the program has ended with `status` (Module.onExit): a program that has
// slept through Asyncify returns from main() with nobody there to hear it.
void tellPageProgramEnded(int status);

}  // namespace svc
