#pragma once
// ScreenServices: everything both programs are written against. Every call charges the emulated
// clock (services/costs.h) and gives the backend its chance to present, pace and read keys.
#include <cstdint>
#include <optional>
#include <random>
#include <string>

#include "services/backend.h"
#include "services/errors.h"
#include "services/files.h"
#include "services/screen.h"
#include "services/types.h"

namespace svc {

class Services {
public:
    explicit Services(Backend& backend);

    // --- display ---
    void setScreenMode(ScreenMode mode);
    void clearScreen();
    void setTextColor(double colour);
    void locateText(double row, double column);
    void printText(const std::string& text, PrintEnd ending = PrintEnd::LineEnd);
    void printNumber(float value, PrintEnd ending = PrintEnd::LineEnd);
    void printNumber(double value, PrintEnd ending = PrintEnd::LineEnd) { printNumber(static_cast<float>(value), ending); }
    void printNumber(int16_t value, PrintEnd ending = PrintEnd::LineEnd) { printNumber(static_cast<int32_t>(value), ending); }
    void printNumber(int32_t value, PrintEnd ending = PrintEnd::LineEnd);

    // --- graphics ---
    void setPixel(double x, double y, double colour);
    int readPixel(double x, double y);
    void drawLine(double x1, double y1, double x2, double y2, double colour);
    void drawBox(double x1, double y1, double x2, double y2, double colour);
    void fillBox(double x1, double y1, double x2, double y2, double colour);
    void drawCircle(double cx, double cy, double radius, double colour, std::optional<Arc> arc = {},
                    std::optional<double> aspect = {});
    void floodFill(double x, double y, double paint, std::optional<double> border = {});
    SpriteImage captureSprite(double x1, double y1, double x2, double y2);
    void blitSprite(double x, double y, const SpriteImage& sprite, PutAction action);

    // --- keyboard, clock, random, stack ---
    std::string pollKey();
    float secondsSinceMidnight();  // emulated clock; drops back to 0 at midnight
    void seedRandom(double seed);
    float randomUnit();            // [0, 1)
    int32_t freeStackBytes();      // bytes of stack left below the caller

    // --- files (channels 1..12) ---
    void openTextFile(const std::string& name, FileMode mode, int channel);
    float readNumber(int channel);
    void writeNumber(int channel, float value);
    void closeFile(int channel);
    // Not period services, but what safe saving needs: rename within the working directory
    // (atomic replace of `to`), and removal. Both throw ServiceError on failure.
    void renameFile(const std::string& from, const std::string& to);
    void removeFile(const std::string& name);
    bool fileExists(const std::string& name);

    [[noreturn]] void endProgram();                            // closes files, throws ProgramEnd{0}
    [[noreturn]] void fail(const std::string& message);        // throws FatalError(message)

    // --- pacing ---
    // Charges `passes` passes of an empty counting loop (delayUnits), floor taken by the caller.
    void spendLoopPasses(double passes);
    double emulatedSeconds() const { return elapsed_; }  // since the program started

    // --- for backends, runners and tests ---
    Screen& screen() { return screen_; }
    const Screen& screen() const { return screen_; }
    FileChannels& files() { return files_; }
    Backend& backend() { return backend_; }

private:
    Backend& backend_;
    Screen screen_;
    FileChannels files_;
    std::mt19937 random_;
    double elapsed_ = 0;       // emulated seconds since start
    long long reportedRefresh_ = 0;  // the refresh the backend last heard of (refreshCount)
    const char* stackBase_ = nullptr;
    const char* stackEnd_ = nullptr;  // lowest address of this thread's stack, when known

    bool endPending_ = false;  // an end that came while a file was being written
    int endStatus_ = 0;
    void advanceBackend(bool atPoll);  // reports the clock to the backend, which may end the program
    void charge(double seconds);  // adds to the clock; calls backend.advance when a refresh passes
    void chargeWork(double base);  // overhead + base + the screen's last work
};

}  // namespace svc
