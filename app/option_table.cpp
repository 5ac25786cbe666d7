/*
 * Holds the command-line options as a constant table, looks rows up in it and renders it in two
 * forms: wrapped plain text for a terminal and roff for a manual page. Both renderers walk the
 * rows in table order, skip those takesOption refuses for the program and start from the text
 * helpOf gives. From there one goes through spelled and wrapped to line up two columns, while the
 * other escapes each piece with roff and sets it in a macro. The table is constant and nothing
 * else is shared, so the functions may be called in any order.
 */
#include "app/option_table.h"

#include <cctype>

namespace app {
namespace {

// To add an option: add its row here (where --help and the man pages should list it), then its
// field in `Options` (app/cli.h) and its handling in `applyOption` (app/cli.cpp); the cli tests
// fail on a row the parser does not handle, and an option the README names must be one of the rows.
// The man pages and --help follow from the row alone.
constexpr OptionRow kOptions[] = {
    {"--help", "-h", "", Programs::Both,
     "show the options, the data folder this run would use and the key script format, then exit", ""},
    {"--version", "", "", Programs::Both, "show the version and exit", ""},
    {"--data", "", "DIR", Programs::Both,
     "the folder of the data files (created when missing and filled with the default data files it lacks)", ""},
    {"--computer", "", "1|2|both", Programs::GameOnly,
     "the computer plays side 1 (red), side 2 (blue) or both (a demonstration that runs by itself, game after game)",
     ""},
    {"--level", "", "N", Programs::GameOnly,
     "the computer's strength, 1 (gentle) to 5 (strongest); default 3; needs --computer (or --resume)", ""},
    {"--opening", "", "random|N|start", Programs::GameOnly,
     "where the games begin: random (an opening in which both sides keep a knight, from the run's random seed), "
     "number N (1 to 128) of a fixed list, or start (the standard start); two people begin at the start, a game "
     "with --computer or --host at random (with --host, the friend's program takes the host's choice)",
     "In an opening neither king can be taken at once and a short search rates it about even."},
    {"--position", "", "FILE", Programs::GameOnly,
     "every game begins at FILE: a position (8 rows of PNBRQK, pnbrqk and '.', row 1 first, then 1 or 2 for the "
     "side to move) or a game file (its last position)",
     "A position without exactly one king a side, or with a pawn on row 1 or row 8, is refused (status 2)."},
    {"--resume", "", "", Programs::GameOnly,
     "go on with the game of games/ left unfinished last (Q, a closed window, a crash), at \"1\" of the menu",
     "Its board, side to move, times and troops come back; without --computer it is played with the seats its file "
     "names. The unfinished game whose name comes last is taken (the names sort by time), however many files games/ "
     "holds; with none, the message names the first files passed over and why (a link, not a regular file, "
     "damaged)."},
    {"--takebacks", "", "", Programs::GameOnly,
     "Backspace at \"Chose piece\" takes the last move back (against the computer its reply and your move)", ""},
    {"--draws", "", "yes|no", Programs::GameOnly,
     "draw rules beside the period game: a position that stands a third time with the same side to move, or 50 "
     "moves of each side without a capture or a pawn move, draws the game, and against the computer D (Shift+D) at "
     "\"Chose piece\" offers a draw, accepted when its search rates the game level (within half a pawn) or worse for "
     "it; default yes where the computer plays, in --watch of a game drawn or played with them, and online (the "
     "host's choice, which the friend's program takes), no for two people at one keyboard",
     "A drawn game shows DRAW BY REPETITION, DRAW: 50 MOVES or DRAW AGREED above the board until a key is pressed, "
     "then the main menu; its game file's result is 1/2-1/2 and records.sav is left as it was, as after a game left "
     "with Q. A refused offer shows DRAW REFUSED until a key, and the turn goes on."},
    {"--keep-all-games", "", "", Programs::GameOnly,
     "keep the game file of every game of the computer against itself; without it games/ keeps only the last 100 of "
     "them (games with a person or an online seat are always kept)",
     "", true},
    {"--watch", "", "FILE", Programs::GameOnly,
     "play the game file FILE on the board, the cursor walking as the computer's does, then end", ""},
    {"--host", "", "[CODE]", Programs::GameOnly,
     "play side 1 against a friend on another machine, with the invite CODE (none: a new one of 140 random bits is "
     "drawn and printed on the first line, such as K7QM-2XWD-9PQR-ABCD-EFGH-JKMN-PQRS)",
     "The friend joins with --join CODE. Both programs reach each other through the MQTT broker of --server; the "
     "invite is the game's secret: the broker sees only a hash of it, and every message is sealed with a key drawn "
     "from it."},
    {"--join", "", "CODE", Programs::GameOnly,
     "play side 2 with the friend's invite CODE (case and dashes do not matter)",
     "With no host within 30 s the program says that nobody hosts the invite, and ends."},
    {"--server", "", "URL", Programs::GameOnly,
     "the MQTT broker of --host and --join: mqtt://HOST:PORT or mqtts://HOST:PORT (TLS; SSL_CERT_FILE may name the "
     "authority to trust), USER:PASSWORD@ before HOST for a broker that asks (default: $RUMBLEFORT_SERVER, else "
     "mqtt://127.0.0.1:1883)",
     "A comma-separated list names the nodes of a cluster: the seat connects to the first that answers and, when "
     "its connection is lost, to the next; the game goes on."},
    {"--scale", "", "N", Programs::Both,
     "the window starts at N*320 x N*240 pixels (N from 1 to 16; default 960 x 720, or the largest 4:3 size that "
     "fits the desktop)",
     ""},
    {"--fullscreen", "", "", Programs::Both, "start full screen (Alt+Enter toggles)", "", true},
    {"--integer-scale", "", "", Programs::Both,
     "whole pixels only: the largest whole factors that fit the window and come nearest 4:3 (5 x 6 in 1600 x 1200)",
     "A window too small for one whole factor is filled smoothly after all.", true},
    {"--aspect", "", "4:3|square", Programs::Both,
     "the period monitor's 4:3 (the default) or square pixels (320 x 200 at 16:10)", ""},
    {"--crt", "", "", Programs::Both, "a light scanline look", "", true},
    {"--aids", "", "", Programs::Both,
     "aids for new players: in the game the squares the chosen piece may move to marked, a bolder cursor, \"press a "
     "key\" where a screen waits for one, the keys typed during the intro dropped; in pixsmith undo (u) and redo "
     "(r) of every change, a magnified view with a grid, and the pointer's pixel saved in its own colour",
     "A piece the cursor rests on for a second while a piece is chosen shows its squares too. "
     "In pixsmith Ctrl+Z and Ctrl+Y undo and redo too.",
     true},
    {"--quick", "", "", Programs::GameOnly,
     "a quick start: no intro, the logo for a moment, the keys and colours kept in the options file (asked when "
     "there are none, and then offered to be kept there)",
     "Kept keys the key screen would refuse (two the same, or Q) are refused the same way and asked again.", true},
    {"--renderer", "", "WHICH", Programs::Both,
     "software, accelerated or auto (the default: SDL_RENDER_DRIVER when set, else software where OpenGL would draw "
     "in software); not with --headless",
     "Software is SDL's software renderer, accelerated OpenGL or another accelerated SDL renderer."},
    {"--record", "", "FILE", Programs::Both, "write every key read, with the time between keys, as a key script",
     "The file is written key by key as the program goes on. Its first line names the --clock a replay needs."},
    {"--replay", "", "FILE", Programs::Both,
     "the window plays the key script FILE at its pace (keys typed meanwhile are ignored), then the keyboard is "
     "yours again",
     ""},
    {"--headless", "", "", Programs::Both, "run without a display, on the emulated clock alone",
     "The keys come from a key script and nothing sleeps."},
    {"--keys", "", "FILE", Programs::Both, "headless: the key script to type (none: no keys)", ""},
    {"--snapshots", "", "DIR", Programs::Both,
     "headless: an existing folder for snapshots (default: the working folder)", ""},
    {"--clock", "", "HH:MM:SS[.ss]", Programs::Both,
     "headless or --replay: the time of day at start (default 12:00:00); a recording names the one it needs in its "
     "first line",
     ""},
};

constexpr size_t kHelpColumn = 22;  // where the help texts start in --help
// With texts starting at column 22, a line has room for 100 - 22 = 78 characters of text; the
// newline is not counted.
constexpr size_t kHelpWidth = 100;  // the longest --help line

// The row's help text, with what a switch also takes.
std::string helpOf(const OptionRow& row) {
    // The switch note is joined on here, before either renderer works on the text, so --help wraps
    // it with the rest and the man page puts its full stop after it, not in front of it.
    return std::string(row.help) +
           (row.switchable ? "; also =yes or =no (the command line over the options file)" : "");
}

// The plain spelling for --help: alias first, then name, then argument, as in "-h, --help" or
// "--data DIR". Without an argument nothing follows the name, not even a space. manOptionLines
// joins its own names, because there the argument is set in another font.
std::string spelled(const OptionRow& row) {
    std::string out = row.alias.empty() ? "" : std::string(row.alias) + ", ";
    out += row.name;
    if (!row.argument.empty()) out += " " + std::string(row.argument);
    return out;
}

// `text` broken into lines of at most kHelpWidth, each indented to kHelpColumn.
std::string wrapped(std::string_view text) {
    std::string out, line;
    // Emptying the line matters as much as writing it out: an empty line tells the loop that the
    // next word starts a line, so it gets no space in front and no width check.
    const auto flush = [&]() {
        out += std::string(kHelpColumn, ' ') + line + "\n";
        line.clear();
    };
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find(' ', at);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view word = text.substr(at, end - at);
        // The 1 is the space that would go before the word. With 70 characters on the line, a word
        // of 7 still fits (22 + 70 + 1 + 7 = 100) and one of 8 starts a new line. A word longer
        // than 78 characters is not cut: it stands on a line of its own and runs past the limit,
        // and the check for an empty line keeps a blank line from being written before it.
        if (!line.empty() && kHelpColumn + line.size() + 1 + word.size() > kHelpWidth) flush();
        line += (line.empty() ? "" : " ") + std::string(word);
        // Steps over the space just found. After the last word this lands one past the end of the
        // text, which the loop condition catches before substr could be given that position.
        at = end + 1;
    }
    // Writes the last, partly filled line. An empty text has none and gives an empty string,
    // without even the indent.
    if (!line.empty()) flush();
    return out;
}

// `text` for roff: a dash that starts a word is a minus (so "--data" reads and searches as typed),
// a backslash is printed as one.
std::string roff(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // A dash after another dash counts as a start too, so both dashes of a long option are
        // escaped: "--keep-all-games" becomes "\-\-keep-all-games", its inner dashes staying plain
        // because they follow letters. The character before is read from the input, not from the
        // escaped output.
        const bool wordStart = i == 0 || text[i - 1] == ' ' || text[i - 1] == '(' || text[i - 1] == '-';
        if (c == '-' && wordStart)
            out += "\\-";
        else if (c == '\\')
            out += "\\e";
        else
            out += c;
    }
    return out;
}

}  // namespace

