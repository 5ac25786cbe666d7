#pragma once
// A seat of an online game at the keyboard. The local player types the keys of this seat's side;
// the other side's moves come from the SeatLink and are walked on the board as the computer walks
// its own (cursor square by square, enter, the promotion's choice), once the rules accept them.
// The screens that wait for a key after a move wait for the local player on each side.
#include <optional>
#include <string>

#include "core/key_wait.h"
#include "game/seat_link.h"

namespace rf {

// How long a headless seat waits for the other seat, in wall time, before it gives up.
inline constexpr double kHeadlessWaitSeconds = 600;
// A headless seat says on screen that the other is away only after this much wall time, so that
// the screens of a game without pauses are those of the same moves typed at one keyboard.
inline constexpr double kHeadlessNoticeSeconds = 5;

// How a game record names the seats of an online game: "online host 3f9a1c2e" (side 1), "online
// guest 3f9a1c2e" (side 2), whichever seat keeps the record: the room's name, nothing of the invite.
std::string onlineSeatLabel(int side, const std::string& roomCode);

class OnlineSeat : public PollAnswerer {
public:
    // `headless`: waits for the other seat block in wall time and charge no emulated time, and the
    // other's keys come one a poll; in a window they wait with the clock and walk at the computer's pace.
    OnlineSeat(SeatLink& link, bool headless);

    std::string poll(Game& g, KeyWait wait) override;

private:
    SeatLink& link_;
    bool headless_;
    int game_ = 0;  // the game in progress, 0 before the first
    bool readySent_ = false;
    int plies_ = 0;                      // moves committed in this game
    int catchUpTo_ = 0;                  // plies known when a rejoined game began: walked at once, screens answered
    bool answerScreens_ = false;         // the last move was caught up: its screens need no person
    std::optional<LinkedMove> walking_;  // the move on its way across the board
    int walkPromotion_ = 0;              // the kind to answer at the promotion menu, 0: not ours
    std::optional<LinkedMove> sending_;  // the local pawn's move, sent with its promotion's choice
    double lastKeyAt_ = 0;
    std::string notice_;  // the text shown on the message row now

    std::string menuKey(Game& g);
    std::string walkKey(Game& g, KeyWait wait);
    std::string localTurnKey(Game& g, KeyWait wait);
    std::string promotionKey(Game& g);
    bool catchingUp() const { return plies_ < catchUpTo_; }
    // One turn of a wait for the other seat: blocks for a while (headless) or polls the keyboard
    // once (window; "Q" ends the program, the key comes back). Shows why it waits when the other
    // is away, and ends the game when the other has left.
    std::string waitForFriend(Game& g, bool atMenu);
    void endWait(Game& g);
    void showNotice(Game& g, const std::string& text, bool atMenu);
    void endOnQuit(Game& g);
    [[noreturn]] void friendLeft(Game& g, bool atMenu);
    std::string friendName() const;
    double waited_ = 0;  // wall seconds of the headless wait in progress
    bool noticeAtMenu_ = false;
    int refusedPly_ = 0;  // the last ply the rules refused (said once on standard error)
};

}  // namespace rf
