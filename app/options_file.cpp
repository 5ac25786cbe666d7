/*
 * Turns the text of a player's options file into command-line arguments and kept settings, and
 * writes a new keys line back into it. For reading, withOptionsFile loads the text once and has it
 * walked twice by forEachLine: keptSettings takes the keys and colours lines, optionsFileArguments
 * takes the others. For writing, keepKeysInFile edits the text and swaps in a finished temporary
 * file. Bad input is thrown as OptionsFileError while reading, but keepKeysInFile hands its
 * problem back as text.
 */
#include "app/options_file.h"

#include <fcntl.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sstream>

#include "app/capped_file.h"
#include "app/cli.h"
#include "app/option_table.h"
#include "services/byte_order_mark.h"
#include "services/headless/key_script.h"

namespace app {
namespace {

// The options a player keeps from run to run: how the window looks, the aids, the draw rules,
// whether every game file of the computer against itself is kept, and the quick start.
constexpr const char* kFileOptions[] = {"scale", "fullscreen", "renderer", "integer-scale",  "aspect",
                                        "crt",   "aids",       "draws",    "keep-all-games", "quick"};
// What a quick start keeps: not options of the command line.
constexpr const char* kKeysLine = "keys";
constexpr const char* kColoursLine = "colours";
// withOptionsFile drops these from a headless run, but only after their lines have been checked
// like the others.
constexpr const char* kWindowOnly[] = {"renderer"};
// Counted without the line ending, and before comments are skipped: a comment of 201 characters is
// refused too.
constexpr size_t kLongestLine = 200;

template <size_t N>
bool among(const std::string& name, const char* const (&names)[N]) {
    return std::find(std::begin(names), std::end(names), name) != std::end(names);
}

// `text` as a message may show it: printable ASCII, the rest as \xNN, at most 40 characters.
std::string shown(const std::string& text) {
    std::string out;
    // Unsigned, so that a byte such as 0xE9 prints as \xE9; a negative char would be widened to
    // FFFFFFE9. The limit counts bytes of the input, so escapes can make the result longer than
    // 40. The backslash is escaped as well, which keeps a literal one apart from an escape.
    for (unsigned char c : text.substr(0, 40)) {
        if (c >= 0x20 && c < 0x7F && c != '\\') {
            out += static_cast<char>(c);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        }
    }
    return text.size() > 40 ? out + "..." : out;
}

std::string nameOf(const std::string& argument) {
    // Without a '=' find gives npos and substr takes everything: "--scale=4" and "--scale" both
    // end as "scale".
    const std::string name = argument.substr(0, argument.find('='));
    return name.rfind("--", 0) == 0 ? name.substr(2) : name;
}

}  // namespace

std::optional<std::string> optionsFilePath(const Surroundings& s) {
    // A relative $XDG_CONFIG_HOME counts as unset and the home folder is tried instead.
    if (s.xdgConfigHome && !s.xdgConfigHome->empty() && (*s.xdgConfigHome)[0] == '/')
        return *s.xdgConfigHome + "/rumblefort/options";
    if (s.home && !s.home->empty()) return *s.home + "/.config/rumblefort/options";
    return std::nullopt;
}

namespace {

// Calls `each(name, words, fail)` for every line that is not blank or a comment, `words` being
// what follows the name; `fail` makes the error naming the file and the line.
template <typename Each>
void forEachLine(const std::string& text, const std::string& file, const Each& each) {
    // A byte order mark left in place would stick to the first line's name and make it unknown.
    std::istringstream in{std::string(svc::withoutByteOrderMark(text))};
    std::string line;
    // The count goes up in the loop header, so lines skipped by continue still count and messages
    // match what an editor shows.
    for (int number = 1; std::getline(in, line); ++number) {
        const auto fail = [&](const std::string& problem) {
            return OptionsFileError(file + ":" + std::to_string(number) + ": " + problem);
        };
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() > kLongestLine)
            throw fail("a line longer than " + std::to_string(kLongestLine) + " characters");
        std::istringstream read(line);
        std::string name, word;
        read >> name;
        if (name.empty() || name[0] == '#') continue;
        std::vector<std::string> words;
        while (read >> word) words.push_back(word);
        each(line, name, words, fail);
    }
}

// One key of a keys line: a key script's name ("up", "space"), one character, or one character
// in double quotes.
std::string keyOfWord(const std::string& word) {
    if (word.size() == 1) return word;
    // Three quotes in a row mean the quote key itself. A quoted space cannot arrive here, because
    // the line was already split at white space; that key needs its name.
    if (word.size() == 3 && word.front() == '"' && word.back() == '"') return word.substr(1, 1);
    return svc::namedKey(word);
}

std::string wordOfKey(const std::string& key) {
    // The inverse of keyOfWord for printable keys. Space, control and non-ASCII keys go on to the
    // key script's names, and "" tells keysLine that the key cannot be written.
    if (key.size() == 1 && key[0] > ' ' && key[0] < 0x7F) return key[0] == '"' ? "\"\"\"" : key;
    const std::string token = svc::keyScriptToken(key);
    return token.empty() || token.front() == '"' ? "" : token;
}

}  // namespace

