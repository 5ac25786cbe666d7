#pragma once
// ScreenServices: everything both programs are written against. Every call charges the emulated
// clock (services/costs.h) and gives the backend its chance to present, pace and read keys.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

#include "services/backend.h"
#include "services/costs.h"
#include "services/errors.h"
#include "services/file_system.h"
#include "services/files.h"
#include "services/folder_lock.h"
#include "services/number_form.h"
#include "services/safe_save.h"
#include "services/screen.h"
#include "services/types.h"

namespace svc {

class Services {
public:
    explicit Services(Backend& backend);

    // The drawing calls (services/drawing_calls.h): the screen's work, charged to the clock.
#define SVC_CHARGED_CALL(result, name, parameters, arguments, baseCost, qualifier) \
    result name parameters {                                                       \
        return charged(baseCost, [&] { return screen_.name arguments; });          \
    }
    SVC_DRAWING_CALLS(SVC_CHARGED_CALL)
#undef SVC_CHARGED_CALL
    ScreenMode screenMode() const { return screen_.mode(); }  // the mode set last
    // Numbers of the other widths print as the period program's single and integer forms.
    void printNumber(double value, PrintEnd ending = PrintEnd::LineEnd) {
        printNumber(static_cast<float>(value), ending);
    }
    void printNumber(int16_t value, PrintEnd ending = PrintEnd::LineEnd) {
        printNumber(static_cast<int32_t>(value), ending);
    }

    // --- keyboard, clock, random, stack ---
    std::string pollKey();
    // Looks at the key waiting without taking it: the next pollKey returns it. Costs a poll. While
    // a key waits here the keyboard behind it is not read, so keys keep their order.
    std::string peekKey();
    // Not a period service: the pixel of the screen tapped since the last poll, once (the
    // browser's taps); none from the keyboard's backends. Costs nothing.
    std::optional<ScreenPoint> takeTap() { return backend_.takeTap(); }
    // Not a period service: keys that the next polls return, in order, before the keyboard's (what
    // a tap on the board types).
    void typeAhead(std::vector<std::string> keys);
    float secondsSinceMidnight();  // emulated clock; drops back to 0 at midnight
    // The same clock counted from the start of the program, never dropping back: for pacing by the
    // program itself (the computer's keys). Read like any clock, so a loop that reads it waits for
    // its own time and is never skipped ahead as an idle one.
    double secondsSinceStart();
    void seedRandom(double seed);
    float randomUnit();        // [0, 1)
    int32_t freeStackBytes();  // bytes of stack left below the caller

    // --- files (channels 1..12) ---
    void openTextFile(const std::string& name, FileMode mode, int channel);
    float readNumber(int channel);
    void writeNumber(int channel, float value);
    void writeText(int channel, const std::string& text);  // not a period service: text files of the game
    void closeFile(int channel);
    void closeAllFiles() noexcept;  // closes every channel, ignoring failures
    bool isFileOpen(int channel) const;

    // Not period services. saveFiles saves the files together (services/safe_save.h): `write`
    // writes each through its channel. The program's end is held back meanwhile: an end asked
    // for during the save (the window closed) comes at the first keyboard poll after it.
    // Throws SaveError.
    void saveFiles(const std::vector<SaveFile>& files, const std::function<void()>& write);
    // The same save at no cost to the clock, for files the period program never kept (the game
    // files): the period's clock, and so every turn's time, runs the same whether or not a build
    // or a run keeps them (the browser does not, a watched game does not, a full disk fails early).
    void saveFilesAtNoCost(const std::vector<SaveFile>& files, const std::function<void()>& write);
    // Reads the first `count` numbers of `name` as a channel would, on a channel of its own and at
    // no cost to the clock: a save that must see what the file holds now leaves the program's
    // timing as it was. Throws ServiceError.
    std::vector<float> readNumbersAtNoCost(const std::string& name, int count);
    // Runs `work` at no cost to the clock: a quick start reads its pictures without the period
    // machine's time for them.
    void atNoCost(const std::function<void()>& work);
    // Finishes the saves in the working folder that a previous run was ended in the middle of,
    // for the data files `dataFiles` (bare names); each problem is one line on standard error.
    void completeInterruptedSaves(const std::vector<std::string>& dataFiles);

