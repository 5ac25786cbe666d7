/*
 * Turns the text of a key script into the steps that a ScriptPlayer plays. Tokenizer cuts the text
 * into quoted texts and bare words; parseKeyScript takes them in order, and wait, snap and tap
 * draw their arguments from the same tokenizer. Other bare words are looked up in one table of key
 * names, which keyScriptToken searches the other way round to write a key as script text. The
 * first mistake throws KeyScriptError with the source and line, so a caller never gets half a
 * script.
 */
#include "services/headless/key_script.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>

#include "services/byte_order_mark.h"
#include "services/types.h"

namespace svc {
namespace {

// text is a view into the script, which must outlive the token. quoted keeps "wait" in quotes,
// four keys to type, apart from the bare word wait.
struct Token {
    std::string_view text;
    bool quoted = false;
    int line = 0;
};

// The line feed is left out because next() has to count it; the carriage return is in, so CR LF
// files read the same.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }

// Reads the script one token at a time; the tokens point into the text, nothing is copied.
// A quoted token ends at the first '"' that is followed by white space, '#' or the end of the
// line, so `"""` is the key '"' and `"a b"` two keys with a space between.
class Tokenizer {
public:
    Tokenizer(std::string_view text, const std::string& source) : text_(text), source_(source) {
        // Left in place, the mark would become part of the first word and make it an unknown key.
        if (text_.substr(0, kByteOrderMark.size()) == kByteOrderMark) i_ = kByteOrderMark.size();
    }

    std::optional<Token> next() {
        const size_t n = text_.size();
        while (i_ < n) {
            const char c = text_[i_];
            if (c == '\n') {
                ++line_;
                ++i_;
            } else if (isBlank(c)) {
                ++i_;
            } else if (c == '#') {
                while (i_ < n && text_[i_] != '\n') ++i_;
            } else if (c == '"') {
                return quoted();
            } else {
                // A bare word runs to white space or '#', so up#note is the word up and a comment.
                // A quote inside a word does not end it.
                const size_t start = i_;
                while (i_ < n && text_[i_] != '\n' && !isBlank(text_[i_]) && text_[i_] != '#') ++i_;
                return Token{text_.substr(start, i_ - start), false, line_};
            }
        }
        return std::nullopt;
    }

private:
    std::string_view text_;
    const std::string& source_;
    size_t i_ = 0;
    int line_ = 1;

    bool endsText(size_t after) const {
        return after >= text_.size() || text_[after] == '\n' || isBlank(text_[after]) || text_[after] == '#';
    }

