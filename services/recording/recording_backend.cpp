#include "services/recording/recording_backend.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "services/errors.h"
#include "services/headless/key_script.h"
#include "services/types.h"

namespace svc {
namespace {

bool lands(double lastKeyRead, double previousPoll, double keyPoll, double wait) {
    const double due = lastKeyRead + wait;
    return due > previousPoll && due <= keyPoll;
}

std::string fixed(double value, int decimals) {
    char text[400];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

}  // namespace

std::string waitText(double lastKeyRead, double previousPoll, double keyPoll) {
    const double gap = keyPoll - lastKeyRead;
    // In the later half of the interval first, so that a replay whose polls differ from these in
    // the last bits still meets the key at the same poll; then anywhere in it.
    const double half = previousPoll + (keyPoll - previousPoll) / 2;
    const double aim = keyPoll - (keyPoll - previousPoll) / 4 - lastKeyRead;
    for (const double from : {half, previousPoll}) {
        for (const double base : {gap, aim}) {
            for (int decimals = 1; decimals <= 40; ++decimals) {
                const std::string text = fixed(base, decimals);
                const double due = lastKeyRead + std::strtod(text.c_str(), nullptr);
                if (due > previousPoll && due >= from && due <= keyPoll) return text;
            }
        }
    }
    // The gap itself rounds just outside: its neighbours among the doubles land.
    for (const double toward : {std::numeric_limits<double>::infinity(), 0.0}) {
        double w = gap;
        for (int step = 0; step < 8; ++step) {
            w = std::nextafter(w, toward);
            const std::string text = fixed(w, 60);
            if (lands(lastKeyRead, previousPoll, keyPoll, std::strtod(text.c_str(), nullptr))) return text;
        }
    }
    return fixed(gap, 60);
}

std::optional<std::string> exactWaitText(double lastKeyRead, double due) {
    const double gap = due - lastKeyRead;
    for (const double w : {gap, std::nextafter(gap, 0.0), std::nextafter(gap, gap + 1)}) {
        for (int decimals = 1; decimals <= 60; ++decimals) {
            const std::string text = fixed(w, decimals);
            if (lastKeyRead + std::strtod(text.c_str(), nullptr) == due) return text;
        }
    }
    return std::nullopt;
}

std::string RecordingBackend::waitFor(double emulatedSeconds, std::optional<double> due) const {
    if (due && *due > lastKeyRead_ && *due <= emulatedSeconds)
        if (const std::optional<std::string> exact = exactWaitText(lastKeyRead_, *due)) return *exact;
    return waitText(lastKeyRead_, previousPoll_, emulatedSeconds);
}

RecordingBackend::RecordingBackend(Backend& inner, std::FILE* out, std::string outName, double startTimeOfDay,
                                   const std::string& header)
    : inner_(inner), out_(out), outName_(std::move(outName)), startTimeOfDay_(startTimeOfDay) {
    write(header);
}

void RecordingBackend::write(const std::string& line) {
    if (std::fputs(line.c_str(), out_) < 0 || std::fflush(out_) != 0)
        throw ServiceError(outName_, std::string("could not be written: ") + std::strerror(errno));
}

void RecordingBackend::recordEnd(double emulatedSeconds, std::optional<double> due) {
    if (ended_) return;
    ended_ = true;
    if (emulatedSeconds > lastKeyRead_) write("wait " + waitFor(emulatedSeconds, due) + "  # the run ended here\n");
}

double RecordingBackend::advance(double emulatedSeconds, const Screen& screen) {
    try {
        inner_.advance(emulatedSeconds, screen);
    } catch (const ProgramEnd&) {
        recordEnd(emulatedSeconds, std::nullopt);
        throw;
    }
    return emulatedSeconds;
}

std::string RecordingBackend::pollKey(double emulatedSeconds, const Screen& screen) {
    // A backend that knows when its input is due (a key script) tells the exact time to repeat.
    const std::optional<double> due = inner_.nextInputTime();
    std::string key;
    try {
        // Only a peek: a poll that slept in the window's event wait would skip the clock on, and
        // the recording keeps the clock from skipping.
        key = inner_.peekKey(emulatedSeconds, screen);
    } catch (const ProgramEnd&) {
        recordEnd(emulatedSeconds, due);
        throw;
    }
    if (keys::isKeyPress(key)) {
        const std::string token = keyScriptToken(key);
        std::string line = "wait " + waitFor(emulatedSeconds, due) + " ";
        if (token.empty()) {
            // No key of the window gives such a string; say so rather than guess a token.
            line += "# a key no script token names was read here";
        } else {
            line += token;
        }
        write(line + "\n");
        lastKeyRead_ = emulatedSeconds;
    }
    previousPoll_ = emulatedSeconds;
    return key;
}

}  // namespace svc
