#include "game/online_seat.h"

#include <algorithm>
#include <utility>

#include "core/side_to_move.h"
#include "game/computer_player.h"
#include "rules/accepted_moves.h"

namespace rf {

std::string onlineSeatLabel(int side, const std::string& roomCode) {
    return (side == 1 ? "online host " : "online guest ") + roomCode;
}

namespace {

// Where the seat says why it waits: below the menu's choices, or on the board's first message row
// in place of "Player N turn" (as long as it, so the turn's line comes back whole).
constexpr int kMenuNoticeRow = 20, kMenuNoticeColumn = 9;
constexpr int kTurnRow = 1, kTurnColumn = 14;

std::string turnLine(const GameState& s) {
    return s.currentColor == s.player1Color ? "Player 1 turn" : "Player 2 turn";
}

// The promotion a move needs: a pawn's committed move onto the far row opens the menu.
bool opensPromotion(const GameState& s, const LinkedMove& m, Verdict v) {
    return v == Verdict::Committed && s.pieceGrid[m.from.row][m.from.col] == Pawn && (m.to.row == 8 || m.to.row == 1);
}

}  // namespace

OnlineSeat::OnlineSeat(SeatLink& link, bool headless) : link_(link), headless_(headless) {}

std::string OnlineSeat::friendName() const { return link_.side() == 1 ? "Player 2" : "Player 1"; }

std::string OnlineSeat::poll(Game& g, KeyWait wait) {
    if (const std::optional<std::string> failure = link_.failure()) g.svc.fail(*failure);
    switch (wait) {
        case KeyWait::MainMenu: return menuKey(g);
        case KeyWait::PieceChoice:
        case KeyWait::TargetChoice:
            if (walking_ || catchingUp() || sideToMove(g.state) != link_.side()) return walkKey(g, wait);
            answerScreens_ = false;
            return localTurnKey(g, wait);
        case KeyWait::Promotion:
            if (walkPromotion_ != 0) return promotionKey(g);
            {
                std::string key = g.svc.pollKey();
                if (sending_ && key.size() == 1 && key[0] >= '1' && key[0] <= '4') {
                    sending_->promotion = key[0] - '0' + 1;  // "1" knight .. "4" queen
                    link_.sendMove(game_, ++plies_, *std::exchange(sending_, std::nullopt));
                }
                return key;
            }
        case KeyWait::AnyKey:
            if (answerScreens_) {
                endOnQuit(g);
                return g.state.keyBindings.enterKey;
            }
            return g.svc.pollKey();
    }
    return g.svc.pollKey();
}

// "1" starts a game once both seats have chosen it; the other choices stay the local player's.
std::string OnlineSeat::menuKey(Game& g) {
    walking_.reset();
    sending_.reset();
    walkPromotion_ = 0;
    answerScreens_ = false;
    if (!readySent_) {
        std::string key = g.svc.pollKey();
        if (key != "1") return key;
        game_ = link_.gameToJoin(game_);
        // A game rejoined: the plies played before are walked at once when it begins.
        catchUpTo_ = link_.knownPlies(game_);
        link_.sendReady(game_);
        readySent_ = true;
    }
    for (;;) {
        if (link_.friendReady(game_)) break;
        const std::string key = waitForFriend(g, true);
        if (key == "5") return key;
        if (!headless_) return "";
    }
    endWait(g);
    readySent_ = false;
    plies_ = 0;
    return "1";
}

std::string OnlineSeat::walkKey(Game& g, KeyWait wait) {
    endOnQuit(g);  // the one look at the keyboard of this poll
    GameState& s = g.state;
    if (!walking_) {
        if (wait != KeyWait::PieceChoice) return "";
        for (;;) {
            const std::optional<LinkedMove> m = link_.move(game_, plies_ + 1);
            if (m) {
                const Verdict v = verdictOf(s, m->from.row, m->from.col, m->to.row, m->to.col);
                const bool promotes = opensPromotion(s, *m, v);
                const bool promotionFits =
                    promotes ? m->promotion >= Knight && m->promotion <= Queen : m->promotion == 0;
                if (v != Verdict::Refused && promotionFits) {
                    walking_ = m;
                    break;
                }
                if (refusedPly_ != plies_ + 1) {
                    refusedPly_ = plies_ + 1;
                    g.svc.printError("online: ignored ply " + std::to_string(plies_ + 1) + " of " + friendName() +
                                     ": the rules refuse that move");
                }
            } else if (catchingUp()) {
                catchUpTo_ = plies_;  // nothing more to catch up with
                if (sideToMove(s) == link_.side()) return "";
            }
            (void)waitForFriend(g, false);
            if (!headless_) return "";
        }
        endWait(g);
        lastKeyAt_ = headless_ ? 0 : g.svc.secondsSinceStart();
    }
    const Square goal = wait == KeyWait::PieceChoice ? walking_->from : walking_->to;
    const Square at = cursorSquare(s);
    if (!headless_ && !catchingUp()) {
        const double now = g.svc.secondsSinceStart();
        if (now < lastKeyAt_ + (at == goal ? kPauseBeforeEnter : kStepSeconds)) return "";
        lastKeyAt_ = now;
    }
    const KeyBindings& keys = s.keyBindings;
    if (!(at == goal)) return stepKey(keys, nextStep(at, goal));
    if (wait == KeyWait::TargetChoice) {
        const LinkedMove m = *std::exchange(walking_, std::nullopt);
        const Verdict v = verdictOf(s, m.from.row, m.from.col, m.to.row, m.to.col);
        answerScreens_ = catchingUp();
        if (opensPromotion(s, m, v))
            walkPromotion_ = m.promotion;
        else
            ++plies_;
    }
    return keys.enterKey;
}

std::string OnlineSeat::localTurnKey(Game& g, KeyWait wait) {
    std::string key = personPoll(g, wait);
    const GameState& s = g.state;
    if (wait != KeyWait::TargetChoice || key != s.keyBindings.enterKey) return key;
    const LinkedMove m{{svc::roundToInt(s.fromRow), svc::roundToInt(s.fromCol)}, cursorSquare(s)};
    const Verdict v = verdictOf(s, m.from.row, m.from.col, m.to.row, m.to.col);
    if (v == Verdict::Refused) return key;  // the move routine refuses it: the same side plays again
    if (opensPromotion(s, m, v))
        sending_ = m;  // sent with the choice the player makes at the menu
    else
        link_.sendMove(game_, ++plies_, m);
    return key;
}

std::string OnlineSeat::promotionKey(Game& g) {
    endOnQuit(g);
    if (!headless_ && !catchingUp()) {
        const double now = g.svc.secondsSinceStart();
        if (now < lastKeyAt_ + kPauseBeforeEnter) return "";
    }
    const int kind = std::exchange(walkPromotion_, 0);
    ++plies_;
    answerScreens_ = plies_ <= catchUpTo_;
    return std::string(1, static_cast<char>('0' + kind - 1));  // "1" knight .. "4" queen
}

// "Q" ends the program during the other seat's turn as it does during the local player's.
void OnlineSeat::endOnQuit(Game& g) {
    if (g.svc.peekKey() != "Q") return;
    g.svc.pollKey();
    g.svc.endProgram();
}

std::string OnlineSeat::waitForFriend(Game& g, bool atMenu) {
    const FriendState state = link_.friendState();
    if (state == FriendState::Left) friendLeft(g, atMenu);
    // At the menu the friend may still be at their intro: the room's code is shown all the same.
    const std::string text = atMenu                       ? "Room " + link_.roomCode() + ": waiting"
                             : state == FriendState::Here ? ""
                                                          : friendName() + " away";
    if (headless_) {
        // Wall time only: the emulated clock stands still, so the screens do not depend on the network.
        if (waited_ >= kHeadlessWaitSeconds)
            g.svc.fail("online: no word from " + friendName() + " in " +
                       std::to_string(static_cast<int>(kHeadlessWaitSeconds)) + " s");
        if (waited_ >= kHeadlessNoticeSeconds) showNotice(g, text, atMenu);
        waited_ += link_.waitForNews(1.0);
        return "";
    }
    showNotice(g, text, atMenu);
    std::string key = g.svc.pollKey();  // the window sleeps here while nothing happens
    if (key == "Q") g.svc.endProgram();
    return key;
}

void OnlineSeat::endWait(Game& g) {
    waited_ = 0;
    showNotice(g, "", noticeAtMenu_);
}

void OnlineSeat::showNotice(Game& g, const std::string& text, bool atMenu) {
    // Nothing shown and nothing to show: the screen stays exactly as the game left it.
    if (text == notice_ && (atMenu == noticeAtMenu_ || text.empty())) return;
    if (!notice_.empty() && noticeAtMenu_) {  // blank the menu's line
        g.svc.locateText(kMenuNoticeRow, kMenuNoticeColumn);
        g.svc.printText(std::string(notice_.size(), ' '));
    }
    notice_ = text;
    noticeAtMenu_ = atMenu;
    if (atMenu) {
        if (text.empty()) return;
        g.svc.locateText(kMenuNoticeRow, kMenuNoticeColumn);
        g.svc.setTextColor(15);
        g.svc.printText(text);
        return;
    }
    // The turn's own line and colour, or the notice in its place.
    g.svc.locateText(kTurnRow, kTurnColumn);
    g.svc.setTextColor(g.state.currentColor);
    g.svc.printText(text.empty() ? turnLine(g.state) : text);
}

void OnlineSeat::friendLeft(Game& g, bool atMenu) {
    showNotice(g, friendName() + " left", atMenu);
    waitForAnyKey(g);
    g.svc.endProgram();
}

}  // namespace rf
