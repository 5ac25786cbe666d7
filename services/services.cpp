// The services facade: each call does its work and charges the emulated clock.
#include "services/services.h"

#include <pthread.h>
#include <sys/resource.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <stdexcept>
#include <utility>

#include "services/costs.h"

namespace svc {

namespace {
constexpr double kReportEvery = 1e-3;  // the backend hears of the clock at least every millisecond
constexpr double kDay = 86400.0;
}  // namespace

Services::Services(Backend& backend) : backend_(backend) {
    // The frame of the constructor stands for the top of the program's stack when the thread's
    // own stack bounds cannot be read.
    stackBase_ = static_cast<const char*>(__builtin_frame_address(0));
    pthread_attr_t attr;
    if (pthread_getattr_np(pthread_self(), &attr) == 0) {
        void* low = nullptr;
        size_t size = 0;
        if (pthread_attr_getstack(&attr, &low, &size) == 0) stackEnd_ = static_cast<const char*>(low);
        pthread_attr_destroy(&attr);
    }
}

void Services::charge(double seconds) {
    if (freeOfCost_ > 0) return;
    elapsed_ += seconds;
    sinceAdvance_ += seconds;
    // The backend sees the screen of every refresh: it hears of the clock as soon as one passes.
    if (sinceAdvance_ >= kReportEvery || refreshCount(elapsed_) != reportedRefresh_) advanceBackend(false);
}

class Services::EndHold {
public:
    explicit EndHold(Services& s) : s_(s) { ++s_.endHolds_; }
    ~EndHold() { --s_.endHolds_; }
    EndHold(const EndHold&) = delete;
    EndHold& operator=(const EndHold&) = delete;

private:
    Services& s_;
};

void Services::advanceBackend(bool atPoll) {
    sinceAdvance_ = 0;
    const bool held = endHeld();
    if (endPending_ && atPoll && !held) {
        endPending_ = false;
        throw ProgramEnd{endStatus_};
    }
    try {
        reportedRefresh_ = refreshCount(elapsed_);
        const double now = backend_.advance(elapsed_, screen_);
        if (now > elapsed_) elapsed_ = now;
        reportedRefresh_ = refreshCount(elapsed_);
    } catch (const ProgramEnd& end) {
        // The program is asked to end (the window was closed) while it saves: the save is
        // finished first, and the program ends at its next keyboard poll, where it waits.
        if (!held) throw;
        endPending_ = true;
        endStatus_ = end.status;
    }
}

void Services::chargeWork(double base) {
    const Screen::Work& w = screen_.lastWork();
    charge(costs::kCallOverhead + base + w.pixelsWritten * costs::kPixelWrite + w.pixelsRead * costs::kPixelRead +
           w.cells * costs::kCharPrinted + w.scrolls * costs::kScroll);
    screen_.resetWork();
}

// --- keyboard, clock, random, stack ---

std::string Services::pollKey() {
    elapsed_ += costs::kCallOverhead + costs::kKeyPoll;
    advanceBackend(true);
    if (!heldKey_.empty()) {
        idle_.valid = false;
        return std::exchange(heldKey_, std::string());
    }
    if (!typedAhead_.empty()) {
        idle_.valid = false;
        std::string key = std::move(typedAhead_.front());
        typedAhead_.pop_front();
        return key;
    }
    std::string key = backend_.pollKey(elapsed_, screen_);
    if (key.empty())
        skipIdleTime();
    else
        idle_.valid = false;
    return key;
}

// A loop that polls and, from one empty poll to the next, changes nothing on the screen and neither
// reads the clock nor uses anything else, will do exactly the same until the next key. When the
// backend knows when that comes, the clock moves on by as many whole turns of the loop as fit
// before it: a long wait costs a few turns instead of millions, and the key is read when it would
// have been.
void Services::skipIdleTime() {
    const std::optional<double> due = backend_.nextInputTime();
    if (!due) return;
    IdleMark now;
    now.valid = true;
    now.observations = observations_;
    now.generation = screen_.generation();
    now.mode = screen_.mode();
    now.cursorRow = screen_.cursorRow();
    now.cursorColumn = screen_.cursorColumn();
    now.textColor = screen_.textColor();
    now.scrollPending = screen_.scrollPending();
    const bool sameBesidesPixels = idle_.valid && now.observations == idle_.observations && now.mode == idle_.mode &&
                                   now.cursorRow == idle_.cursorRow && now.cursorColumn == idle_.cursorColumn &&
                                   now.textColor == idle_.textColor && now.scrollPending == idle_.scrollPending;
    bool idle = false;
    if (sameBesidesPixels) {
        // The loop may repaint what is already there: compare the pixels themselves.
        idle = now.generation == idle_.generation || (idle_.pixelsKept && idlePixels_ == screen_.pixels());
        now.pixelsKept = idle_.pixelsKept;
        if (!idle) {
            idlePixels_ = screen_.pixels();
            now.pixelsKept = true;
        }
    }
    if (idle) {
        const double turn = elapsed_ - idle_.elapsed;
        if (turn > 0 && *due - elapsed_ > turn) elapsed_ += (std::ceil((*due - elapsed_) / turn) - 1) * turn;
    }
    now.elapsed = elapsed_;
    idle_ = now;
}

std::string Services::peekKey() {
    elapsed_ += costs::kCallOverhead + costs::kKeyPoll;
    advanceBackend(true);
    idle_.valid = false;  // not a poll of a loop that only waits
    if (heldKey_.empty() && !typedAhead_.empty()) {
        heldKey_ = std::move(typedAhead_.front());
        typedAhead_.pop_front();
    }
    if (heldKey_.empty()) {
        std::string key = backend_.peekKey(elapsed_, screen_);
        if (keys::isKeyPress(key)) heldKey_ = std::move(key);  // a lone NUL is no key to keep
    }
    return heldKey_;
}

void Services::typeAhead(std::vector<std::string> keys) {
    for (std::string& key : keys) typedAhead_.push_back(std::move(key));
}

double Services::secondsSinceStart() {
    ++observations_;
    elapsed_ += costs::kCallOverhead + costs::kClockRead;
    advanceBackend(false);
    return elapsed_;
}

float Services::secondsSinceMidnight() {
    ++observations_;
    elapsed_ += costs::kCallOverhead + costs::kClockRead;
    advanceBackend(false);
    double t = std::fmod(backend_.startTimeOfDay() + elapsed_, kDay);
    if (t < 0) t += kDay;
    return static_cast<float>(t);
}

void Services::seedRandom(double seed) {
    ++observations_;
    // Any real seeds the generator; its bits, not just its integer part, pick the sequence.
    const double s = std::isfinite(seed) ? std::clamp(seed, -1e18, 1e18) : 0;
    const auto bits = static_cast<uint64_t>(static_cast<int64_t>(std::floor(s))) ^
                      static_cast<uint64_t>(std::ldexp(s - std::floor(s), 32));
    std::seed_seq seq{static_cast<uint32_t>(bits), static_cast<uint32_t>(bits >> 32)};
    random_.seed(seq);
    charge(costs::kCallOverhead);
}

float Services::randomUnit() {
    ++observations_;
    // 24 random bits over 2^24: uniform on the float grid of [0, 1), never 1.
    const float r = static_cast<float>(random_() >> 8) * (1.0f / 16777216.0f);
    charge(costs::kCallOverhead + costs::kRandom);
    return r;
}

int32_t Services::freeStackBytes() {
    ++observations_;
    const auto* here = static_cast<const char*>(__builtin_frame_address(0));
    charge(costs::kCallOverhead);
    long long free = 0;
    if (stackEnd_ && here > stackEnd_) {
        // The stack grows down towards its lowest address.
        free = here - stackEnd_;
    } else {
        // An unlimited stack still ends somewhere; count it as the usual 8 MiB.
        constexpr long long kUnlimited = 8ll << 20;
        rlimit lim{};
        long long limit = kUnlimited;
        if (::getrlimit(RLIMIT_STACK, &lim) == 0 && lim.rlim_cur != RLIM_INFINITY)
            limit = static_cast<long long>(lim.rlim_cur);
        free = limit - static_cast<long long>(stackBase_ > here ? stackBase_ - here : here - stackBase_);
    }
    if (free < 0) return 0;
    return free > INT32_MAX ? INT32_MAX : static_cast<int32_t>(free);
}

// --- files ---

void Services::openTextFile(const std::string& name, FileMode mode, int channel) {
    ++observations_;
    charge(costs::kCallOverhead + costs::kFileOpenClose);
    files_.open(name, mode, channel);
}

float Services::readNumber(int channel) {
    ++observations_;
    charge(costs::kCallOverhead + costs::kNumberRead);
    return files_.readNumber(channel);
}

void Services::writeNumber(int channel, float value) {
    ++observations_;
    charge(costs::kCallOverhead + costs::kNumberWritten);
    files_.writeNumber(channel, value);
}

void Services::writeText(int channel, const std::string& text) {
    ++observations_;
    charge(costs::kCallOverhead + costs::kNumberWritten);
    files_.writeText(channel, text);
}

void Services::closeFile(int channel) {
    ++observations_;
    charge(costs::kCallOverhead + costs::kFileOpenClose);
    files_.close(channel);
}

void Services::closeAllFiles() noexcept {
    ++observations_;
    files_.closeAll();
}

void Services::saveFiles(const std::vector<SaveFile>& files, const std::function<void()>& write) {
    ++observations_;
    EndHold hold(*this);
    // No other program changes or reads the folder's files halfway through the save.
    const FolderHold folder = holdDataFolder(LockKind::Exclusive);
    // Each opening, completed file and rename costs what opening or closing a file costs.
    safeSave(*fs_, files_, files, write, [this] { charge(costs::kCallOverhead + costs::kFileOpenClose); });
    // The files are in place in the working folder. A backend that keeps the folder in a cache
    // (the browser's) writes them through to lasting storage now; a refusal fails the save with
    // the new data in the folder only.
    std::vector<std::string> names;
    for (const SaveFile& f : files) {
        names.push_back(f.name);
        if (f.setAsideAs.empty()) continue;
        const std::string aside = (std::filesystem::path(f.name).parent_path() / f.setAsideAs).string();
        names.push_back(aside);
        for (int n = 1; n <= f.earlierSetAside; ++n)
            if (std::filesystem::exists(std::filesystem::symlink_status(aside + "." + std::to_string(n))))
                names.push_back(aside + "." + std::to_string(n));
    }
    try {
        backend_.filesSaved(names);
    } catch (const SaveError&) {
        throw;
    } catch (const ServiceError& e) {
        throw SaveError(e.subject(), e.problem(), SaveOutcome::NotOnDisk);
    }
}

void Services::saveFilesAtNoCost(const std::vector<SaveFile>& files, const std::function<void()>& write) {
    ++freeOfCost_;
    try {
        saveFiles(files, write);
    } catch (...) {
        --freeOfCost_;
        throw;
    }
    --freeOfCost_;
}

void Services::atNoCost(const std::function<void()>& work) {
    ++freeOfCost_;
    try {
        work();
    } catch (...) {
        --freeOfCost_;
        throw;
    }
    --freeOfCost_;
}

void Services::completeInterruptedSaves(const std::vector<std::string>& dataFiles) {
    ++observations_;
    EndHold hold(*this);
    // A save another program is making now is not cut short: it is finished before this looks.
    const FolderHold folder = holdDataFolder(LockKind::Exclusive);
    for (const std::string& problem : svc::completeInterruptedSaves(*fs_, ".", dataFiles)) printError(problem);
}

std::vector<float> Services::readNumbersAtNoCost(const std::string& name, int count) {
    ++observations_;
    FileChannels own(*fs_);
    own.open(name, FileMode::Read, 1);
    std::vector<float> values;
    for (int i = 0; i < count; ++i) values.push_back(own.readNumber(1));
    own.close(1);
    return values;
}

Services::FolderHold Services::holdDataFolder(LockKind kind) {
    if (folderHolds_ == 0) {
        folderLock_ = std::make_unique<FolderLock>(*fs_, kind);
        folderLockKind_ = kind;
    } else if (kind == LockKind::Exclusive && folderLockKind_ == LockKind::Shared) {
        // Turning a shared lock into an exclusive one would let another program in between.
        throw std::logic_error("the data folder's lock is held shared; it cannot be made exclusive");
    }
    ++folderHolds_;
    ++endHolds_;  // a program that holds the folder is changing or reading files that belong together
    return FolderHold(*this);
}

Services::FolderHold::~FolderHold() {
    --s_.endHolds_;
    if (--s_.folderHolds_ == 0) s_.folderLock_.reset();
}

void Services::printError(const std::string& line) {
    ++observations_;
    std::cerr << line << std::endl;
}

bool Services::isFileOpen(int channel) const { return files_.isOpen(channel); }

void Services::endProgram() {
    // Close every file; a written file that cannot be completed is reported, not lost silently.
    std::string failure;
    for (int ch = 1; ch <= FileChannels::kChannels; ++ch) {
        if (!files_.isOpen(ch)) continue;
        try {
            files_.close(ch);
        } catch (const ServiceError& e) {
            if (failure.empty()) failure = e.what();
        }
    }
    if (!failure.empty()) throw FatalError(failure);
    throw ProgramEnd{0};
}

void Services::fail(const std::string& message) { throw FatalError(message); }

// --- pacing ---

void Services::spendLoopPasses(double passes) {
    charge(costs::kCallOverhead + std::max(0.0, passes) * costs::kEmptyLoopPass);
}

void Services::spendSeconds(double seconds) { charge(std::max(0.0, seconds)); }

}  // namespace svc
