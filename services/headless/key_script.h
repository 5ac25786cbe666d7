#pragma once
// The key script of a headless run: the keys to type, the pauses between them and the snapshots.
#include <stdexcept>
#include <string>
#include <vector>

namespace svc {

struct ScriptStep {
    enum class Kind { Key, Wait, Snap };
    Kind kind = Kind::Key;
    std::string key;      // Key: the key string a poll returns
    double seconds = 0;   // Wait: emulated seconds
    std::string name;     // Snap: file name without extension
    int line = 0;         // where the step was written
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

// `source` names the script in error messages (its file name).
std::vector<ScriptStep> parseKeyScript(const std::string& text, const std::string& source = "key script");

// The key string of a named key ("up", "f10", ...), or "" for an unknown name.
std::string namedKey(const std::string& name);

// The token that types `key` in a key script ("\"x\"", "up", "ctrl-c"), or "" for a string no
// key press gives.
std::string keyScriptToken(const std::string& key);

// Snapshot names stay inside the snapshot folder: letters, digits, '-', '_' and '.', not leading '.'.
bool isSafeSnapshotName(const std::string& name);

}  // namespace svc