// The span points at the table itself, which lasts as long as the program, so callers may keep it
// or pointers to its rows.
std::span<const OptionRow> optionTable() { return kOptions; }

// Compares whole names only, so a caller must cut off "=value" first: "--data=DIR" matches no row.
// The test for an empty alias keeps an empty name from matching the first row that has no alias.
const OptionRow* findOption(std::string_view name) {
    for (const OptionRow& row : kOptions)
        if (name == row.name || (!row.alias.empty() && name == row.alias)) return &row;
    return nullptr;
}

// Only the exact name "rumblefort" gets the GameOnly rows; any other program name, a misspelt one
// included, gets just the rows marked Both.
bool takesOption(const OptionRow& row, std::string_view program) {
    return row.programs == Programs::Both || program == "rumblefort";
}

// Gives the rows alone; kValueRule is not among these lines, while manOptionLines does begin with
// it.
std::string helpOptionLines(std::string_view program) {
    std::string out;
    for (const OptionRow& row : kOptions) {
        if (!takesOption(row, program)) continue;
        const std::string name = "  " + spelled(row);
        const std::string text = wrapped(helpOf(row));
        // The first line of the wrapped text begins with 22 spaces, and the name takes the place
        // of as many of them as it is long. "  --data DIR" has 12 characters, so 10 spaces stay
        // before the text. "  --computer 1|2|both" has 21 and just fits with one space; "
        // --opening random|N|start" has 26 and gets a line to itself. The cut relies on a help
        // text that is not empty, since wrapped would otherwise return nothing to cut from.
        if (name.size() + 1 <= kHelpColumn)
            out += name + text.substr(name.size());
        else
            out += name + "\n" + text;
    }
    return out;
}

