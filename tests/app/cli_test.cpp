/*
 * Checks the command line from three sides: the fields parseOptions fills from an argument list,
 * the agreement of help, man pages and README with the option table, and the exit status and
 * output of runMain. The parser tests need no services and are mostly tables of arguments with the
 * expected result. The runMain tests pass a body callback that stands for the program, and several
 * use it to prove that a refused command line never gets as far as running it. Tests with key
 * scripts write them into a ScratchFolder first. The agreement test reads the source tree and the
 * build folder, so the man pages must have been built before it runs.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <set>
#include <sstream>
#include <stdexcept>

#include "app/cli.h"
#include "app/option_table.h"
#include "app/run_program.h"
#include "png_read.h"
#include "record/opening_choice.h"
#include "scratch_folder.h"
#include "services/headless/key_script.h"
#include "services/services.h"

namespace {

using rftest::ScratchFolder;

using app::Options;
using app::parseOptions;

TEST(Cli, DefaultsWithoutArguments) {
    const Options o = parseOptions({});
    EXPECT_FALSE(o.help);
    EXPECT_FALSE(o.version);
    EXPECT_FALSE(o.headless);
    EXPECT_FALSE(o.keysFile.has_value());
    EXPECT_EQ(o.snapshotDir, ".");
    // Noon, 43200 seconds after midnight. clockGiven stays false beside it, which tells this
    // default from an explicit "--clock 12:00:00".
    EXPECT_DOUBLE_EQ(o.clockSeconds, 12 * 3600.0);
    EXPECT_FALSE(o.clockGiven);
    // 0 can only mean that no scale was given, since "--scale 0" is refused in BadCommandLines.
    EXPECT_EQ(o.scale, 0);
    EXPECT_FALSE(o.fullscreen);
    EXPECT_FALSE(o.computerSide1);
    EXPECT_FALSE(o.computerSide2);
    EXPECT_EQ(o.level, 3);
}

TEST(Cli, ComputerSidesAndLevels) {
    // The rows without --level expect the default of 3. The row that puts --level=1 before
    // --computer shows that the order is free: the rule that --level needs a computer side can be
    // judged only once all arguments have been read.
    const struct {
        std::vector<std::string> args;
        bool side1, side2;
        int level;
    } cases[] = {
        {{"--computer", "2"}, false, true, 3},
        {{"--computer=1"}, true, false, 3},
        {{"--computer", "both", "--level", "5"}, true, true, 5},
        {{"--level=1", "--computer", "2"}, false, true, 1},
        {{"--headless", "--computer", "both"}, true, true, 3},
    };
    for (const auto& c : cases) {
        const Options o = parseOptions(c.args);
        EXPECT_EQ(o.computerSide1, c.side1) << c.args[0];
        EXPECT_EQ(o.computerSide2, c.side2) << c.args[0];
        EXPECT_EQ(o.level, c.level) << c.args[0];
    }
}

TEST(Cli, TheGamesOptions) {
    // The opening is kept as text, not as a number, because "random" and "start" are accepted
    // words as well.
    const Options a = parseOptions({"--computer", "2", "--opening=17", "--takebacks"});
    EXPECT_EQ(a.opening.value(), "17");
    EXPECT_TRUE(a.takebacks);
    const Options b = parseOptions({"--position", "p.txt", "--headless"});
    EXPECT_EQ(b.positionFile.value(), "p.txt");
    // --level normally needs --computer, but --resume satisfies it too, since the resumed game may
    // be one against the computer.
    EXPECT_TRUE(parseOptions({"--resume", "--level", "2"}).resume) << "the level of a resumed computer game";
    EXPECT_EQ(parseOptions({"--watch", "g.pgn", "--headless"}).watchFile.value(), "g.pgn");
    EXPECT_FALSE(parseOptions({}).draws) << "no draw option: the kind of game decides";
    EXPECT_EQ(parseOptions({"--draws", "yes"}).draws, true);
    EXPECT_EQ(parseOptions({"--computer", "both", "--draws=no"}).draws, false);
    EXPECT_TRUE(parseOptions({"--computer", "both", "--keep-all-games"}).keepAllGames);
    EXPECT_FALSE(parseOptions({"--keep-all-games=no"}).keepAllGames);
    // The calls to parseOptions name no program, so it accepts --takebacks above. That the editor
    // does not take the option shows only in runMain, which returns 2 without calling the body.
    EXPECT_EQ(app::runMain("pixsmith", {"--takebacks"}, [](svc::Services&) { ADD_FAILURE() << "ran"; }), 2);
}

// The help names the range of --opening N; the list of openings decides it.
TEST(Cli, TheOpeningRangeIsTheListsSize) {
    // Taken from the list's own size, so this test follows when openings are added.
    // BadCommandLines spells the range out as "1 to 128" and has to be changed by hand then.
    const std::string last = std::to_string(rf::kOpeningCount);
    EXPECT_NE(app::helpText("rumblefort").find("(1 to " + last + ")"), std::string::npos);
    EXPECT_EQ(parseOptions({"--opening", last}).opening.value(), last);
    // One past the last opening is the nearest number that must be refused.
    EXPECT_THROW(parseOptions({"--opening", std::to_string(rf::kOpeningCount + 1)}), std::invalid_argument);
}

TEST(Cli, HeadlessOptionsInBothSpellings) {
    // --snapshots takes its value after "=", --keys and --clock as the next argument; both
    // spellings may be mixed in one command line.
    const Options o = parseOptions({"--headless", "--keys", "k.txt", "--snapshots=out", "--clock", "23:59:58.25"});
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.keysFile.value(), "k.txt");
    EXPECT_EQ(o.snapshotDir, "out");
    EXPECT_TRUE(o.clockGiven);
    // 82800 + 3540 + 58.25 = 86398.25 seconds. The fraction of a second is kept, hence the
    // comparison with a tolerance.
    EXPECT_NEAR(o.clockSeconds, 23 * 3600 + 59 * 60 + 58.25, 1e-9);
}

// A switch alone switches on; "=yes" and "=no" say it outright.
TEST(Cli, SwitchesAloneOrWithYesOrNo) {
    // The first row pins all four switches to off. The last one mixes yes and no, so a parser that
    // took the mere presence of a switch for "on" would fail there.
    const struct {
        std::vector<std::string> args;
        bool integer, crt, aids, fullscreen;
    } cases[] = {
        {{}, false, false, false, false},
        {{"--integer-scale"}, true, false, false, false},
        {{"--integer-scale=yes"}, true, false, false, false},
        {{"--integer-scale=no"}, false, false, false, false},
        {{"--crt", "--aids", "--fullscreen"}, false, true, true, true},
        {{"--crt=no", "--aids=yes", "--fullscreen=no"}, false, false, true, false},
    };
    for (const auto& c : cases) {
        // The first row has no arguments, so args[0] must not be read for it.
        SCOPED_TRACE(c.args.empty() ? "none" : c.args[0]);
        const Options o = parseOptions(c.args);
        // --integer-scale is not stored as a flag of its own: it selects one value of fit.scaling,
        // so the test compares with that value.
        EXPECT_EQ(o.fit.scaling == svc::Scaling::Integer, c.integer);
        EXPECT_EQ(o.crt, c.crt);
        EXPECT_EQ(o.aids, c.aids);
        EXPECT_EQ(o.fullscreen, c.fullscreen);
    }
}

// --host takes a code only when one follows: the next option is never taken as one.
TEST(Cli, TheFriendGameOptions) {
    // Host and join share the one roomCode field; the two flags tell which side the code belongs
    // to. In the row with "--scale 2" neither "--scale" nor its value may end up as the code.
    const struct {
        std::vector<std::string> args;
        bool host, join;
        std::optional<std::string> code, server;
    } cases[] = {
        {{"--host"}, true, false, std::nullopt, std::nullopt},
        {{"--host", "ABCD-1234"}, true, false, "ABCD-1234", std::nullopt},
        {{"--host=ABCD-1234"}, true, false, "ABCD-1234", std::nullopt},
        {{"--host", "--server", "mqtt://127.0.0.1:1883"}, true, false, std::nullopt, "mqtt://127.0.0.1:1883"},
        {{"--host", "--scale", "2"}, true, false, std::nullopt, std::nullopt},
        {{"--join", "ABCD-1234", "--server=mqtt://127.0.0.1"}, false, true, "ABCD-1234", "mqtt://127.0.0.1"},
    };
    for (const auto& c : cases) {
        // Labelled by the last argument, which differs in every row, while several rows begin with
        // the same "--host". No row is empty, so back() has an element to return.
        SCOPED_TRACE(c.args.back());
        const Options o = parseOptions(c.args);
        EXPECT_EQ(o.host, c.host);
        EXPECT_EQ(o.join, c.join);
        EXPECT_EQ(o.roomCode, c.code);
        EXPECT_EQ(o.server, c.server);
    }
}

TEST(Cli, WindowOptions) {
    const Options o = parseOptions({"--scale", "4", "--fullscreen"});
    EXPECT_EQ(o.scale, 4);
    EXPECT_TRUE(o.fullscreen);
    // The first command line names no renderer, so this is the default. Auto leaves the choice
    // open; the two lines below ask for one outright.
    EXPECT_EQ(o.renderer, svc::RendererChoice::Auto);
    EXPECT_EQ(parseOptions({"--renderer", "software"}).renderer, svc::RendererChoice::Software);
    EXPECT_EQ(parseOptions({"--renderer=accelerated"}).renderer, svc::RendererChoice::Accelerated);
    // The parser merely sets a flag for --help and --version. Printing the text and ending with
    // status 0 is checked at runMain, in CommandLineOutcomes.
    EXPECT_TRUE(parseOptions({"--help"}).help);
    EXPECT_TRUE(parseOptions({"--version"}).version);
}

TEST(Cli, ClockForms) {
    // Seconds since midnight: "01:02:03" is 3600 + 120 + 3 = 3723, and "07:30:00.05" is 25200 +
    // 1800 + 0.05 = 27000.05. Midnight itself gives 0, a valid time, which is why clockGiven has
    // to exist beside the number.
    const struct {
        const char* text;
        double seconds;
    } cases[] = {
        {"00:00:00", 0}, {"12:00:00", 43200}, {"01:02:03", 3723}, {"23:59:59.9", 86399.9}, {"07:30:00.05", 27000.05}};
    // --headless goes along in each case because --clock is refused without it.
    for (const auto& c : cases)
        EXPECT_NEAR(parseOptions({"--headless", "--clock", c.text}).clockSeconds, c.seconds, 1e-9) << c.text;
}

// Every bad command line is one std::invalid_argument whose message names the culprit.
TEST(Cli, BadCommandLines) {
    // The second field is a part of the message, not the whole. Some rows pin values just outside
    // a range, such as --level 0 and 6. Others pin strict spelling: "03" is refused though 3 is a
    // level, and "1:00:00" because the hour needs two digits. The rest are missing values and
    // options that exclude or require one another.
    const struct {
        std::vector<std::string> args;
        const char* mentions;
    } cases[] = {
        {{"--bogus"}, "--bogus"},
        {{"-x"}, "-x"},
        {{"game.txt"}, "game.txt"},
        {{"--headless", "--keys"}, "--keys"},
        {{"--headless", "--keys="}, "--keys"},
        {{"--scale", "0"}, "--scale 0"},
        {{"--scale", "17"}, "--scale 17"},
        {{"--scale", "2x"}, "--scale 2x"},
        {{"--scale", "-1"}, "--scale -1"},
        {{"--scale"}, "--scale"},
        {{"--headless", "--clock", "24:00:00"}, "24:00:00"},
        {{"--headless", "--clock", "12:60:00"}, "12:60:00"},
        {{"--headless", "--clock", "12:00:60"}, "12:00:60"},
        {{"--headless", "--clock", "1:00:00"}, "1:00:00"},
        {{"--headless", "--clock", "12:00:00."}, "12:00:00."},
        {{"--headless", "--clock", "12:00:00,5"}, "12:00:00,5"},
        {{"--headless", "--clock", "noon"}, "noon"},
        {{"--headless=yes"}, "--headless"},
        {{"--keys", "k.txt"}, "--keys needs --headless"},
        {{"--snapshots", "out"}, "--snapshots needs --headless"},
        {{"--clock", "10:00:00"}, "--clock needs --headless"},
        {{"--renderer", "opengl"}, "--renderer opengl: expected software, accelerated or auto"},
        {{"--renderer"}, "--renderer"},
        {{"--headless", "--renderer", "software"}, "--renderer needs a window"},
        {{"--headless", "--replay", "r.txt"}, "--replay plays in the window"},
        {{"--replay", "r.txt", "--record", "r.txt"}, "--record r.txt: the same file"},
        {{"--headless", "--keys", "k.txt", "--record=k.txt"}, "--record k.txt: the same file"},
        {{"--data"}, "--data: a value must follow"},
        {{"--record="}, "--record: the value is empty"},
        {{"--computer", "3"}, "--computer 3"},
        {{"--computer", "Both"}, "--computer Both"},
        {{"--computer"}, "--computer"},
        {{"--computer", "2", "--level", "0"}, "--level 0"},
        {{"--computer", "2", "--level", "6"}, "--level 6"},
        {{"--computer", "2", "--level", "3.5"}, "--level 3.5"},
        {{"--computer", "2", "--level", "03"}, "--level 03"},
        {{"--level", "2"}, "--level needs --computer"},
        {{"--opening", "0"}, "--opening 0: expected random, start or a number from 1 to 128"},
        {{"--opening", "129"}, "--opening 129"},
        {{"--opening", "first"}, "--opening first"},
        {{"--opening", "-1"}, "--opening -1"},
        {{"--opening", "1", "--position", "p.txt"}, "--position and --opening"},
        {{"--resume", "--position", "p.txt"}, "--resume goes on"},
        {{"--resume", "--opening", "random"}, "--resume goes on"},
        {{"--watch", "g.pgn", "--computer", "2"}, "--watch plays the game file alone"},
        {{"--watch", "g.pgn", "--takebacks"}, "--watch plays the game file alone"},
        {{"--resume=yes"}, "--resume takes no value"},
        {{"--watch"}, "--watch: a value must follow"},
        {{"--draws"}, "--draws: a value must follow"},
        {{"--draws", "maybe"}, "--draws maybe: expected yes or no"},
    };
    for (const auto& c : cases) {
        // Written out instead of EXPECT_THROW because the message has to be examined. An exception
        // of another type is not caught here and so fails the test as well.
        try {
            parseOptions(c.args);
            ADD_FAILURE() << "accepted: " << c.args[0];
        } catch (const std::invalid_argument& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find(c.mentions), std::string::npos) << message;
            // runMain prints the message as a single line on stderr, so it must not bring a line
            // break of its own.
            EXPECT_EQ(message.find('\n'), std::string::npos) << message;
        }
    }
}

TEST(Cli, HelpListsEveryOptionAndTheScriptTokens) {
    const std::string help = app::helpText("rumblefort");
    // Besides options, the words cover key script tokens, the limits on a script and the two
    // places of the data folder. They are searched as plain parts of the text, so a changed limit
    // or a reworded entry in the help needs a change here.
    for (const char* word : {"--help",
                             "--version",
                             "--headless",
                             "--keys",
                             "--snapshots",
                             "--clock",
                             "--scale",
                             "--fullscreen",
                             "--renderer",
                             "--computer 1|2|both",
                             "--level N",
                             "wait S",
                             "snap NAME",
                             "\"TEXT\"",
                             "pgdn",
                             "f10",
                             "#",
                             "at most 86400",
                             "1048576 bytes",
                             "--data",
                             "--record",
                             "--replay",
                             "shift-tab",
                             "ctrl-z",
                             "$XDG_DATA_HOME/rumblefort",
                             "~/.local/share/rumblefort"})
        EXPECT_NE(help.find(word), std::string::npos) << word;
    // rfind with position 0 can match only at the very start, so this reads as "begins with" and
    // does not search the whole text.
    EXPECT_EQ(help.rfind("Usage: rumblefort", 0), 0u);
    // The folder given as second argument is shown in a line of its own, ended by a line break, so
    // nothing may follow the path there.
    EXPECT_NE(app::helpText("pixsmith", "/d/f").find("This run would use: /d/f\n"), std::string::npos);
    // The editor has no computer opponent: its help does not offer one, and it refuses the option.
    EXPECT_EQ(app::helpText("pixsmith").find("--computer"), std::string::npos);
    // The capture must start before the run and ends with GetCapturedStderr below, which returns
    // what was written in between.
    testing::internal::CaptureStderr();
    EXPECT_EQ(app::runMain("pixsmith", {"--computer", "2"}, [](svc::Services&) { ADD_FAILURE() << "ran"; }), 2);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("only rumblefort"), std::string::npos);
}

// The options a text names: the first "--name" of each line that `isEntry` picks.
std::set<std::string> optionsNamed(const std::string& text, const std::function<bool(const std::string&)>& isEntry,
                                   const std::string& dashes = "--") {
    std::set<std::string> names;
    std::istringstream lines(text);
    // Keeps the line before the current one, since some entries can be recognised only by what
    // precedes them. The step "previous = line" belongs to the loop header, so it also happens
    // after a continue. For the first line previous is empty.
    for (std::string line, previous; std::getline(lines, line); previous = line) {
        // isEntry sees both lines joined by one line break, so a caller can test the start of
        // either: "\n  -" looks at the current line, a match at position 0 at the one before.
        if (!isEntry(previous + "\n" + line)) continue;
        const size_t at = line.find(dashes);
        if (at == std::string::npos) continue;
        // Walks over small letters and hyphens to the end of the name. For "  --level N" at is 2,
        // end runs from 4 to 9, and the five characters between are "level". The cast is needed
        // because islower is undefined for negative char values.
        size_t end = at + dashes.size();
        while (end < line.size() && (std::islower(static_cast<unsigned char>(line[end])) || line[end] == '-')) ++end;
        // The name is stored with plain dashes whatever the text used, so the sets from a man
        // page, where they are written "\-\-", compare equal with those from the help and the
        // table.
        names.insert("--" + line.substr(at + dashes.size(), end - at - dashes.size()));
    }
    return names;
}

// The part of `text` from the line starting with `from` to the next line starting with `to`.
std::string section(const std::string& text, const std::string& from, const std::string& to) {
    // The line break in front ties the match to the start of a line. The returned part begins with
    // that line break, and a heading on the very first line of the text would not be found.
    const size_t start = text.find("\n" + from);
    // A missing section gives an empty text and so an empty set of options, which then fails the
    // comparison with the table.
    if (start == std::string::npos) return "";
    // Starts one character further on so that a section does not end at its own heading: ".SH
    // OPTIONS" also begins with the ".SH" that closes it. Without a later match the section runs
    // to the end of the text.
    const size_t end = text.find("\n" + to, start + 1);
    return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// The options the help of `program` lists: its lines "  --name ..." (or "  -h, --help").
std::set<std::string> helpOptions(const std::string& program) {
    // An option line is one that starts with two spaces and a hyphen. Of "  -h, --help" the long
    // name is taken, because optionsNamed looks for the double dash.
    return optionsNamed(section(app::helpText(program), "Options", "Files named"),
                        [](const std::string& two) { return two.find("\n  -") != std::string::npos; });
}

// Every option of the table reaches its handling in the parser: none is listed but unknown to it.
TEST(Cli, TheParserHandlesEveryOptionOfTheTable) {
    for (const app::OptionRow& row : app::optionTable()) {
        for (const std::string_view spelling : {row.name, row.alias}) {
            // An option without an alias has an empty one; there is nothing to pass to the parser
            // then.
            if (spelling.empty()) continue;
            std::vector<std::string> args = {std::string(spelling)};
            // The value "x" is a placeholder. It need not be valid for the option, since a refusal
            // as a bad value already proves that the parser recognised the name.
            if (!row.argument.empty()) args.push_back("x");
            // The order of the handlers matters: std::invalid_argument derives from
            // std::logic_error, so with the general one first every ordinary refusal would count
            // as a failure. What reaches the second handler is a logic_error of another kind,
            // taken as an option the parser does not handle.
            try {
                parseOptions(args);
            } catch (const std::invalid_argument&) {
                // a bad value or a missing companion option: the parser knew the option
            } catch (const std::logic_error& e) {
                ADD_FAILURE() << e.what();
            }
        }
    }
}

// The help, the man pages the build writes and the README describe one command line: the options of
// the table, each program those it takes, and the same order of choosing the data folder.
TEST(Cli, HelpManPagesAndReadmeAgree) {
    const std::filesystem::path root = std::filesystem::path(RF_TEST_SOURCE_DIR).parent_path();
    const std::string readme = rftest::readFile(root / "README.md");
    std::set<std::string> inTable;
    for (const app::OptionRow& row : app::optionTable()) inTable.insert(std::string(row.name));
    // The README shows the player a few options, in its command lines and as `--name`; each is one
    // the programs know. The man pages list them all.
    std::set<std::string> inReadme;
    // A command line is a whole line made of the program's name and its arguments; everywhere else
    // a name counts only directly after a backquote. The backquote is part of that match, so the
    // name is taken from group 1.
    const std::regex commandLine("^ *(rumblefort|pixsmith)( .*)?$"), quoted("`(--[a-z][a-z-]*)"),
        option("--[a-z][a-z-]*");
    std::istringstream lines(readme);
    for (std::string line; std::getline(lines, line);) {
        const bool command = std::regex_match(line, commandLine);
        // The iterator keeps a pointer to its regex, so both patterns are named variables that
        // outlive the loop and not temporaries.
        for (auto it = std::sregex_iterator(line.begin(), line.end(), command ? option : quoted);
             it != std::sregex_iterator(); ++it)
            inReadme.insert(command ? it->str() : (*it)[1].str());
    }
    // Guards the loop below, which would pass without checking anything if the patterns had found
    // no option at all.
    EXPECT_TRUE(inReadme.count("--computer")) << "the README's play against the computer";
    for (const std::string& option : inReadme) EXPECT_TRUE(inTable.count(option)) << option;

    // A text that explains how the data folder is chosen, with --data in the spelling of that
    // text: the man page escapes its hyphens.
    struct Order {
        std::string text, option;
    };
    std::vector<Order> orders = {{section(readme, "## Where the data lives", "A folder of"), "--data"}};
    // The README has one text for both programs, while help and man page exist for each, so the
    // list of orders grows by two per program to five.
    for (const std::string program : {"rumblefort", "pixsmith"}) {
        SCOPED_TRACE(program);
        std::set<std::string> itTakes;
        for (const app::OptionRow& row : app::optionTable())
            if (app::takesOption(row, program)) itTakes.insert(std::string(row.name));
        const std::string man = rftest::readFile(std::filesystem::path(RF_BUILD_DIR) / "packaging" / (program + ".6"));
        // In the man page an entry is the line right after ".TP", so the test looks at the start
        // of the joined pair, which is the previous line.
        const std::set<std::string> inMan = optionsNamed(
            section(man, ".SH OPTIONS", ".SH"), [](const std::string& two) { return two.rfind(".TP\n", 0) == 0; },
            "\\-\\-");
        // Whole sets are compared, so an option too many fails just like a missing one, and a
        // failure prints both sides.
        EXPECT_EQ(helpOptions(program), itTakes);
        EXPECT_EQ(inMan, itTakes);
        orders.push_back({section(app::helpText(program), "Data folder:", "This run"), "--data"});
        orders.push_back({section(man, ".SH FILES", ".TP"), "\\-\\-data"});
    }
    EXPECT_EQ(helpOptions("pixsmith").count("--computer"), 0u);
    // --data wins over the working folder.
    for (const Order& order : orders) {
        EXPECT_NE(order.text.find(order.option), std::string::npos) << order.text;
        EXPECT_LT(order.text.find(order.option), order.text.find("working folder")) << order.text;
    }
}

TEST(RunMain, CommandLineOutcomes) {
    // One flag for all the runs below; it is checked once at the end, as none of them may reach
    // the body.
    bool ran = false;
    const app::ProgramBody body = [&](svc::Services&) { ran = true; };
    testing::internal::CaptureStderr();
    EXPECT_EQ(app::runMain("rumblefort", {"--bogus"}, body), 2);
    const std::string err = testing::internal::GetCapturedStderr();
    // The line starts with the name of the program. The count below shows that it is exactly one
    // line, with no usage text after it.
    EXPECT_EQ(err.rfind("rumblefort: unknown option --bogus", 0), 0u) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;

    testing::internal::CaptureStdout();
    EXPECT_EQ(app::runMain("pixsmith", {"--help"}, body), 0);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Usage: pixsmith"), std::string::npos);
    testing::internal::CaptureStdout();
    EXPECT_EQ(app::runMain("pixsmith", {"--version"}, body), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout().rfind("pixsmith ", 0), 0u);
    // main's own arguments: the program's name first, then the options.
    char name[] = "/usr/games/pixsmith", version[] = "--version";
    // Laid out as the system hands it to main: writable strings and a null pointer at the end,
    // which the count of 2 leaves out. The output still begins with "pixsmith " and not with the
    // path in argv[0].
    char* argv[] = {name, version, nullptr};
    testing::internal::CaptureStdout();
    EXPECT_EQ(app::runMain("pixsmith", 2, argv, body), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout().rfind("pixsmith ", 0), 0u);
    EXPECT_FALSE(ran);
}

TEST(RunMain, HeadlessRunFromAKeyScriptFile) {
    ScratchFolder dir;
    { std::ofstream(dir.file("keys.txt")) << "# two keys\n\"x\" wait 2\nsnap last\n"; }
    std::string keys;
    float clock = 0;
    // Declared after dir and therefore destroyed before it, so the working folder is restored
    // while the scratch folder still exists.
    const rftest::ScopedChdir restored(dir.str());  // the run moves into its data folder
    const int status = app::runMain("rumblefort",
                                    {"--headless", "--keys", dir.file("keys.txt"), "--snapshots", dir.str(), "--clock",
                                     "08:00:00", "--data", dir.str()},
                                    [&](svc::Services& s) {
                                        // Read before the first pollKey, so the script's "wait 2"
                                        // cannot have moved the clock yet. The start time 08:00:00
                                        // is 28800 seconds, and the tolerance of 0.01 would notice
                                        // even a small part of that wait.
                                        clock = s.secondsSinceMidnight();
                                        // The loop has no exit of its own. The run ends from
                                        // within a service call once the script is used up, and
                                        // runMain turns that into status 3.
                                        for (;;) {
                                            const std::string k = s.pollKey();
                                            // pollKey may return an empty string when there is no
                                            // key, which must not be printed. The text gathered so
                                            // far is on the screen before the script reaches "snap
                                            // last".
                                            if (!k.empty()) s.printText(keys += k);
                                        }
                                    });
    EXPECT_EQ(status, 3);
    EXPECT_EQ(keys, "x");
    EXPECT_NEAR(clock, 8 * 3600, 0.01);
    // The snapshot is named after the word in the script. The blank after the "x" shows that
    // nothing else was printed behind it.
    EXPECT_EQ(slurp(dir.file("last.txt")).substr(0, 2), "x ");
}

TEST(RunMain, HeadlessSetUpFailuresAreCommandLineErrors) {
    ScratchFolder dir;
    const std::string tooLarge = "larger than 1048576 bytes, the most a key script may hold\n";
    { std::ofstream(dir.file("huge.txt")) << std::string(svc::kLargestKeyScript + 1, ' '); }
    // A named pipe nobody writes (or reads) would hold the open for ever; so would a link to one.
    ASSERT_EQ(::mkfifo(dir.file("pipe").c_str(), 0644), 0);
    // The link shows that the kind of file is judged at the target: the expected message calls it
    // a named pipe too.
    std::filesystem::create_symlink(dir.file("pipe"), dir.file("pipe-link"));
    const app::ProgramBody body = [](svc::Services&) { ADD_FAILURE() << "ran"; };
    // The messages are complete and hold paths of the scratch folder, which are known only at run
    // time. The rows go through --keys, --replay, --snapshots and --record, because each of them
    // has to be checked before the body starts.
    const struct {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"--headless", "--keys", dir.file("none.txt")}, "rumblefort: " + dir.file("none.txt") + ": missing\n"},
        {{"--headless", "--snapshots", dir.file("nofolder")},
         "rumblefort: --snapshots " + dir.file("nofolder") + ": not a folder\n"},
        {{"--headless", "--keys", dir.str()}, "rumblefort: " + dir.str() + ": a folder, not a key script\n"},
        {{"--headless", "--keys", "/dev/zero"}, "rumblefort: /dev/zero: a device, not a key script\n"},
        {{"--headless", "--keys", dir.file("pipe")},
         "rumblefort: " + dir.file("pipe") + ": a named pipe, not a key script\n"},
        {{"--headless", "--keys", dir.file("pipe-link")},
         "rumblefort: " + dir.file("pipe-link") + ": a named pipe, not a key script\n"},
        {{"--replay", dir.file("pipe")}, "rumblefort: " + dir.file("pipe") + ": a named pipe, not a key script\n"},
        {{"--headless", "--record", dir.file("pipe")},
         "rumblefort: --record " + dir.file("pipe") +
             ": a named pipe: a recording is written only to a regular file\n"},
        {{"--headless", "--record", "/dev/null"},
         "rumblefort: --record /dev/null: a device: a recording is written only to a regular file\n"},
        {{"--headless", "--keys", dir.file("huge.txt")}, "rumblefort: " + dir.file("huge.txt") + ": " + tooLarge},
        {{"--replay", dir.file("none.txt")}, "rumblefort: " + dir.file("none.txt") + ": missing\n"},
        {{"--headless", "--record", dir.file("no/such/rec.txt")},
         "rumblefort: --record " + dir.file("no/such/rec.txt") + ": cannot be written: No such file or directory\n"},
    };
    for (const auto& c : cases) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(app::runMain("rumblefort", c.args, body), 2);
        // Compared as a whole, so an extra line or a missing line break at the end fails.
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.message);
    }
    { std::ofstream(dir.file("bad.txt")) << "up\n\n  \"ok\" pgdown\n"; }
    testing::internal::CaptureStderr();
    EXPECT_EQ(app::runMain("rumblefort", {"--headless", "--keys", dir.file("bad.txt")}, body), 2);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "rumblefort: " + dir.file("bad.txt") + " line 3: unknown key 'pgdown'\n");
}

// The largest script that may be given runs; it is read whole however it arrives.
TEST(RunMain, AKeyScriptOfTheLargestSizeRuns) {
    ScratchFolder dir;
    std::string script = "\"ab\"\n";
    // Pads with blanks to the exact limit: 5 bytes for the quoted text with its line break, 3 for
    // "up" with its own, and the limit less 8 between them. The second key thus sits in the last
    // bytes, and a script cut short by a partial read would lose it.
    script += std::string(svc::kLargestKeyScript - script.size() - 3, ' ') + "up\n";
    { std::ofstream(dir.file("keys.txt")) << script; }
    std::string keys;
    const int status = app::runMain(
        "rumblefort", {"--headless", "--keys", dir.file("keys.txt"), "--snapshots", dir.str()}, [&](svc::Services& s) {
            // Empty results add nothing, so no test for them is needed. As above, the end of the
            // script ends the loop from inside the call.
            for (;;) keys += s.pollKey();
        });
    EXPECT_EQ(status, 3);
    // A quoted text arrives as its characters and a named key as its constant, in the order of the
    // script.
    EXPECT_EQ(keys, "ab" + svc::keys::kUp);
}

}  // namespace
