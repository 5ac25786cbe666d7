/*
 * Asks for the five keys of a turn and writes each straight into the game's bindings. The set is
 * checked only once it is complete, and a bad set starts the whole round again, so configureKeys
 * returns only with five different keys, none of them "Q".
 */
#include "menus/key_config.h"

#include <array>
#include <cmath>

namespace rf {

namespace {

// Polls until any key, extended keys included.
std::string waitForKey(Game& g) {
    for (;;) {
        std::string key = g.svc.pollKey();
        if (!key.empty()) return key;
    }
}

// Compares the strings behind the pointers, each pair once.
bool anyTwoEqual(const std::array<const std::string*, 5>& keys) {
    for (size_t i = 0; i < keys.size(); ++i)
        for (size_t j = i + 1; j < keys.size(); ++j)
            if (*keys[i] == *keys[j]) return true;
    return false;
}

}  // namespace

void configureKeys(Game& g) {
    KeyBindings& b = g.state.keyBindings;
    struct Prompt {
        std::string* binding;
        const char* text;
        int row;
    };
    const std::array<Prompt, 5> prompts = {{
        {&b.upKey, "INPUT KEY USED FOR UP ", 4},
        {&b.downKey, "INPUT KEY USED FOR DOWN ", 6},
        {&b.leftKey, "INPUT KEY USED FOR LEFT ", 8},
        {&b.rightKey, "INPUT KEY USED FOR RIGHT ", 10},
        {&b.enterKey, "INPUT KEY USED FOR ENTER ", 12},
    }};
    // Points at the live bindings, so each new round is checked without building the list again.
    const std::array<const std::string*, 5> all = {&b.upKey, &b.downKey, &b.leftKey, &b.rightKey, &b.enterKey};

    for (;;) {
        g.svc.clearScreen();
        // A random colour from 25 up: a unit value of 0.5 gives floor(82.5) + 25 = 107.
        g.svc.setTextColor(std::floor(g.svc.randomUnit() * 165.0) + 25);
        for (const Prompt& p : prompts) {
            g.svc.locateText(p.row, 7);
            g.svc.printText(p.text, svc::PrintEnd::LineEnd);
            *p.binding = waitForKey(g);
        }
        // The messages land on row 13, where the last prompt's line end left the cursor.
        if (anyTwoEqual(all)) {
            g.svc.printText("DUPLICATE VALUES RETRY", svc::PrintEnd::LineEnd);
            // Holds the message until a key comes, since the next round clears the screen at once.
            waitForKey(g);
            continue;
        }
        bool reserved = false;
        for (const std::string* k : all) reserved = reserved || *k == "Q";  // "Q" quits a turn
        if (reserved) {
            g.svc.printText("Can't use Q", svc::PrintEnd::LineEnd);
            waitForKey(g);
            continue;
        }
        g.svc.clearScreen();
        return;
    }
}

}  // namespace rf
