#pragma once
// The key script of a headless run: the keys to type, the pauses between them and the snapshots.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "services/quoted_text.h"

namespace svc {

// A tap names a pixel of the largest screen (640 x 350).
inline constexpr int kTapWidth = 640, kTapHeight = 350;
// A wait longer than a day of emulated time is a mistake in the script, not a pause.
inline constexpr double kLongestWait = 86400;
// No key script comes near this; a larger one (or an endless device) is refused before parsing.
inline constexpr size_t kLargestKeyScript = size_t{1} << 20;  // 1 MiB

// One step is 16 bytes and owns no memory: a script of N bytes needs at most about N steps.
struct ScriptStep {
    enum class Kind : uint8_t { Key, Wait, Snap, Tap };
    Kind kind = Kind::Key;
    uint8_t keyLength = 0;  // Key: 1, or 2 for an extended key (NUL and the scan code)
    char keyBytes[2] = {};
    int32_t line = 0;  // where the step was written
    union {
        double seconds = 0;  // Wait: emulated seconds
        uint32_t snapIndex;  // Snap: the name in KeyScript::snapNames
        struct {
            uint16_t x, y;
        } tap;  // Tap: the screen's pixel tapped
    };

    std::string key() const { return std::string(keyBytes, keyLength); }  // Key: what a poll returns
};

static_assert(sizeof(ScriptStep) == 16);

struct KeyScript {
    std::vector<ScriptStep> steps;
    std::vector<std::string> snapNames;  // file names without extension, in the order written

    const std::string& snapName(const ScriptStep& snap) const { return snapNames.at(snap.snapIndex); }
    size_t size() const { return steps.size(); }
    bool empty() const { return steps.empty(); }
    const ScriptStep& operator[](size_t i) const { return steps[i]; }
};

// A bad token; what() names the script and the line: "keys.txt line 3: unknown key 'upp'".
class KeyScriptError : public std::runtime_error {
public:
    KeyScriptError(const std::string& source, int line, const std::string& problem)
        : std::runtime_error(source + " line " + std::to_string(line) + ": " + problem), line_(line) {}
    int line() const { return line_; }

private:
    int line_;
};

// `source` names the script in error messages (its file name). A UTF-8 byte-order mark at the
// start is skipped.
KeyScript parseKeyScript(std::string_view text, const std::string& source = "key script");

// The key string of a named key ("up", "f10", ...), or "" for an unknown name.
std::string namedKey(std::string_view name);

// The token that types `key` in a key script ("\"x\"", "up", "ctrl-c"), or "" for a string no
// key press gives.
std::string keyScriptToken(const std::string& key);

// Snapshot names stay inside the snapshot folder: letters, digits, '-', '_' and '.', not leading '.'.
bool isSafeSnapshotName(std::string_view name);

}  // namespace svc
