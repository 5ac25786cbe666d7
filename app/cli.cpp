#include "app/cli.h"

#include <cctype>
#include <stdexcept>

#include "services/headless/key_script.h"

namespace app {
namespace {

bool allDigits(const std::string& s) {
    if (s.empty()) return false;
    for (char c : s)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

// "HH:MM:SS" or "HH:MM:SS.ss" (one or more decimals) -> seconds since midnight.
double parseClock(const std::string& text) {
    const auto bad = [&]() {
        return std::invalid_argument("--clock " + text + ": expected a time of day HH:MM:SS or HH:MM:SS.ss");
    };
    if (text.size() < 8 || text[2] != ':' || text[5] != ':') throw bad();
    const std::string hh = text.substr(0, 2), mm = text.substr(3, 2), ss = text.substr(6, 2);
    if (!allDigits(hh) || !allDigits(mm) || !allDigits(ss)) throw bad();
    double fraction = 0;
    if (text.size() > 8) {
        const std::string decimals = text.substr(9);
        if (text[8] != '.' || !allDigits(decimals)) throw bad();
        double unit = 0.1;
        for (char c : decimals) {
            fraction += (c - '0') * unit;
            unit /= 10;
        }
    }
    const int h = std::stoi(hh), m = std::stoi(mm), s = std::stoi(ss);
    if (h > 23 || m > 59 || s > 59) throw bad();
    return h * 3600.0 + m * 60.0 + s + fraction;
}

int parseScale(const std::string& text) {
    if (!allDigits(text) || text.size() > 2 || std::stoi(text) < 1 || std::stoi(text) > 16)
        throw std::invalid_argument("--scale " + text + ": expected a whole number from 1 to 16");
    return std::stoi(text);
}

void parseComputer(const std::string& text, Options& o) {
    if (text != "1" && text != "2" && text != "both")
        throw std::invalid_argument("--computer " + text + ": expected 1, 2 or both (the sides it plays)");
    o.computerSide1 = text != "2";
    o.computerSide2 = text != "1";
}

int parseLevel(const std::string& text) {
    if (text.size() != 1 || text[0] < '1' || text[0] > '5')
        throw std::invalid_argument("--level " + text + ": expected a whole number from 1 to 5");
    return text[0] - '0';
}

}  // namespace

Options parseOptions(const std::vector<std::string>& args) {
    Options o;
    bool keysGiven = false, snapshotsGiven = false, rendererGiven = false, levelGiven = false;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::optional<std::string> inlineValue;
        if (const size_t eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
            inlineValue = name.substr(eq + 1);
            name = name.substr(0, eq);
        }
        // The value of an option that takes one: "--keys FILE" or "--keys=FILE".
        const auto value = [&]() -> std::string {
            if (inlineValue) {
                if (inlineValue->empty()) throw std::invalid_argument(name + ": the value is empty");
                return *inlineValue;
            }
            if (i + 1 >= args.size()) throw std::invalid_argument(name + ": a value must follow");
            return args[++i];
        };
        const auto noValue = [&]() {
            if (inlineValue) throw std::invalid_argument(name + " takes no value");
        };
        if (name == "--help" || name == "-h") {
            noValue();
            o.help = true;
        } else if (name == "--version") {
            noValue();
            o.version = true;
        } else if (name == "--headless") {
            noValue();
            o.headless = true;
        } else if (name == "--fullscreen") {
            noValue();
            o.fullscreen = true;
        } else if (name == "--keys") {
            o.keysFile = value();
            keysGiven = true;
        } else if (name == "--snapshots") {
            o.snapshotDir = value();
            snapshotsGiven = true;
        } else if (name == "--clock") {
            o.clockSeconds = parseClock(value());
            o.clockGiven = true;
        } else if (name == "--scale") {
            o.scale = parseScale(value());
        } else if (name == "--renderer") {
            const std::string text = value();
            if (!svc::parseRendererChoice(text, o.renderer))
                throw std::invalid_argument("--renderer " + text + ": expected software, accelerated or auto");
            rendererGiven = true;
        } else if (name == "--computer") {
            parseComputer(value(), o);
        } else if (name == "--level") {
            o.level = parseLevel(value());
            levelGiven = true;
        } else if (name.rfind("-", 0) == 0) {
            throw std::invalid_argument("unknown option " + name);
        } else {
            throw std::invalid_argument("unexpected argument " + name + " (the programs take options only)");
        }
    }
    if (o.help || o.version) return o;
    if (levelGiven && !o.computerSide1 && !o.computerSide2) throw std::invalid_argument("--level needs --computer");
    // The headless options would be silently ignored in the window; say so instead.
    if (!o.headless) {
        if (keysGiven) throw std::invalid_argument("--keys needs --headless");
        if (snapshotsGiven) throw std::invalid_argument("--snapshots needs --headless");
        if (o.clockGiven) throw std::invalid_argument("--clock needs --headless");
    } else if (rendererGiven) {
        throw std::invalid_argument("--renderer needs a window, not --headless");
    }
    return o;
}

std::string helpText(const std::string& program) {
    const std::string what = program == "pixsmith"
                                 ? "The piece editor: edits one of the game's piece pictures in the working folder."
                                 : "The two-player chess game; its data files must be in the working folder.";
    const std::string computerOptions =
        program == "pixsmith" ? ""
                              : "  --computer 1|2|both the computer plays side 1 (red), side 2 (blue) or both (a\n"
                                "                      demonstration that runs by itself, game after game)\n"
                                "  --level N           the computer's strength, 1 (gentle) to 5 (strongest); default 3\n";
    const std::string computerScript =
        program == "pixsmith" ? ""
                              : "With --computer the script types only the person's keys: during the computer's turn\n"
                                "a key waits in the keyboard for the person's next poll, except \"Q\", which ends\n"
                                "the program.\n";
    return "Usage: " + program + " [options]\n" + what +
           "\n"
           "\n"
           "Options (a value follows as the next argument or after '='):\n"
           "  --help              show this help and exit\n"
           "  --version           show the version and exit\n"
           "  --scale N           the window starts at N*320 x N*240 pixels (N from 1 to 16)\n"
           "  --fullscreen        start full screen (Alt+Enter toggles)\n"
           "  --renderer WHICH    software, accelerated or auto (the default: SDL_RENDER_DRIVER when\n"
           "                      set, else software where OpenGL would draw in software)\n"
           + computerOptions +
           "  --headless          run without a display, on the emulated clock alone\n"
           "  --keys FILE         headless: the key script to type (none: no keys)\n"
           "  --snapshots DIR     headless: an existing folder for snapshots (default: the working folder)\n"
           "  --clock HH:MM:SS[.ss]\n"
           "                      headless: the time of day at start (default 12:00:00)\n"
           "\n"
           "Key script: tokens separated by white space; # starts a comment to the end of the line.\n"
           "  up down left right enter esc space tab backspace home end pgup pgdn ins del f1 ... f10\n"
           "  \"TEXT\"      each character of TEXT as one key (\"Q\", \"abc\", \"a b\")\n"
           "  wait S      what follows comes S seconds of emulated time after the previous key was read\n"
           "              (S at most " + std::to_string(static_cast<long>(svc::kLongestWait)) + ", a day)\n"
           "  snap NAME   at the next keyboard poll write NAME.png and NAME.txt into the snapshot folder\n"
           "When the script has run out, the next keyboard poll ends the program. A key script holds at\n"
           "most " + std::to_string(svc::kLargestKeyScript) + " bytes (1 MiB); a UTF-8 byte-order mark at its start is skipped.\n"
           + computerScript +
           "\n"
           "Exit status: 0 ended normally, 1 fatal failure, 2 bad command line or key script,\n"
           "3 the key script ran out.\n";
}

}  // namespace app
