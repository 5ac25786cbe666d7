/*
 * Opens picture files and reads their numbers one at a time, turning a service error or an
 * out-of-range value into one fatal message that names the file. Both routines end in failOn,
 * which closes the channels first because control does not come back from it.
 */
#include "core/picture_files.h"

#include <cmath>

namespace rf {

std::string pictureFailureMessage(const std::string& file, const std::string& problem) {
    return file + ": " + problem +
           ". The game must be started in a folder that holds its picture files "
           "(the .fac, .msk and .end files and logo.fac).";
}

namespace {

[[noreturn]] void failOn(Game& g, const std::string& file, const std::string& problem) {
    g.svc.closeAllFiles();
    g.svc.fail(pictureFailureMessage(file, problem));
}

// The range is tested on the rounded value: 32767.4 passes, while 32767.5 rounds to 32768 and is
// refused.
bool fitsInt16AfterRounding(float v) {
    if (!std::isfinite(v)) return false;
    double r = std::nearbyint(static_cast<double>(v));  // nearest, ties to even
    return r >= -32768.0 && r <= 32767.0;
}

}  // namespace

void openPictureFile(Game& g, const std::string& file, int channel) {
    try {
        g.svc.openTextFile(file, svc::FileMode::Read, channel);
    } catch (const svc::ServiceError& e) {
        failOn(g, file, e.problem());
    }
}

float readPictureNumber(Game& g, int channel, const std::string& file, int alreadyRead, int expected) {
    float v = 0;
    try {
        v = g.svc.readNumber(channel);
    } catch (const svc::ServiceError& e) {
        // The end of the data is told as a count, so a short file says how short it is.
        if (e.problem().rfind("the data ended", 0) == 0)
            failOn(g, file, "only " + std::to_string(alreadyRead) + " of " + std::to_string(expected) + " numbers");
        // Since failOn never returns, v holds a number that was really read once the catch is
        // passed.
        failOn(g, file, e.problem());
    }
    // The count starts at 0 but the message counts from 1: with 4 read, number 5 is named.
    if (!fitsInt16AfterRounding(v))
        failOn(g, file,
               "number " + std::to_string(alreadyRead + 1) + " (" + svc::fileNumber(v) +
                   ") does not fit a 16-bit integer");
    return v;
}

}  // namespace rf
