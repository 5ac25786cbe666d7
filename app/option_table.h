#pragma once
// The one list of the programs' command-line options. The parser takes their names and whether
// they take a value from it, `--help` lists it, and the build writes the OPTIONS section of both
// man pages from it (app/tools/man_options.cpp), so an option cannot be known to one and missing
// from another.
#include <span>
#include <string>
#include <string_view>

namespace app {

// Which programs take an option.
enum class Programs { Both, GameOnly };

struct OptionRow {
    std::string_view name;      // "--data"
    std::string_view alias;     // a short spelling ("-h"), or empty
    std::string_view argument;  // what follows it ("DIR"; "[CODE]": it may), empty for an option without a value
    Programs programs;
    std::string_view help;    // in lower case, no final full stop: --help and the man page
    std::string_view manual;  // what only the man page adds after `help` (whole sentences), or empty
    bool switchable = false;  // an option without a value that also takes "=yes" or "=no"
};

// Every option, in the order --help and the man pages list them.
std::span<const OptionRow> optionTable();
// The row of `name` (a long name or an alias), or nullptr.
const OptionRow* findOption(std::string_view name);
bool takesOption(const OptionRow& row, std::string_view program);

// How a value is given, the first line of the list in --help and the man pages.
inline constexpr std::string_view kValueRule = "a value follows as the next argument or after '='";

// The option lines of `program`'s --help: "  --data DIR          the folder ..." wrapped at 100 columns.
std::string helpOptionLines(std::string_view program);
// The OPTIONS section of `program`'s man page, in roff, without its ".SH OPTIONS" heading.
std::string manOptionLines(std::string_view program);

}  // namespace app
