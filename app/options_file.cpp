#include "app/options_file.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

#include "app/capped_file.h"
#include "app/cli.h"
#include "app/option_table.h"
#include "services/byte_order_mark.h"

namespace app {
namespace {

// The options a player keeps from run to run: how the window looks, and the aids.
constexpr const char* kFileOptions[] = {"scale", "fullscreen", "renderer", "integer-scale", "aspect", "crt", "aids"};
constexpr const char* kWindowOnly[] = {"renderer"};
constexpr size_t kLongestLine = 200;

template <size_t N>
bool among(const std::string& name, const char* const (&names)[N]) {
    return std::find(std::begin(names), std::end(names), name) != std::end(names);
}

// `text` as a message may show it: printable ASCII, the rest as \xNN, at most 40 characters.
std::string shown(const std::string& text) {
    std::string out;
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
    const std::string name = argument.substr(0, argument.find('='));
    return name.rfind("--", 0) == 0 ? name.substr(2) : name;
}

}  // namespace

std::optional<std::string> optionsFilePath(const Surroundings& s) {
    if (s.xdgConfigHome && !s.xdgConfigHome->empty() && (*s.xdgConfigHome)[0] == '/')
        return *s.xdgConfigHome + "/rumblefort/options";
    if (s.home && !s.home->empty()) return *s.home + "/.config/rumblefort/options";
    return std::nullopt;
}

std::vector<std::string> optionsFileArguments(const std::string& text, const std::string& file) {
    std::vector<std::string> arguments;
    std::istringstream in{std::string(svc::withoutByteOrderMark(text))};
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        const auto fail = [&](const std::string& problem) {
            return OptionsFileError(file + ":" + std::to_string(number) + ": " + problem);
        };
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() > kLongestLine)
            throw fail("a line longer than " + std::to_string(kLongestLine) + " characters");
        std::istringstream words(line);
        std::string name, value, extra;
        words >> name >> value >> extra;
        if (name.empty() || name[0] == '#') continue;
        if (!extra.empty()) throw fail("\"" + shown(line) + "\": expected one option and its value");
        if (!among(name, kFileOptions)) throw fail("\"" + shown(name) + "\": not an option the file may set");
        const std::string argument = "--" + name + (value.empty() ? "" : "=" + value);
        try {
            parseOptions({argument});
        } catch (const std::invalid_argument& e) {
            throw fail(shown(value.empty() ? name : name + " " + value) + ": " + e.what());
        }
        arguments.push_back(argument);
    }
    return arguments;
}

std::vector<std::string> withOptionsFile(const std::string& program, const std::string& file,
                                         const std::vector<std::string>& args) {
    std::string text, problem;
    if (!readCappedFile(file, kLargestOptionsFile, "an options file", text, problem)) {
        if (problem == "missing") return args;
        throw OptionsFileError(file + ": " + problem);
    }

    std::vector<std::string> given;  // the options of the command line, by name
    for (const std::string& a : args)
        if (a.rfind("--", 0) == 0) given.push_back(nameOf(a));
    const bool headless = std::find(given.begin(), given.end(), "headless") != given.end();
    std::vector<std::string> out;
    for (const std::string& a : optionsFileArguments(text, file)) {
        const std::string name = nameOf(a);
        if (std::find(given.begin(), given.end(), name) != given.end()) continue;
        const OptionRow* row = findOption("--" + name);
        if ((headless && among(name, kWindowOnly)) || (row && !takesOption(*row, program))) continue;
        out.push_back(a);
    }
    out.insert(out.end(), args.begin(), args.end());
    return out;
}

}  // namespace app
