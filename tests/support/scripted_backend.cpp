/*
 * Answers the program's clock and key calls from fields the test sets, and ends a run by throwing
 * ProgramEnd; a skip chosen in pollKey takes effect at the next advance.
 */
#include "scripted_backend.h"

namespace rftest {

double ScriptedBackend::advance(double emulatedSeconds, const svc::Screen& screen) {
    advances.push_back(emulatedSeconds);
    // This advance is already counted, so 1 ends the run at the first call, before onAdvance.
    if (advanceCount() == closeAtAdvance) throw svc::ProgramEnd{0};
    if (onAdvance) onAdvance(emulatedSeconds, screen);
    if (emulatedSeconds > timeLimit) throw svc::ProgramEnd{98};
    if (endAtNextAdvance) {
        endAtNextAdvance = false;
        throw svc::ProgramEnd{0};
    }
    // At 10 with a skip of 5, skipTo 12 gives 15 and skipTo 20 gives 20.
    const double skip = skipSeconds;
    skipSeconds = 0;
    const double now = emulatedSeconds + skip;
    return skipTo > now ? skipTo : now;
}

std::string ScriptedBackend::pollKey(double emulatedSeconds, const svc::Screen& screen) {
    // Looked up before the push, while the size is still this poll's number from 0.
    if (auto it = skipAfterPoll.find(pollTimes.size()); it != skipAfterPoll.end()) skipSeconds = it->second;
    pollTimes.push_back(emulatedSeconds);
    if (emulatedSeconds > timeLimit) throw svc::ProgramEnd{98};
    if (keys.empty()) {
        if (endWhenKeysRunOut) throw svc::ProgramEnd{3};
        return "";
    }
    std::string k = keys.front();
    keys.pop_front();
    if (onPoll) onPoll(screen, k);
    if (keepScreensAtKeys && svc::keys::isKeyPress(k)) screensAtKeys.push_back(screen);
    return k;
}

void ScriptedBackend::filesSaved(const std::vector<std::string>& names) {
    // Recorded first, so a refused save is listed too.
    saved.insert(saved.end(), names.begin(), names.end());
    if (!storageRefuses.empty()) throw svc::ServiceError(names.at(0), storageRefuses);
}

}  // namespace rftest
