#include "services/headless/key_script.h"

#include <cctype>
#include <cstdlib>
#include <map>

#include "services/types.h"

namespace svc {
namespace {

struct Token {
    std::string text;
    bool quoted = false;
    int line = 0;
};

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }

// A quoted token ends at the first '"' that is followed by white space, '#' or the end of the
// line, so `"""` is the key '"' and `"a b"` two keys with a space between.
std::vector<Token> tokenize(const std::string& text, const std::string& source) {
    std::vector<Token> tokens;
    int line = 1;
    size_t i = 0;
    const size_t n = text.size();
    while (i < n) {
        const char c = text[i];
        if (c == '\n') {
            ++line;
            ++i;
        } else if (isBlank(c)) {
            ++i;
        } else if (c == '#') {
            while (i < n && text[i] != '\n') ++i;
        } else if (c == '"') {
            size_t end = std::string::npos;
            for (size_t j = i + 1; j < n && text[j] != '\n'; ++j) {
                const bool last = j + 1 >= n || text[j + 1] == '\n' || isBlank(text[j + 1]) || text[j + 1] == '#';
                if (text[j] == '"' && last) {
                    end = j;
                    break;
                }
            }
            if (end == std::string::npos) throw KeyScriptError(source, line, "the text has no closing '\"'");
            tokens.push_back(Token{text.substr(i + 1, end - i - 1), true, line});
            i = end + 1;
        } else {
            const size_t start = i;
            while (i < n && text[i] != '\n' && !isBlank(text[i]) && text[i] != '#') ++i;
            tokens.push_back(Token{text.substr(start, i - start), false, line});
        }
    }
    return tokens;
}

// A plain decimal: digits with at most one point, at least one digit ("2", "0.5", ".25").
bool parseSeconds(const std::string& text, double& out) {
    int digits = 0, points = 0;
    for (char c : text) {
        if (std::isdigit(static_cast<unsigned char>(c))) ++digits;
        else if (c == '.') ++points;
        else return false;
    }
    if (digits == 0 || points > 1) return false;
    out = std::strtod(text.c_str(), nullptr);
    return true;
}

const std::map<std::string, std::string>& keyNames() {
    static const std::map<std::string, std::string> kNames = [] {
        std::map<std::string, std::string> m = {
            {"up", keys::kUp},          {"down", keys::kDown},       {"left", keys::kLeft},
            {"right", keys::kRight},    {"enter", keys::kEnter},     {"esc", keys::kEsc},
            {"space", keys::kSpace},    {"tab", keys::kTab},         {"backspace", keys::kBackspace},
            {"home", keys::extended(0x47)}, {"end", keys::extended(0x4F)}, {"pgup", keys::extended(0x49)},
            {"pgdn", keys::extended(0x51)}, {"ins", keys::extended(0x52)}, {"del", keys::extended(0x53)},
        };
        for (int f = 1; f <= 10; ++f) m["f" + std::to_string(f)] = keys::extended(static_cast<char>(0x3A + f));
        // The window's other keys, so that a recording can name every key it saw: Shift+Tab and
        // Ctrl+letter (Ctrl+H, I and M are Backspace, Tab and Enter).
        m["shift-tab"] = keys::extended(0x0F);
        for (char c = 'a'; c <= 'z'; ++c) m[std::string("ctrl-") + c] = std::string(1, static_cast<char>(c - 'a' + 1));
        return m;
    }();
    return kNames;
}

}  // namespace

std::string namedKey(const std::string& name) {
    const auto it = keyNames().find(name);
    return it == keyNames().end() ? std::string() : it->second;
}

std::string keyScriptToken(const std::string& key) {
    if (key.size() == 1 && key[0] > ' ' && key[0] <= '~') return "\"" + key + "\"";
    // A key with two names (Ctrl+H is Backspace) is written with the plain one.
    std::string found;
    for (const auto& [name, value] : keyNames())
        if (value == key && (found.empty() || name.rfind("ctrl-", 0) != 0)) found = name;
    return found;
}

bool isSafeSnapshotName(const std::string& name) {
    if (name.empty() || name[0] == '.' || name.size() > 100) return false;
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_' && c != '.') return false;
    return true;
}

std::vector<ScriptStep> parseKeyScript(const std::string& text, const std::string& source) {
    const std::vector<Token> tokens = tokenize(text, source);
    std::vector<ScriptStep> steps;
    for (size_t i = 0; i < tokens.size(); ++i) {
        const Token& t = tokens[i];
        if (t.quoted) {
            if (t.text.empty()) throw KeyScriptError(source, t.line, "\"\" holds no keys");
            for (char c : t.text) {
                if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E)
                    throw KeyScriptError(source, t.line, "\"" + t.text + "\": only printable ASCII characters can be typed");
                steps.push_back(ScriptStep{ScriptStep::Kind::Key, std::string(1, c), 0, "", t.line});
            }
        } else if (t.text == "wait" || t.text == "snap") {
            if (i + 1 >= tokens.size() || tokens[i + 1].quoted)
                throw KeyScriptError(source, t.line, t.text + (t.text == "wait" ? " needs a number of seconds" : " needs a name"));
            const Token& arg = tokens[++i];
            if (t.text == "wait") {
                double seconds = 0;
                if (!parseSeconds(arg.text, seconds))
                    throw KeyScriptError(source, arg.line, "wait " + arg.text + ": expected seconds such as 2 or 0.5");
                steps.push_back(ScriptStep{ScriptStep::Kind::Wait, "", seconds, "", arg.line});
            } else {
                if (!isSafeSnapshotName(arg.text))
                    throw KeyScriptError(source, arg.line, "snap " + arg.text +
                                                               ": a name of letters, digits, '-', '_' and '.' (not leading '.')");
                steps.push_back(ScriptStep{ScriptStep::Kind::Snap, "", 0, arg.text, arg.line});
            }
        } else {
            const std::string key = namedKey(t.text);
            if (key.empty()) throw KeyScriptError(source, t.line, "unknown key '" + t.text + "'");
            steps.push_back(ScriptStep{ScriptStep::Kind::Key, key, 0, "", t.line});
        }
    }
    return steps;
}

}  // namespace svc