std::vector<std::string> optionsFileArguments(const std::string& text, const std::string& file) {
    std::vector<std::string> arguments;
    forEachLine(
        text, file,
        [&](const std::string& line, const std::string& name, const std::vector<std::string>& words, const auto& fail) {
            if (name == kKeysLine || name == kColoursLine) return;  // keptSettings reads them
            if (words.size() > 1) throw fail("\"" + shown(line) + "\": expected one option and its value");
            // A line with a name alone becomes a bare switch: "quick" gives "--quick", while
            // "scale 4" gives "--scale=4".
            const std::string value = words.empty() ? "" : words[0];
            // The name is the whole first word, so "scale=4" is refused here: the file separates
            // name and value by white space.
            if (!among(name, kFileOptions)) throw fail("\"" + shown(name) + "\": not an option the file may set");
            const std::string argument = "--" + name + (value.empty() ? "" : "=" + value);
            try {
                // Parsed one at a time and the result dropped: this only checks the value, while
                // the line number is still at hand for the message.
                parseOptions({argument});
            } catch (const std::invalid_argument& e) {
                throw fail(shown(value.empty() ? name : name + " " + value) + ": " + e.what());
            }
            arguments.push_back(argument);
        });
    return arguments;
}

KeptSettings keptSettings(const std::string& text, const std::string& file) {
    KeptSettings kept;
    forEachLine(
        text, file,
        [&](const std::string& line, const std::string& name, const std::vector<std::string>& words, const auto& fail) {
            if (name == kKeysLine) {
                if (words.size() != 5)
                    throw fail("\"" + shown(line) + "\": expected keys and five keys: up, down, left, right, enter");
                std::array<std::string, 5> keys;
                for (size_t i = 0; i < keys.size(); ++i) {
                    keys[i] = keyOfWord(words[i]);
                    if (keys[i].empty())
                        throw fail("keys: \"" + shown(words[i]) +
                                   "\": not a key (one character, or a name such as up, enter, space, f1)");
                }
                // Set only once all five are good. A later keys line replaces an earlier one, but
                // each is checked.
                kept.keys = keys;
            } else if (name == kColoursLine) {
                const auto colour = [](const std::string& w) {
                    // At most three digits, so stoi cannot overflow. 0 stands for a refusal:
                    // "256", "0" and "x" all give 0, while "007" gives 7.
                    const bool digits = !w.empty() && w.size() <= 3 &&
                                        std::all_of(w.begin(), w.end(), [](char c) { return c >= '0' && c <= '9'; });
                    const int n = digits ? std::stoi(w) : 0;
                    return n >= 1 && n <= 255 ? n : 0;
                };
                if (words.size() != 2 || !colour(words[0]) || !colour(words[1]))
                    throw fail("\"" + shown(line) +
                               "\": expected colours and two colours from 1 to 255 (side 1, side 2)");
                kept.colours = std::array<int, 2>{colour(words[0]), colour(words[1])};
            }
        });
    return kept;
}

namespace {

// The text of the options file; none when it is missing. Throws OptionsFileError.
std::optional<std::string> readOptionsText(const std::string& file) {
    std::string text, problem;
    if (!readCappedFile(file, kLargestOptionsFile, "an options file", text, problem)) {
        // The exact word is how readCappedFile tells an absent file from an unreadable one; if it
        // changed there, having no options file would become an error.
        if (problem == "missing") return std::nullopt;
        throw OptionsFileError(file + ": " + problem);
    }
    return text;
}

}  // namespace

