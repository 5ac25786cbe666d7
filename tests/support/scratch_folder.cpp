/*
 * Gives a test a folder of its own and the means to fill and read it. ScratchFolder makes the
 * folder, can make it the working folder, and removes it at the end; ScopedChdir changes only the
 * working folder and restores it. The file helpers throw when a file cannot be read or written,
 * except readNumbers(), which then returns an empty list.
 */
#include "scratch_folder.h"

#include <stdlib.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace rftest {

namespace fs = std::filesystem;

ScratchFolder::ScratchFolder(Mode mode) {
    std::string pattern = (fs::temp_directory_path() / "rf-test-XXXXXX").string();
    // mkdtemp replaces the X's inside `pattern` itself, so the string holds the real folder name
    // afterwards.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("no scratch folder could be made in " + pattern);
    path_ = pattern;
    if (mode == Enter) {
        // Stays empty unless the folder is entered, which is how the destructor knows whether to
        // go back.
        previous_ = fs::current_path();
        fs::current_path(path_);
    }
}

ScratchFolder::~ScratchFolder() {
    std::error_code ec;
    if (!previous_.empty()) fs::current_path(previous_, ec);
    // A test may have taken the rights away to make saving fail; they come back for the removal.
    fs::permissions(path_, fs::perms::owner_all, ec);
    // The iterator enters a folder only on the next increment, so each one gets its rights back
    // just before its content is listed.
    for (auto entry = fs::recursive_directory_iterator(path_, ec); !ec && entry != fs::recursive_directory_iterator();
         entry.increment(ec))
        if (entry->is_directory(ec)) fs::permissions(entry->path(), fs::perms::owner_all, ec);
    fs::remove_all(path_, ec);
}

// The old folder is saved before the change, as the initialiser list runs ahead of the body.
ScopedChdir::ScopedChdir(const fs::path& dir) : previous_(fs::current_path()) { fs::current_path(dir); }

ScopedChdir::~ScopedChdir() {
    std::error_code ec;
    fs::current_path(previous_, ec);
}

void copyDefaultDataFiles(const fs::path& to) {
    for (const auto& entry : fs::directory_iterator(RF_DATA_DIR))
        if (entry.is_regular_file()) fs::copy_file(entry.path(), to / entry.path().filename());
}

std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in) throw std::runtime_error(p.string() + ": cannot be read");
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeFile(const fs::path& p, const std::string& content) {
    std::ofstream out(p, std::ios::binary);
    out << content;
    if (!out) throw std::runtime_error(p.string() + ": cannot be written");
}

void writeLines(const fs::path& p, const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& l : lines) text += l + "\r\n";
    writeFile(p, text);
}

void writeNumbers(const fs::path& p, const std::vector<int>& values) {
    std::vector<std::string> lines;
    for (int v : values) lines.push_back(std::to_string(v));
    writeLines(p, lines);
}

std::vector<int> readNumbers(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::vector<int> values;
    // Reading stops at the first text that is not a number; the "\r\n" of writeLines() is skipped
    // as white space.
    for (int v; in >> v;) values.push_back(v);
    return values;
}

}  // namespace rftest
