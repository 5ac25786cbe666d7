#include "game/computer_player.h"

#include <memory>
#include <utility>

#include "core/side_to_move.h"
#include "engine/search.h"

namespace rf {

ComputerPlayer::ComputerPlayer(ComputerSeats seats, MoveChooser chooser)
    : seats_(seats), chooser_(std::move(chooser)), engine_(std::make_shared<EngineSeat>()) {
    engine_->memory.buildFourPieceEndings(true);  // once in a run, while the window goes on
    if (chooser_) return;
    chooser_ = [seat = engine_](const GameState& s, std::span<const engine::Position> earlier, int level,
                                const std::function<void()>& poll) {
        return engineMove(seat->memory, s, earlier, level, seat->drawRules, poll);
    };
}

std::string ComputerPlayer::poll(Game& g, KeyWait wait) {
    switch (wait) {
        case KeyWait::PieceChoice:
        case KeyWait::TargetChoice:
            if (wait == KeyWait::PieceChoice) notePosition(g.state);
            promotionKind_ = 0;
            if (plays(sideToMove(g.state))) return turnKey(g, wait);
            move_.reset();
            return personKey(g, wait);
        case KeyWait::Promotion:
            if (promotionKind_ != 0) return promotionKey(g);
            return personKey(g, wait);
        case KeyWait::AnyKey:
        case KeyWait::MainMenu:
            if (wait == KeyWait::MainMenu) {
                // Whatever game came before, the next one starts here.
                move_.reset();
                stuck_ = false;
                promotionKind_ = 0;
                promotionShownAt_.reset();
                history_.clear();
            }
            return personKey(g, wait);
    }
    return personKey(g, wait);
}

// "Q" ends the program during the computer's turn as it does during a person's piece choice.
void ComputerPlayer::endOnQuit(Game& g) {
    if (g.svc.peekKey() != "Q") return;
    g.svc.pollKey();  // take it, as a person's poll would
    g.svc.endProgram();
}

std::function<void()> ComputerPlayer::thinkingPoll(Game& g) {
    return [&g, this] {
        // The window goes on presenting and reading its events while the clock advances.
        g.svc.spendSeconds(kThinkSecondsPerPoll);
        endOnQuit(g);
    };
}

void ComputerPlayer::think(Game& g) {
    engine_->drawRules = g.draws != nullptr;  // the search steers by the rules the game is played by
    move_ = chooser_(g.state, std::span(history_).first(history_.empty() ? 0 : history_.size() - 1), seats_.level,
                     thinkingPoll(g));
    stuck_ = !move_;
    lastKeyAt_ = g.svc.secondsSinceStart();
}

// Each turn's position once (a refused move leaves it as it was); the last one is the present.
void ComputerPlayer::notePosition(const GameState& s) {
    const std::optional<engine::Position> p = enginePosition(s);
    if (p && (history_.empty() || !(history_.back() == *p))) history_.push_back(*p);
}

bool ComputerPlayer::acceptsDraw(Game& g) {
    const std::optional<engine::Position> p = enginePosition(g.state);
    if (!p) return false;
    const std::span<const engine::Position> earlier =
        std::span(history_).first(!history_.empty() && history_.back() == *p ? history_.size() - 1 : history_.size());
    const engine::SearchResult r =
        engine::chooseMoveInGame(engine_->memory, earlier, *p, seats_.level, g.draws != nullptr, thinkingPoll(g));
    const int forComputer = plays(p->sideToMove) ? r.score : -r.score;
    lastKeyAt_ = g.svc.secondsSinceStart();
    return forComputer <= kDrawAcceptMargin;
}

void ComputerPlayer::positionsTakenBack(const GameState& s) {
    const std::optional<engine::Position> p = enginePosition(s);
    while (!history_.empty() && !(p && history_.back() == *p)) history_.pop_back();
    if (!history_.empty()) history_.pop_back();  // noted again at the next piece choice
    move_.reset();
    stuck_ = false;
}

std::string ComputerPlayer::turnKey(Game& g, KeyWait wait) {
    personWait_.reset();
    endOnQuit(g);  // the one look at the keyboard of this poll
    if (!move_ && !stuck_) think(g);
    if (!move_) return "";
    const Square goal = wait == KeyWait::PieceChoice ? move_->from : move_->to;
    const Square at = cursorSquare(g.state);
    const bool atGoal = at == goal;
    const double now = g.svc.secondsSinceStart();
    if (now < lastKeyAt_ + (atGoal ? kPauseBeforeEnter : kStepSeconds)) return "";
    lastKeyAt_ = now;
    const KeyBindings& keys = g.state.keyBindings;
    if (!atGoal) return stepKey(keys, nextStep(at, goal));
    if (wait == KeyWait::TargetChoice) {
        // A pawn that reaches the far row opens the promotion menu: that answer is the computer's too.
        const bool pawn = g.state.pieceGrid[move_->from.row][move_->from.col] == Pawn;
        if (pawn && (goal.row == 1 || goal.row == 8)) promotionKind_ = move_->promotion ? move_->promotion : Queen;
        move_.reset();
    }
    return keys.enterKey;
}

std::string ComputerPlayer::promotionKey(Game& g) {
    endOnQuit(g);
    const double now = g.svc.secondsSinceStart();
    if (!promotionShownAt_) promotionShownAt_ = now;
    if (now < *promotionShownAt_ + kPauseBeforeEnter) return "";
    promotionShownAt_.reset();
    const int kind = std::exchange(promotionKind_, 0);
    return std::string(1, static_cast<char>('0' + kind - 1));  // "1" knight .. "4" queen
}

std::string ComputerPlayer::personKey(Game& g, KeyWait wait) {
    std::string key = personPoll(g, wait);
    if (!playsBoth()) return key;
    // Nobody else is at the keyboard: after a while the computer presses the person's key itself
    // (at the main menu "1", a new game), unless someone presses a key first.
    const double now = g.svc.secondsSinceStart();
    if (svc::keys::isKeyPress(key)) {
        personWait_.reset();
        return key;
    }
    if (personWait_ != wait) {
        personWait_ = wait;
        personWaitSince_ = now;
    }
    if (now < personWaitSince_ + kPersonKeySeconds) return key;
    personWait_.reset();
    return wait == KeyWait::MainMenu ? std::string("1") : g.state.keyBindings.enterKey;
}

}  // namespace rf