    Token quoted() {
        // Starts after the opening quote. In "a"b" the second quote is followed by b and so
        // belongs to the text; the third ends it, giving a"b. A text therefore cannot contain a
        // quote followed by a blank or '#'.
        for (size_t j = i_ + 1; j < text_.size() && text_[j] != '\n'; ++j) {
            if (text_[j] == '"' && endsText(j + 1)) {
                const Token t{text_.substr(i_ + 1, j - i_ - 1), true, line_};
                i_ = j + 1;
                return t;
            }
        }
        throw KeyScriptError(source_, line_, "the text has no closing '\"'");
    }
};

// A plain decimal: digits with at most one point, at least one digit ("2", "0.5", ".25").
std::optional<double> parseSeconds(std::string_view text) {
    // Signs and exponents are refused here, so "-1" and "1e3" give nothing and a result is never
    // negative; tapStep relies on that and checks only the upper limit.
    int points = 0;
    bool digit = false;
    for (char c : text) {
        if (std::isdigit(static_cast<unsigned char>(c)))
            digit = true;
        else if (c == '.')
            ++points;
        else
            return std::nullopt;
    }
    // Refuses "." and the empty text, which have no digit, and "1.2.3", which has two points.
    if (!digit || points > 1) return std::nullopt;
    // Too large becomes infinity (refused by the caller), too small 0 or a tiny wait.
    return std::strtod(std::string(text).c_str(), nullptr);
}

ScriptStep keyStep(std::string_view key, int line) {
    ScriptStep step;
    step.kind = ScriptStep::Kind::Key;
    step.keyLength = static_cast<uint8_t>(key.size());
    for (size_t k = 0; k < key.size() && k < sizeof step.keyBytes; ++k) step.keyBytes[k] = key[k];
    step.line = line;
    return step;
}

// "tap X Y": a pixel of the screen.
template <typename Tokens>
ScriptStep tapStep(Tokens& tokens, const std::string& source, int line) {
    ScriptStep step;
    step.kind = ScriptStep::Kind::Tap;
    step.line = line;
    int coordinates[2] = {0, 0};
    const int limits[2] = {kTapWidth, kTapHeight};
    for (int k = 0; k < 2; ++k) {
        // Arguments may stand on later lines. A missing one is reported at the line of tap, a
        // wrong one at its own line.
        const auto arg = tokens.next();
        if (!arg || arg->quoted) throw KeyScriptError(source, line, "tap needs a pixel: tap X Y");
        const std::optional<double> n = parseSeconds(arg->text);  // digits, at most one point
        // 12 and 12.0 pass, 12.5 differs from its floor and is refused. Infinity equals its floor
        // but fails the limit, so the cast to int below stays in range.
        if (!n || *n != std::floor(*n) || *n >= limits[k])
            throw KeyScriptError(source, arg->line,
                                 "tap '" + quotedInput(arg->text) + "': expected a whole number from 0 to " +
                                     std::to_string(limits[k] - 1));
        coordinates[k] = static_cast<int>(*n);
    }
    step.tap = {static_cast<uint16_t>(coordinates[0]), static_cast<uint16_t>(coordinates[1])};
    return step;
}

}  // namespace

namespace {

using KeyNames = std::map<std::string, std::string, std::less<>>;

const KeyNames& keyNames() {
    // Built once, on the first call, and shared by both directions of lookup.
    static const KeyNames kNames = [] {
        KeyNames m = {
            {"up", keys::kUp},
            {"down", keys::kDown},
            {"left", keys::kLeft},
            {"right", keys::kRight},
            {"enter", keys::kEnter},
            {"esc", keys::kEsc},
            {"space", keys::kSpace},
            {"tab", keys::kTab},
            {"backspace", keys::kBackspace},
            {"home", keys::extended(0x47)},
            {"end", keys::extended(0x4F)},
            {"pgup", keys::extended(0x49)},
            {"pgdn", keys::extended(0x51)},
            {"ins", keys::extended(0x52)},
            {"del", keys::extended(0x53)},
        };
        // f1 becomes 0x3B and f10 becomes 0x44.
        for (int f = 1; f <= 10; ++f) m["f" + std::to_string(f)] = keys::extended(static_cast<char>(0x3A + f));
        // The window's other keys, so that a recording can name every key it saw: Shift+Tab and
        // Ctrl+letter (Ctrl+H, I and M are Backspace, Tab and Enter).
        m["shift-tab"] = keys::extended(0x0F);
        // ctrl-a is the character 1, ctrl-h 8 and ctrl-z 26.
        for (char c = 'a'; c <= 'z'; ++c) m[std::string("ctrl-") + c] = std::string(1, static_cast<char>(c - 'a' + 1));
        return m;
    }();
    return kNames;
}

}  // namespace

// Gives an empty string for an unknown name, which parseKeyScript turns into its error; no key in
// the table may therefore be empty.
std::string namedKey(std::string_view name) {
    // The map's std::less<> lets a string_view be looked up without making a string of it.
    const auto it = keyNames().find(name);
    return it == keyNames().end() ? std::string() : it->second;
}

// The inverse of parsing one key. Space is outside this range and gets its name instead; the quote
// key becomes """, which Tokenizer reads back as one quote. A key that is neither printable nor in
// the table gives an empty string.
std::string keyScriptToken(const std::string& key) {
    if (key.size() == 1 && key[0] > ' ' && key[0] <= '~') return "\"" + key + "\"";
    // A key with two names (Ctrl+H is Backspace) is written with the plain one.
    std::string found;
    // Names come in alphabetical order. The first match is taken, and a later one replaces it only
    // if it is not a ctrl- name: enter replaces ctrl-m, while backspace, found first, is kept over
    // ctrl-h.
    for (const auto& [name, value] : keyNames())
        if (value == key && (found.empty() || name.rfind("ctrl-", 0) != 0)) found = name;
    return found;
}

// The name becomes part of a path in writeSnapshot, so separators are refused, and so is a leading
// '.', which also rules out "..".
bool isSafeSnapshotName(std::string_view name) {
    if (name.empty() || name[0] == '.' || name.size() > 100) return false;
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_' && c != '.') return false;
    return true;
}

KeyScript parseKeyScript(std::string_view text, const std::string& source) {
    Tokenizer tokens(text, source);
    KeyScript script;
    while (const std::optional<Token> t = tokens.next()) {
        if (t->quoted) {
            if (t->text.empty()) throw KeyScriptError(source, t->line, "\"\" holds no keys");
            for (char c : t->text) {
                if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E)
                    throw KeyScriptError(
                        source, t->line,
                        "\"" + quotedInput(t->text) + "\": only printable ASCII characters can be typed");
                // Each character is a step of its own: "a b" gives three, for a, the space and b,
                // all with the same line.
                script.steps.push_back(keyStep(std::string_view(&c, 1), t->line));
            }
        } else if (t->text == "wait" || t->text == "snap") {
            const bool wait = t->text == "wait";
            const std::optional<Token> arg = tokens.next();
            if (!arg || arg->quoted)
                throw KeyScriptError(source, t->line, wait ? "wait needs a number of seconds" : "snap needs a name");
            ScriptStep step;
            // The step carries the line of its argument, not that of the word wait or snap.
            step.line = arg->line;
            if (wait) {
                const std::optional<double> seconds = parseSeconds(arg->text);
                if (!seconds)
                    throw KeyScriptError(source, arg->line,
                                         "wait " + quotedInput(arg->text) + ": expected seconds such as 2 or 0.5");
                // The upper limit also keeps the number small enough for code that adds waits up;
                // a wait of 0 is accepted.
                if (!std::isfinite(*seconds) || *seconds > kLongestWait)
                    throw KeyScriptError(source, arg->line,
                                         "wait " + quotedInput(arg->text) + ": at most " +
                                             std::to_string(static_cast<long>(kLongestWait)) + " seconds (a day)");
                step.kind = ScriptStep::Kind::Wait;
                step.seconds = *seconds;
            } else {
                if (!isSafeSnapshotName(arg->text))
                    throw KeyScriptError(source, arg->line,
                                         "snap " + quotedInput(arg->text) +
                                             ": a name of letters, digits, '-', '_' and '.' (not leading '.')");
                step.kind = ScriptStep::Kind::Snap;
                // Taken before the name is appended, so the first snap has index 0. A repeated
                // name gets another entry.
                step.snapIndex = static_cast<uint32_t>(script.snapNames.size());
                script.snapNames.emplace_back(arg->text);
            }
            script.steps.push_back(step);
        } else if (t->text == "tap") {
            script.steps.push_back(tapStep(tokens, source, t->line));
        } else {
            const std::string key = namedKey(t->text);
            if (key.empty()) throw KeyScriptError(source, t->line, "unknown key '" + quotedInput(t->text) + "'");
            script.steps.push_back(keyStep(key, t->line));
        }
    }
    return script;
}

}  // namespace svc
