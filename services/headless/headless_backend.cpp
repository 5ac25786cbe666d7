/*
 * Runs a program without a display: emulated time passes without sleeping, and input comes from a
 * ScriptPlayer that works through a parsed key script. Both pollKey and peekKey hand the player
 * the emulated time and a callback that writes the screen, as it stands at that poll, to a PNG and
 * a text file.
 */
#include "services/headless/headless_backend.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include "services/errors.h"
#include "services/png_writer.h"
#include "services/screen.h"
#include "services/text_readback.h"

namespace svc {
namespace {

// Written beside the target and renamed into place, so a failed write leaves nothing half done.
void writeTextFile(const std::string& path, const std::string& text) {
    const std::string temporary = path + ".tmp";
    FILE* f = createFreshFile(temporary);
    if (!f) throw ServiceError(path, std::string("could not be written: ") + std::strerror(errno));
    const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    // fclose may overwrite errno, so the reason for a short write is kept first.
    const int savedErrno = errno;
    // fwrite may only have filled the stream's buffer; a full disk can first show when fclose
    // flushes it.
    const bool closed = std::fclose(f) == 0;
    if (!written || !closed) {
        std::remove(temporary.c_str());
        throw ServiceError(path, std::string("could not be written: ") + std::strerror(written ? errno : savedErrno));
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        const int e = errno;
        std::remove(temporary.c_str());
        throw ServiceError(path, std::string("could not be written: ") + std::strerror(e));
    }
}

}  // namespace

void writeSnapshot(const Screen& screen, const std::string& dir, const std::string& name) {
    // An empty dir means the working directory; without the "." the path would start at the root.
    const std::string base = (dir.empty() ? std::string(".") : dir) + "/" + name;
    writeIndexedPng(base + ".png", screen.width(), screen.height(), screen.pixels(), screen.palette());
    writeTextFile(base + ".txt", textSnapshot(screen));
}

HeadlessBackend::HeadlessBackend(KeyScript script, std::string snapshotDir, double startTimeOfDay)
    : player_(std::move(script)), snapshotDir_(std::move(snapshotDir)), startTimeOfDay_(startTimeOfDay) {}

double HeadlessBackend::advance(double emulatedSeconds, const Screen&) { return emulatedSeconds; }

std::string HeadlessBackend::pollKey(double emulatedSeconds, const Screen& screen) {
    bool ranOut = false;
    const std::string key = player_.poll(
        emulatedSeconds, [&](const std::string& name) { writeSnapshot(screen, snapshotDir_, name); }, ranOut);
    // ProgramEnd unwinds to main, which exits with status 3.
    if (ranOut) throw ProgramEnd{3};
    return key;
}

std::string HeadlessBackend::peekKey(double emulatedSeconds, const Screen& screen) {
    bool ranOut = false;
    // Differs from pollKey only in the trailing true; a script that has run out ends the program
    // here too.
    const std::string key = player_.poll(
        emulatedSeconds, [&](const std::string& name) { writeSnapshot(screen, snapshotDir_, name); }, ranOut, true);
    if (ranOut) throw ProgramEnd{3};
    return key;
}

std::optional<double> HeadlessBackend::nextInputTime() const { return player_.nextInputTime(); }

void HeadlessBackend::showFatal(const std::string&, Screen&) {}

}  // namespace svc
