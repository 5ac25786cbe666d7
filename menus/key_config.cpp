/*
 * Asks for five keys, one prompt at a time, and repeats the whole round until no two are equal and
 * none is "Q". A quick start puts its kept keys to the same two rules first and asks only when
 * there are none or they are refused. Typed keys go straight into g.state.keyBindings, so a
 * refused round's keys stay there until the next round overwrites them. With g.quick set, an
 * accepted round can end in the offer to keep the keys.
 */
#include "menus/key_config.h"

#include <array>
#include <cmath>

#include "core/key_wait.h"
#include "core/quick_start.h"

namespace rf {

namespace {

// Polls until any key, extended keys included.
std::string waitForKey(Game& g) {
    for (;;) {
        std::string key = g.svc.pollKey();
        if (!key.empty()) return key;
    }
}

// Each pair is compared once, by exact text; two empty bindings also count as equal.
bool anyTwoEqual(const std::array<const std::string*, 5>& keys) {
    for (size_t i = 0; i < keys.size(); ++i)
        for (size_t j = i + 1; j < keys.size(); ++j)
            if (*keys[i] == *keys[j]) return true;
    return false;
}

// The pointers lead into `b` itself, so they show later changes to it and must not outlive it.
std::array<const std::string*, 5> allOf(const KeyBindings& b) {
    return {&b.upKey, &b.downKey, &b.leftKey, &b.rightKey, &b.enterKey};
}

constexpr int kOfferColour = 15;  // white
constexpr double kKeptLineSeconds = 1.5;
constexpr size_t kScreenColumns = 40;

void printAt(Game& g, int row, int column, std::string_view text) {
    g.svc.locateText(row, column);
    // Cuts the text at the last column: from column 8, 40 + 1 - 8 = 33 characters fit. The column
    // must not exceed 41, or the unsigned difference wraps and nothing is cut.
    g.svc.printText(std::string(text.substr(0, kScreenColumns + 1 - static_cast<size_t>(column))),
                    svc::PrintEnd::LineEnd);
}

// A quick start offers to keep the keys just given, so that the next one asks none.
void offerToKeepKeys(Game& g) {
    QuickStart& quick = *g.quick;
    if (!quick.keepKeys) return;
    g.svc.setTextColor(kOfferColour);
    printAt(g, 8, 3, "KEEP THESE KEYS FOR THE NEXT START?");
    printAt(g, 10, 5, "Y OR 1 = YES, ANY OTHER KEY = NO");  // 1: a phone's pad has no Y
    const std::string answer = waitForKey(g);
    if (answer != "y" && answer != "Y" && answer != "1") {
        g.svc.clearScreen();
        return;
    }
    // An empty result means the keys were kept; otherwise it is the reason shown to the player.
    const std::string problem = quick.keepKeys(g.state.keyBindings);
    if (problem.empty()) {
        printAt(g, 13, 8, "KEPT IN THE OPTIONS FILE");
        waitForKeyAtMost(g, kKeptLineSeconds);  // shown for a moment; a key goes on at once
    } else {
        printAt(g, 13, 1, "NOT KEPT:");
        printAt(g, 14, 1, problem);
        printAt(g, 16, 1, "press a key");
        waitForKey(g);
    }
    g.svc.clearScreen();
}

}  // namespace

// Equal keys are looked for first, so two bindings of "Q" are reported as the same key.
std::string keysRefusal(const KeyBindings& keys) {
    const auto all = allOf(keys);
    if (anyTwoEqual(all)) return "TWO KEYS ARE THE SAME";
    for (const std::string* k : all)
        if (*k == "Q") return "Q CANNOT BE USED";
    return "";
}

// Needs g.quick set. Accepted kept keys are copied without touching the screen or offering to keep
// them again.
void quickKeys(Game& g) {
    const QuickStart& quick = *g.quick;
    if (quick.keptKeys) {
        const std::string refusal = keysRefusal(*quick.keptKeys);
        if (refusal.empty()) {
            g.state.keyBindings = *quick.keptKeys;
            return;
        }
        // The joined text is a temporary that lives until the call returns, as long as `notice`
        // views it.
        configureKeys(g, "KEPT KEYS REFUSED: " + refusal);
        return;
    }
    configureKeys(g);
}

void configureKeys(Game& g, std::string_view notice) {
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
    // Taken once before the loop: the pointers see whatever each round writes into the bindings.
    const std::array<const std::string*, 5> all = allOf(b);

    for (;;) {
        g.svc.clearScreen();
        if (!notice.empty()) {
            g.svc.setTextColor(kOfferColour);
            printAt(g, 2, 1, notice);
            notice = {};
        }
        // A draw of 0.5 gives floor(82.5) + 25 = colour 107.
        g.svc.setTextColor(std::floor(g.svc.randomUnit() * 165.0) + 25);
        for (const Prompt& p : prompts) {
            g.svc.locateText(p.row, 7);
            g.svc.printText(p.text, svc::PrintEnd::LineEnd);
            *p.binding = waitForKey(g);
        }
        // The messages land on row 13, where the last prompt's line end left the cursor.
        if (anyTwoEqual(all)) {
            g.svc.printText("DUPLICATE VALUES RETRY", svc::PrintEnd::LineEnd);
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
        if (g.quick) offerToKeepKeys(g);
        return;
    }
}

}  // namespace rf
