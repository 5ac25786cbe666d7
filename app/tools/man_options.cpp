// rf_man_options PROGRAM TEMPLATE OUTPUT: writes the man page OUTPUT from TEMPLATE with its line
// `.\" OPTIONS` replaced by PROGRAM's options from the option table, so the man pages list what
// the parser and --help know.
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "app/option_table.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: rf_man_options PROGRAM TEMPLATE OUTPUT\n";
        return 2;
    }
    const std::string program = argv[1], from = argv[2], to = argv[3];
    std::ifstream in(from);
    if (!in) {
        std::cerr << "rf_man_options: " << from << ": cannot be read\n";
        return 1;
    }
    std::ostringstream page;
    int markers = 0;
    for (std::string line; std::getline(in, line);) {
        if (line == ".\\\" OPTIONS") {
            page << app::manOptionLines(program);
            ++markers;
        } else {
            page << line << "\n";
        }
    }
    if (markers != 1) {
        std::cerr << "rf_man_options: " << from << ": expected one line .\\\" OPTIONS, found " << markers << "\n";
        return 1;
    }
    std::ofstream out(to, std::ios::binary | std::ios::trunc);
    out << page.str();
    out.flush();
    if (!out) {
        std::cerr << "rf_man_options: " << to << ": cannot be written\n";
        return 1;
    }
    return 0;
}
