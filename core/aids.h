#pragma once
// The aids for new players (--aids): while a target is chosen, marks on the chosen piece's square
// and on every square the rules accept for it (also for any piece the cursor rests on for a second
// while a piece is chosen); a bolder cursor; a "press a key" line on the screens that wait for any
// key, in a text row those screens leave blank; and the keys typed before the logo dropped.
// Everything they draw goes over the period screen and is taken away exactly before the period
// game draws there again. Without them (Game::aids null) nothing of the period screens changes.
#include <functional>
#include <string>
#include <vector>

#include "core/game_state.h"
#include "core/key_wait.h"

namespace rf {

inline constexpr const char* kPressAKey = "press a key";
// Backspace at the piece choice in a run without take backs.
inline constexpr const char* kTakebacksOff = "to take back: start with --takebacks";
inline constexpr int kTargetMarkColour = 15;   // white
inline constexpr int kCaptureMarkColour = 12;  // light red: the target holds a piece of the other side
inline constexpr int kOriginMarkColour = 14;   // yellow: the piece whose squares are marked
inline constexpr int kHintColour = 7;          // light grey
inline constexpr double kRestSeconds = 1.0;    // the cursor resting on a piece shows its squares

class Aids {
public:
    // A keyboard poll of the game waiting for `wait`, `poll` reading the key: the marks and the
    // line that go with what it waits for, drawn before it and taken away when a key ends them.
    std::string aroundPoll(Game& g, KeyWait wait, const std::function<std::string()>& poll);
    // With every toggleCursor: a ring around the marker, with Xor like the marker itself.
    void toggleBoldCursor(Game& g);
    // The keys typed so far (during the intro) go unread.
    void dropTypedKeys(Game& g);
    // A line of `text` in a blank text row until the next key of the piece choice.
    void tell(Game& g, const std::string& text);
    // Whether Backspace without take backs says how to have them (not in a game against a friend
    // online, which never takes them).
    bool offersTakebacks = true;

    // The marks on the squares the piece on (row, col) may move to, and a frame on its own square.
    void markReach(Game& g, int row, int col);
    void clearMarks(Game& g);  // puts back exactly what the marks covered
    bool marking() const { return !covered_.empty(); }
    bool hintShown() const { return hint_.shown; }

private:
    struct Covered {
        int x, y;
        svc::SpriteImage pixels;
    };
    std::vector<Covered> covered_;  // what the marks drew over, in drawing order
    struct Hint {
        bool tried = false;  // looked for a blank row during this wait
        bool shown = false;
        int x = 0, y = 0;
        svc::SpriteImage drawn;  // the line's pixels: kHintColour on 0
    } hint_;
    int restRow_ = 0, restCol_ = 0;
    double restSince_ = 0;
    int ringColour_ = -1;
    svc::SpriteImage ring_;

    void mark(Game& g, int x1, int y1, int x2, int y2, int colour);
    void pieceChoice(Game& g);
    void showHint(Game& g, const std::string& text = kPressAKey);
    void removeHint(Game& g);
};

}  // namespace rf