std::vector<std::string> withOptionsFile(const std::string& program, const std::string& file,
                                         const std::vector<std::string>& args, KeptSettings* kept) {
    const std::optional<std::string> read = readOptionsText(file);
    // With no file, `kept` is left untouched.
    if (!read) return args;
    const std::string& text = *read;
    const KeptSettings keeps = keptSettings(text, file);
    if (kept) *kept = keeps;

    std::vector<std::string> given;  // the options of the command line, by name
    for (const std::string& a : args)
        if (a.rfind("--", 0) == 0) given.push_back(nameOf(a));
    // Looked for among the arguments alone, since the file may not set it.
    const bool headless = std::find(given.begin(), given.end(), "headless") != given.end();
    std::vector<std::string> out;
    for (const std::string& a : optionsFileArguments(text, file)) {
        const std::string name = nameOf(a);
        // With "--scale=3" given, the file's "--scale=4" is left out here.
        if (std::find(given.begin(), given.end(), name) != given.end()) continue;
        // An option without a row in the table is passed on rather than dropped.
        const OptionRow* row = findOption("--" + name);
        if ((headless && among(name, kWindowOnly)) || (row && !takesOption(*row, program))) continue;
        out.push_back(a);
    }
    out.insert(out.end(), args.begin(), args.end());
    return out;
}

std::string keysLine(const std::array<std::string, 5>& keys) {
    std::string line = kKeysLine;
    for (const std::string& key : keys) {
        const std::string word = wordOfKey(key);
        // One key without a word gives up the whole line, since keptSettings accepts exactly five.
        if (word.empty()) return "";
        line += " " + word;
    }
    return line;
}

std::string withKeysLine(const std::string& text, const std::string& line) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string each;
    size_t keys = std::string::npos;
    while (std::getline(in, each)) {
        std::istringstream words(each);
        std::string name;
        words >> name;
        // Keeps the last match because keptSettings lets the last keys line win; changing an
        // earlier one would have no effect.
        if (name == kKeysLine) keys = lines.size();
        lines.push_back(each);
    }
    // The first line decides the ending of an added line; a replaced line keeps its own.
    const bool crlf = !lines.empty() && !lines.front().empty() && lines.front().back() == '\r';
    if (keys == std::string::npos)
        lines.push_back(line + (crlf ? "\r" : ""));
    else
        lines[keys] = line + (!lines[keys].empty() && lines[keys].back() == '\r' ? "\r" : "");
    std::string out;
    // getline removed the newlines, so each is put back, and a last line that had none gains one.
    for (const std::string& l : lines) out += l + "\n";
    return out;
}

std::string keepKeysInFile(const std::string& file, const std::array<std::string, 5>& keys) {
    namespace fs = std::filesystem;
    const std::string line = keysLine(keys);
    if (line.empty()) return "a key without a name to write";
    std::string text;
    try {
        // A missing file starts as empty text and ends up holding just the keys line. Any other
        // read failure returns before anything on disk is touched.
        text = withKeysLine(readOptionsText(file).value_or(""), line);
    } catch (const OptionsFileError& e) {
        return e.what();
    }
    std::error_code ec;
    // A link (a folder of dotfiles, say) is written through: the file it leads to is replaced.
    fs::path target = file;
    // Needed because rename would replace the link itself and leave the file behind it unchanged.
    if (fs::is_symlink(fs::symlink_status(target, ec))) {
        target = fs::weakly_canonical(target, ec);
        if (ec) return file + ": " + ec.message();
    }
    fs::create_directories(target.parent_path(), ec);
    if (ec) return target.parent_path().string() + ": " + ec.message();
    // Beside the target, so that the rename stays within one file system.
    const std::string temporary = target.string() + ".tmp";
    // A leftover temporary file is emptied and reused, but a link under that name makes the open
    // fail.
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) return temporary + ": " + std::strerror(errno);
    const char* at = text.data();
    size_t left = text.size();
    // write may take only part of the text, so `at` and `left` move on by what was accepted.
    while (left > 0) {
        const ssize_t wrote = ::write(fd, at, left);
        if (wrote < 0 && errno == EINTR) continue;
        // Zero counts as failure too, or the loop could spin without progress. The message is
        // built before close and unlink, which may change errno.
        if (wrote <= 0) {
            const std::string problem = temporary + ": " + std::strerror(errno ? errno : ENOSPC);
            ::close(fd);
            ::unlink(temporary.c_str());
            return problem;
        }
        at += wrote;
        left -= static_cast<size_t>(wrote);
    }
    // The data must reach the disk before the rename, or a crash could leave the real name on an
    // incomplete file. Some file systems report a failed write only at close, so its result counts
    // too.
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        const std::string problem = temporary + ": " + std::strerror(errno);
        ::unlink(temporary.c_str());
        return problem;
    }
    // The switch is atomic: a reader finds either the old file or the complete new one.
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
        const std::string problem = target.string() + ": " + std::strerror(errno);
        ::unlink(temporary.c_str());
        return problem;
    }
    return "";
}

}  // namespace app