// Each option becomes a .TP paragraph: the line after .TP is the tag, and the lines after that are
// its indented body. Roff fills the lines itself, so the texts are not wrapped here. A line that
// starts with a dot or an apostrophe is a request to roff, so no help or manual text may begin
// with one.
std::string manOptionLines(std::string_view program) {
    std::string rule(kValueRule);
    // toupper is defined only for EOF and values an unsigned char can hold, hence the cast from a
    // char that may be negative.
    rule[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(rule[0])));
    std::string out = roff(rule) + ".\n";
    for (const OptionRow& row : kOptions) {
        if (!takesOption(row, program)) continue;
        // The choice between the two yields a string_view, which for a row with an alias looks
        // into a temporary string. That string lives until roff has returned its copy; keeping the
        // view in a variable first would leave it dangling.
        std::string names = roff(row.alias.empty() ? row.name : std::string(row.alias) + ", " + std::string(row.name));
        out += ".TP\n";
        // .BI sets its arguments in bold and italic by turns and joins them without a space, so
        // the space before the argument is written inside the second pair of quotes. A double
        // quote in a name or argument would end the quoted part early.
        if (row.argument.empty())
            out += ".B \"" + names + "\"\n";
        else
            out += ".BI \"" + names + "\" \" " + roff(row.argument) + "\"\n";
        std::string text = roff(helpOf(row));
        // Table texts start in lower case and have no full stop, so both are supplied here: "show
        // the version and exit" becomes "Show the version and exit."
        text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
        out += text + ".\n";
        // The manual text is already whole sentences, so it goes in without a capital or full stop
        // being added, and continues the same paragraph.
        if (!row.manual.empty()) out += roff(row.manual) + "\n";
    }
    return out;
}

}  // namespace app
