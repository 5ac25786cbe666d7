#pragma once
// The draw rules that sit beside the period game, which knows no draw: a game is drawn when one
// position stands for the third time with the same side to move, or after 50 moves of each side
// without a capture or a pawn move; a person playing the computer may also offer one. They apply
// where Game::draws is set (a computer at the board, a watched file, an online game whose seats
// agreed, or --draws yes); two people at one keyboard without options play the period game.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/game_state.h"

namespace rf {

enum class DrawReason { Repetition, FiftyMoves, Agreed };

inline constexpr int kRepetitionsToDraw = 3;
inline constexpr int kQuietPliesToDraw = 100;  // 50 moves of each side
// The key that offers the computer a draw at "Chose piece": capital D, as "Q" quits; a binding wins.
inline constexpr const char* kDrawOfferKey = "D";

// A position as the draw rules compare them: each square's kind, positive for side 1 and negative
// for side 2 (row 1 first), and the side to move.
struct DrawPosition {
    std::array<int8_t, 64> board{};
    int sideToMove = 1;
    bool operator==(const DrawPosition&) const = default;
};

// The board of the game in progress as the draw rules see it: a piece belongs to side 1 when it
// wears side 1's colour.
DrawPosition drawPositionOf(const GameState& s);

class DrawRules {
public:
    // Accepts or refuses a person's offer (the computer's judgement); empty: no offers.
    std::function<bool(Game&)> judgeOffer;

    // The next game to begin goes on from a file (--resume) that went through `earlier`, oldest
    // first, before the position it begins at: they count for both rules.
    void continueFrom(std::vector<DrawPosition> earlier) { resumedFrom_ = std::move(earlier); }
    // A game begins at `start`.
    void begin(const DrawPosition& start);
    // The games end in a draw agreed once `moves` moves have been played, unless a rule draws
    // them first: a watched file that ended so.
    void agreeAfter(int moves) { agreedAfter_ = moves; }
    // A move was played and `now` stands: `irreversible` when it captured or moved a pawn.
    // Returns the rule that draws the game, if one does.
    std::optional<DrawReason> movePlayed(const DrawPosition& now, bool irreversible);
    // The turn loop's view: `kind` moved from the square the turn chose; a refused move (the board
    // as it was) is no move. The piece count tells a capture.
    std::optional<DrawReason> turnPlayed(const GameState& s, int kind);
    // Moves were taken back to `now`: the positions after it are forgotten.
    void takenBack(const DrawPosition& now);

    int quietPlies() const { return history_.empty() ? 0 : history_.back().quietPlies; }
    // How often the present position has stood with the same side to move, this time included.
    int repetitions() const;

private:
    struct Entry {
        DrawPosition position;
        int quietPlies;  // plies since the last capture or pawn move
    };
    std::vector<Entry> history_;
    std::vector<DrawPosition> resumedFrom_;
    int agreedAfter_ = 0;  // 0: no agreement foreseen
    int movesPlayed_ = 0;  // since the game began
};

// The line a drawn game shows in the message rows.
std::string drawText(DrawReason reason);

}  // namespace rf
