// Any bytes as a key script: parsed, and every step it gives must be one a headless run can use.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "services/headless/key_script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        const svc::KeyScript script = svc::parseKeyScript(text, "fuzz");
        // No step without a source byte: the memory stays proportional to the script.
        if (script.steps.size() > size) std::abort();
        for (const svc::ScriptStep& step : script.steps) {
            switch (step.kind) {
                case svc::ScriptStep::Kind::Key:
                    if (step.key().empty()) std::abort();
                    break;
                case svc::ScriptStep::Kind::Wait:
                    if (!std::isfinite(step.seconds) || step.seconds < 0 || step.seconds > svc::kLongestWait)
                        std::abort();
                    break;
                case svc::ScriptStep::Kind::Snap:
                    if (!svc::isSafeSnapshotName(script.snapName(step))) std::abort();
                    break;
                case svc::ScriptStep::Kind::Tap:
                    if (step.tap.x >= svc::kTapWidth || step.tap.y >= svc::kTapHeight) std::abort();
                    break;
            }
        }
    } catch (const svc::KeyScriptError& e) {
        // The message echoes at most a short, printable piece of the input.
        const std::string message = e.what();
        if (message.size() > 200) std::abort();
        for (char c : message)
            if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E) std::abort();
    }
    return 0;
}
