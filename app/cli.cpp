/*
 * Turns the argument list into an Options value, and also writes the time-of-day text and the
 * help. parseOptions looks each name up in the option table, settles where its value comes from
 * and hands both to applyOption, which stores the value or calls a small parser for it. Rules
 * about which options go together are checked after the loop, so they do not depend on the order
 * of typing. A refused argument leaves as std::invalid_argument carrying the whole message, with
 * the user's text quoted first.
 */
#include "app/cli.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "app/option_table.h"
#include "record/opening_choice.h"
#include "services/headless/key_script.h"

namespace app {
namespace {

// An argument quoted in a message: short, and nothing a terminal acts on.
std::string shown(const std::string& argument) { return svc::quotedInput(argument); }

// An empty string is refused, so a caller that goes on to std::stoi has at least one digit to
// convert. The cast matters because isdigit is undefined for a negative char, which a byte above
// 127 can be.
bool allDigits(const std::string& s) {
    if (s.empty()) return false;
    for (char c : s)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

int parseScale(const std::string& text) {
    // The digit and length tests stand before std::stoi, so it cannot throw or overflow here. "08"
    // passes as 8, while "016" is refused for its length.
    if (!allDigits(text) || text.size() > 2 || std::stoi(text) < 1 || std::stoi(text) > 16)
        throw std::invalid_argument("--scale " + shown(text) + ": expected a whole number from 1 to 16");
    return std::stoi(text);
}

}  // namespace

// Adds up the fields as seconds since midnight: "01:02:03.5" gives 3600 + 120 + 3 + 0.5 = 3723.5.
// clockText calls this to test its own output, so a change in what is accepted here changes what
// that function may return.
double parseClock(const std::string& text) {
    const auto bad = [&]() {
        return std::invalid_argument("--clock " + shown(text) + ": expected a time of day HH:MM:SS or HH:MM:SS.ss");
    };
    // The length is tested first so that positions 2 and 5 exist when they are read.
    if (text.size() < 8 || text[2] != ':' || text[5] != ':') throw bad();
    const std::string hh = text.substr(0, 2), mm = text.substr(3, 2), ss = text.substr(6, 2);
    if (!allDigits(hh) || !allDigits(mm) || !allDigits(ss)) throw bad();
    double fraction = 0;
    if (text.size() > 8) {
        // With exactly nine characters this is an empty string, not an error, and allDigits then
        // refuses it, so "12:00:00." is a bad time.
        const std::string decimals = text.substr(9);
        if (text[8] != '.' || !allDigits(decimals)) throw bad();
        // The weight of the next decimal: ".25" adds 2 * 0.1 and then 5 * 0.01.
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

// Tries 0 to 9 decimals and returns the first text that reads back as the same double. For 3723.5,
// "01:02:03" reads back as 3723 and fails, then "01:02:03.5" matches.
std::string clockText(double seconds) {
    const auto text = [](double t, int decimals) {
        // The upper limit follows the number of decimals: 86399 for none, 86399.99 for two.
        // Without it a time of 86400 or more would print as hour 24, which parseClock refuses by
        // throwing inside the loop below. A negative time becomes midnight.
        t = std::clamp(t, 0.0, 86399.0 + (1 - std::pow(10.0, -decimals)));
        const auto whole = static_cast<long long>(std::floor(t));
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%02lld:%02lld:%02lld", whole / 3600, whole / 60 % 60, whole % 60);
        std::string out = buffer;
        if (decimals > 0) {
            // The decimals as digits, never rounded up into the next second.
            const auto scaled = static_cast<long long>(std::floor((t - whole) * std::pow(10.0, decimals) + 1e-6));
            // The minimum keeps the number within its width, at most 99 for two decimals, and the
            // zero padding keeps 5 hundredths as ".05".
            std::snprintf(buffer, sizeof buffer, ".%0*lld", decimals,
                          std::min(scaled, static_cast<long long>(std::pow(10.0, decimals)) - 1));
            out += buffer;
        }
        return out;
    };
    for (int decimals = 0; decimals <= 9; ++decimals)
        if (const std::string t = text(seconds, decimals); parseClock(t) == seconds) return t;
    // Reached when no text up to nine decimals reads back exactly. That includes times outside the
    // day: 90000 is clamped and comes out as "23:59:59.99".
    return text(seconds, 2);
}

namespace {

// Each side is switched off only by the other side's number, so "both" switches on the two. Both
// flags are written each time, so in a repeated option the last one wins: "both" and then "1"
// leaves side 2 to a person.
void parseComputer(const std::string& text, Options& o) {
    if (text != "1" && text != "2" && text != "both")
        throw std::invalid_argument("--computer " + shown(text) + ": expected 1, 2 or both (the sides it plays)");
    o.computerSide1 = text != "2";
    o.computerSide2 = text != "1";
}

int parseLevel(const std::string& text) {
    // Exactly one character is allowed, so "05" is refused and the subtraction below gives 1 to 5.
    if (text.size() != 1 || text[0] < '1' || text[0] > '5')
        throw std::invalid_argument("--level " + shown(text) + ": expected a whole number from 1 to 5");
    return text[0] - '0';
}

// What the parser remembers besides the options themselves: which were given.
struct Given {
    // These flags are needed where the stored value cannot tell: --level 3 leaves o.level at the 3
    // it starts with, and --snapshots . leaves the default folder name.
    bool keys = false, snapshots = false, renderer = false, level = false;
};

// The handling of one option of the table; `value` is empty for an option without one.
// random, start, or a number of the list of openings.
std::string parseOpening(const std::string& text) {
    if (text == "random" || text == "start") return text;
    // At most three digits reach std::stoi, so it cannot overflow. The text is returned as typed,
    // leading zeros included, so whoever uses it must still convert it.
    const bool number = !text.empty() && text.size() <= 3 &&
                        std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (!number || std::stoi(text) < 1 || std::stoi(text) > rf::kOpeningCount)
        throw std::invalid_argument("--opening " + shown(text) + ": expected random, start or a number from 1 to " +
                                    std::to_string(rf::kOpeningCount));
    return text;
}

// The options of the games that cannot go together.
void checkGameOptions(const Options& o) {
    // For the options that carry a value, what counts is whether the optional is set, not what it
    // holds. The first broken rule throws, so the order here decides which message the user sees.
    if (o.positionFile && o.opening)
        throw std::invalid_argument("--position and --opening both name the start; give one");
    if (o.resume && (o.positionFile || o.opening))
        throw std::invalid_argument(
            "--resume goes on from the game's own position; it takes no --position or --opening");
    if (o.watchFile && (o.resume || o.positionFile || o.opening || o.takebacks || o.computerSide1 || o.computerSide2))
        throw std::invalid_argument("--watch plays the game file alone; it takes no other option of the game");
}

// Stores one value that parseOptions has already matched to a table row, so `name` is the table's
// spelling. Most branches simply overwrite, which makes the last of several repeated options win.
// Rules between options do not belong here, since later arguments have not been read yet.
void applyOption(std::string_view name, const std::string& value, Options& o, Given& given) {
    if (name == "--help") {
        o.help = true;
    } else if (name == "--version") {
        o.version = true;
    } else if (name == "--headless") {
        o.headless = true;
    } else if (name == "--fullscreen") {
        // A bare switch arrives with an empty value and counts as yes. parseOptions lets only
        // "yes" or "no" through after the equals sign of a switchable option, so testing for "no"
        // is enough here and in the other switches.
        o.fullscreen = value != "no";
    } else if (name == "--integer-scale") {
        o.fit.scaling = value != "no" ? svc::Scaling::Integer : svc::Scaling::Smooth;
    } else if (name == "--aspect") {
        if (value != "4:3" && value != "square")
            throw std::invalid_argument("--aspect " + shown(value) + ": expected 4:3 or square");
        o.fit.aspect = value == "square" ? svc::Aspect::Square : svc::Aspect::FourByThree;
    } else if (name == "--crt") {
        o.crt = value != "no";
    } else if (name == "--aids") {
        o.aids = value != "no";
    } else if (name == "--quick") {
        o.quick = value != "no";
    } else if (name == "--keys") {
        o.keysFile = value;
        given.keys = true;
    } else if (name == "--snapshots") {
        o.snapshotDir = value;
        given.snapshots = true;
    } else if (name == "--clock") {
        o.clockSeconds = parseClock(value);
        o.clockGiven = true;
    } else if (name == "--scale") {
        o.scale = parseScale(value);
    } else if (name == "--renderer") {
        // The choice is written through the second argument, and the return value says whether the
        // word was known.
        if (!svc::parseRendererChoice(value, o.renderer))
            throw std::invalid_argument("--renderer " + shown(value) + ": expected software, accelerated or auto");
        given.renderer = true;
    } else if (name == "--data") {
        o.dataDir = value;
    } else if (name == "--record") {
        o.recordFile = value;
    } else if (name == "--replay") {
        o.replayFile = value;
    } else if (name == "--computer") {
        parseComputer(value, o);
    } else if (name == "--level") {
        o.level = parseLevel(value);
        given.level = true;
    } else if (name == "--position") {
        o.positionFile = value;
    } else if (name == "--opening") {
        o.opening = parseOpening(value);
    } else if (name == "--resume") {
        o.resume = true;
    } else if (name == "--takebacks") {
        o.takebacks = true;
    } else if (name == "--watch") {
        o.watchFile = value;
    } else if (name == "--draws") {
        if (value != "yes" && value != "no")
            throw std::invalid_argument("--draws " + shown(value) + ": expected yes or no");
        // Assigning makes the optional hold a value, so "no" stays distinct from the option not
        // being given at all.
        o.draws = value == "yes";
    } else if (name == "--keep-all-games") {
        o.keepAllGames = value != "no";
    } else if (name == "--host") {
        o.host = true;
        // Without a code roomCode stays unset rather than holding an empty string, so later code
        // can tell the two cases apart.
        if (!value.empty()) o.roomCode = value;
    } else if (name == "--join") {
        o.join = true;
        o.roomCode = value;
    } else if (name == "--server") {
        o.server = value;
    } else {
        // This is a logic_error and not an invalid_argument because the user did nothing wrong: a
        // row added to the option table needs a branch above.
        throw std::logic_error(std::string(name) + " is in the option table but the parser does not handle it");
    }
}

}  // namespace

// Works in two passes: the loop reads and stores each argument, then the checks look at the
// finished Options. Nothing is returned when something is refused, so a caller does not see a
// half-filled result.
Options parseOptions(const std::vector<std::string>& args, std::string_view program) {
    Options o;
    Given given;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::optional<std::string> inlineValue;
        // The split is at the first equals sign, so "--data=a=b" gives the name "--data" and the
        // value "a=b". Only arguments starting with two dashes are split.
        if (const size_t eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
            inlineValue = name.substr(eq + 1);
            name = name.substr(0, eq);
        }
        // An unknown name gets one of two messages: a leading dash suggests a mistyped option,
        // while anything else is a stray word.
        const OptionRow* row = findOption(name);
        if (!row) {
            if (name.rfind("-", 0) == 0) throw std::invalid_argument("unknown option " + shown(name));
            throw std::invalid_argument("unexpected argument " + shown(name) + " (the programs take options only)");
        }
        if (!takesOption(*row, program))
            throw std::invalid_argument(std::string(row->name) + ": only rumblefort takes this option");
        // The value of an option that takes one: "--keys FILE" or "--keys=FILE".
        std::string value;
        const bool optional = row->argument.rfind("[", 0) == 0;  // "--host [CODE]"
        if (row->argument.empty()) {
            // A switch the options file may set also takes "=yes" or "=no", so that the command
            // line can switch off what the file switches on.
            if (inlineValue && row->switchable && (*inlineValue == "yes" || *inlineValue == "no"))
                value = *inlineValue;
            else if (inlineValue && row->switchable)
                throw std::invalid_argument(shown(name) + "=" + shown(*inlineValue) + ": expected yes or no");
            else if (inlineValue)
                throw std::invalid_argument(shown(name) + " takes no value");
        } else if (optional && !inlineValue) {
            // An optional value is taken from the next argument only if that does not start with a
            // dash. "--host --server URL" therefore leaves the code out and reads --server as an
            // option of its own.
            if (i + 1 < args.size() && args[i + 1].rfind("-", 0) != 0) value = args[++i];
        } else if (inlineValue) {
            if (inlineValue->empty()) throw std::invalid_argument(shown(name) + ": the value is empty");
            value = *inlineValue;
        } else {
            if (i + 1 >= args.size()) throw std::invalid_argument(shown(name) + ": a value must follow");
            // Moving i on here keeps the loop from reading the value again as an option. A
            // required value is taken whatever its first character is.
            value = args[++i];
        }
        applyOption(row->name, value, o, given);
    }
    // Help and version skip the rules between options, but only after the whole list was read:
    // "--help --scale 99" still fails on the scale.
    if (o.help || o.version) return o;
    // --resume is let through without --computer, so a level may be given for a game that goes on.
    if (given.level && !o.computerSide1 && !o.computerSide2 && !o.resume)
        throw std::invalid_argument("--level needs --computer");
    // Runs before the network rules, so a clash among the game's own options is reported first.
    checkGameOptions(o);
    if (o.host && o.join) throw std::invalid_argument("--host and --join: a program plays one seat");
    if (o.server && !o.host && !o.join) throw std::invalid_argument("--server needs --host or --join");
    if ((o.host || o.join) && (o.computerSide1 || o.computerSide2))
        throw std::invalid_argument("--computer plays at one machine; --host and --join play a friend");
    // Both seats must play the same game from the same start, move by move.
    if ((o.host || o.join) && (o.watchFile || o.resume || o.takebacks || o.positionFile))
        throw std::invalid_argument(
            "--host and --join play the host's games move by move: not with --position, --resume, "
            "--takebacks or --watch");
    // Only the joining side is refused: --host with --opening 1 passes.
    if (o.join && o.opening)
        throw std::invalid_argument("--opening with --join: the host chooses where the games begin");
    // The headless options would be silently ignored in the window; say so instead.
    if (!o.headless) {
        if (given.keys) throw std::invalid_argument("--keys needs --headless");
        if (given.snapshots) throw std::invalid_argument("--snapshots needs --headless");
        // A replay in the window may also be given a clock, so only a window run without a replay
        // is refused.
        if (o.clockGiven && !o.replayFile) throw std::invalid_argument("--clock needs --headless or --replay");
    } else if (o.replayFile) {
        throw std::invalid_argument("--replay plays in the window; a headless run types its script with --keys");
    } else if (given.renderer) {
        throw std::invalid_argument("--renderer needs a window, not --headless");
    }
    // A recording never writes over the script being played.
    for (const auto& played : {o.replayFile, o.keysFile})
        if (o.recordFile && played && *o.recordFile == *played)
            throw std::invalid_argument("--record " + svc::quotedInput(*o.recordFile, svc::kLongestPathEcho) +
                                        ": the same file as the script it would replace");
    return o;
}

// Only the exact name "pixsmith" selects the editor's text; another name gets the game's. The wait
// and script limits are taken from the constants and the option lines from the table, so these
// follow a change there, while the rest is fixed text to be kept in step by hand.
std::string helpText(const std::string& program, const std::string& dataFolder) {
    const std::string what = program == "pixsmith"
                                 ? "The piece editor: edits one of the game's piece pictures in the data folder."
                                 : "The two-player chess game.";
    const std::string computerScript =
        program == "pixsmith" ? ""
                              : "With --computer the script types only the person's keys: during the computer's turn\n"
                                "a key waits in the keyboard for the person's next poll, except \"Q\", which ends\n"
                                "the program.\n";
    return "Usage: " + program + " [options]\n" + what +
           "\n"
           "\n"
           "Options (" +
           std::string(kValueRule) + "):\n" + helpOptionLines(program) +
           "Files named with --keys, --snapshots, --record and --replay are relative to the folder the\n"
           "program was started in.\n"
           "\n"
           "Options file: $XDG_CONFIG_HOME/rumblefort/options (by default ~/.config/rumblefort/options),\n"
           "read at every start, one option a line without the dashes: scale, fullscreen, renderer,\n"
           "integer-scale, aspect, crt, aids, draws, keep-all-games, quick (\"scale 4\", \"crt yes\"); #\n"
           "starts a comment line. The command line wins. A quick start also takes \"keys UP DOWN LEFT\n"
           "RIGHT ENTER\" (key names as in a key script, or single characters: \"keys up down left right\n"
           "enter\") and \"colours N N\" (side 1, side 2); its key screen offers to write the keys line.\n"
           "Without --quick keys and colours start afresh at every start.\n"
           "\n"
           "Data folder: the folder given with --data; else the working folder when it holds any of\n"
           "the data files (redking.fac ... blupawn.msk, the .end files, logo.fac, records.sav); else\n"
           "$XDG_DATA_HOME/rumblefort (by default ~/.local/share/rumblefort). A folder other than the\n"
           "working one is created when missing and gets every default data file it lacks; nothing\n"
           "there is replaced.\n" +
           (dataFolder.empty() ? std::string() : "This run would use: " + dataFolder + "\n") +
           "\n"
           "Key script: tokens separated by white space; # starts a comment to the end of the line.\n"
           "  up down left right enter esc space tab backspace home end pgup pgdn ins del f1 ... f10\n"
           "  shift-tab ctrl-a ... ctrl-z\n"
           "  \"TEXT\"      each character of TEXT as one key (\"Q\", \"abc\", \"a b\")\n"
           "  wait S      what follows comes S seconds of emulated time after the previous key was read\n"
           "              (S at most " +
           std::to_string(static_cast<long>(svc::kLongestWait)) +
           ", a day)\n"
           "  snap NAME   at the next keyboard poll write NAME.png and NAME.txt into the snapshot folder\n"
           "  tap X Y     a tap on the screen's pixel (X, Y): on a board square at a piece or target\n"
           "              choice the cursor walks there and enter is pressed; other taps are dropped\n"
           "When the script has run out, the next keyboard poll ends the program. A key script holds at\n"
           "most " +
           std::to_string(svc::kLargestKeyScript) +
           " bytes (1 MiB); a UTF-8 byte-order mark at its start is skipped.\n" + computerScript +
           "\n"
           "Exit status: 0 ended normally or the window was closed; 1 a fatal failure, for example no\n"
           "display, a missing data file, a data folder that cannot be created or written, a broker\n"
           "that does not answer; 2 a bad value given (the command line, the options file, a key\n"
           "script, a file they name, a malformed room code or broker address), whenever it is found;\n"
           "3 the key script ran out.\n";
}

}  // namespace app