    // A hold of the working folder's lock (services/folder_lock.h), released when it goes. Within
    // a hold of this program another of the same kind, or a shared one in an exclusive one, adds
    // nothing; saveFiles and completeInterruptedSaves hold it exclusively themselves. The program's
    // end is held back while it is held, as during a save.
    class FolderHold {
    public:
        ~FolderHold();
        FolderHold(const FolderHold&) = delete;
        FolderHold& operator=(const FolderHold&) = delete;

    private:
        friend class Services;
        explicit FolderHold(Services& s) : s_(s) {}
        Services& s_;
    };
    [[nodiscard]] FolderHold holdDataFolder(LockKind kind);
    void printError(const std::string& line);  // one line on standard error

    [[noreturn]] void endProgram();                      // closes files, throws ProgramEnd{0}
    [[noreturn]] void fail(const std::string& message);  // throws FatalError(message)

    // --- pacing ---
    // Charges `passes` passes of an empty counting loop (delayUnits), floor taken by the caller.
    void spendLoopPasses(double passes);
    // Charges `seconds` of work done outside the services (the computer's thinking).
    void spendSeconds(double seconds);
    double emulatedSeconds() const { return elapsed_; }  // since the program started

    // --- for backends, runners and tests ---
    Screen& screen() { return screen_; }
    const Screen& screen() const { return screen_; }
    FileChannels& files() { return files_; }
    Backend& backend() { return backend_; }
    // The file calls all file services go through; tests put one in that fails on purpose.
    void useFileSystem(FileSystem& fs) {
        fs_ = &fs;
        files_.useFileSystem(fs);
    }

private:
    Backend& backend_;
    Screen screen_;
    FileSystem systemFiles_;
    FileSystem* fs_ = &systemFiles_;
    FileChannels files_;
    std::mt19937 random_;
    double elapsed_ = 0;             // emulated seconds since start
    double sinceAdvance_ = 0;        // emulated seconds not yet reported to the backend
    long long reportedRefresh_ = 0;  // the refresh the backend last heard of (refreshCount)
    std::string heldKey_;            // a key peeked at and not yet taken
    std::deque<std::string> typedAhead_;
    const char* stackBase_ = nullptr;
    const char* stackEnd_ = nullptr;  // lowest address of this thread's stack, when known

    // What the program had done by its last empty keyboard poll, to tell a loop that only waits.
    struct IdleMark {
        bool valid = false;
        uint64_t observations = 0;
        uint64_t generation = 0;
        bool pixelsKept = false;  // idlePixels_ holds the screen of this mark
        ScreenMode mode = ScreenMode::LowRes256;
        int cursorRow = 0, cursorColumn = 0, textColor = 0;
        bool scrollPending = false;
        double elapsed = 0;
    };
    IdleMark idle_;
    std::vector<uint8_t> idlePixels_;
    uint64_t observations_ = 0;  // calls whose result or effect the program may notice beside the screen
    void skipIdleTime();

    // Holding back the end: while a save runs (or a file is open for writing), an end the backend
    // asks for is noted and comes at the first keyboard poll after it.
    class EndHold;
    int endHolds_ = 0;
    std::unique_ptr<FolderLock> folderLock_;
    LockKind folderLockKind_ = LockKind::Shared;
    int folderHolds_ = 0;
    bool endPending_ = false;
    int endStatus_ = 0;
    bool endHeld() const { return endHolds_ > 0 || files_.anyOpenForWriting(); }
    int freeOfCost_ = 0;               // while above 0 (a save at no cost runs) nothing is charged to the clock
    void advanceBackend(bool atPoll);  // reports the clock to the backend, which may end the program
    void charge(
        double seconds);  // adds to the clock; calls backend.advance every millisecond and when a refresh passes
    void chargeWork(double base);  // overhead + base + the screen's last work
    // Runs one drawing call on the screen and charges the clock for it: the call overhead, `base`
    // and the work the screen did. A call that throws is not charged.
    template <class Draw>
    std::invoke_result_t<Draw> charged(double base, Draw draw) {
        screen_.resetWork();
        if constexpr (std::is_void_v<std::invoke_result_t<Draw>>) {
            draw();
            chargeWork(base);
        } else {
            auto result = draw();
            chargeWork(base);
            return result;
        }
    }
};

}  // namespace svc
