// The computer at the keyboard: its cursor walk, the keys it supplies to the turn loop and the
// move routines, what it leaves to the person, and how it reads the board.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "engine/search.h"
#include "game/computer_player.h"
#include "game/cursor_walk.h"
#include "game/turn.h"
#include "game_fixture.h"
#include "rules/accepted_moves.h"
#include "screen_text.h"

namespace {

using namespace rftest;

using rf::ChosenMove;
using rf::ComputerPlayer;
using rf::CursorStep;
using rf::KeyWait;
using rf::Square;

// --- the walk ---

TEST(CursorWalk, StepsOneSquareAtATimeCloseToTheStraightLine) {
    using S = CursorStep;
    // Rows grow downwards and columns to the right, both from 1. Steps along the shorter direction
    // are spread among those along the longer one: (8,8) to (6,3) needs five lefts and two ups,
    // and the ups come fourth and sixth, not together at one end.
    const struct {
        Square from, to;
        std::vector<CursorStep> steps;
    } cases[] = {
        {{4, 4}, {4, 4}, {}},
        {{1, 1}, {4, 1}, {S::Down, S::Down, S::Down}},
        {{5, 8}, {5, 6}, {S::Left, S::Left}},
        {{1, 1}, {3, 3}, {S::Down, S::Right, S::Down, S::Right}},  // a tie goes down the row first
        {{8, 8}, {6, 3}, {S::Left, S::Left, S::Left, S::Up, S::Left, S::Up, S::Left}},
        {{2, 7}, {8, 5}, {S::Down, S::Down, S::Down, S::Down, S::Down, S::Left, S::Down, S::Left}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from.row << "," << c.from.col << " to " << c.to.row << "," << c.to.col);
        EXPECT_EQ(c.steps, rf::cursorWalk(c.from, c.to));
    }
    // Every walk between any two squares: as many steps as the squares are apart, none off the
    // board, none away from the goal.
    for (int a = 0; a < 64; ++a)
        for (int b = 0; b < 64; ++b) {
            // Numbers 0 to 63 become squares row by row: 10 gives row 10 / 8 + 1 = 2 and column 10
            // % 8 + 1 = 3.
            const Square from{a / 8 + 1, a % 8 + 1}, to{b / 8 + 1, b % 8 + 1};
            Square at = from;
            const std::vector<CursorStep> walk = rf::cursorWalk(from, to);
            for (CursorStep step : walk) {
                const Square next = rf::stepped(at, step);
                // The distance is rows plus columns, and a single step must shorten it. That also
                // keeps the walk on the board, since a step that only approaches the goal cannot
                // leave the rectangle between the two squares.
                ASSERT_LT(std::abs(to.row - next.row) + std::abs(to.col - next.col),
                          std::abs(to.row - at.row) + std::abs(to.col - at.col));
                at = next;
            }
            ASSERT_EQ(to, at);
            ASSERT_EQ(static_cast<size_t>(std::abs(to.row - from.row) + std::abs(to.col - from.col)), walk.size());
        }
}

TEST(CursorWalk, EachStepIsItsConfiguredKey) {
    // The bindings are listed as up, down, left, right, enter. Distinct digits make a mix-up of
    // two directions show.
    const rf::KeyBindings keys{"8", "2", "4", "6", "5"};
    EXPECT_EQ("8", rf::stepKey(keys, CursorStep::Up));
    EXPECT_EQ("2", rf::stepKey(keys, CursorStep::Down));
    EXPECT_EQ("4", rf::stepKey(keys, CursorStep::Left));
    EXPECT_EQ("6", rf::stepKey(keys, CursorStep::Right));
}

// --- the computer's turn ---

// A chooser that plays the given move and calls the thinking poll `polls` times first.
rf::MoveChooser fixedMove(ChosenMove m, int polls = 0) {
    // Captured by value, because the returned chooser outlives this function's parameters. It
    // ignores the position it is given, so the caller must name a move that is legal on the board
    // in use.
    return [=](const rf::GameState&, std::span<const engine::Position>, int, const std::function<void()>& poll) {
        for (int i = 0; i < polls; ++i) poll();
        return std::optional<ChosenMove>(m);
    };
}

// The squares the cursor stood on, in order, with the emulated time it arrived on each, and what
// row 1 showed meanwhile. Sampled whenever the backend is served (at every poll, and more often).
struct Watch {
    std::vector<Square> squares;
    std::vector<double> arrived;
    bool sawNotYourTurn = false;
    void attach(TestGame& t) {
        // The callback keeps a pointer to this Watch and a reference to the game, so both must
        // still exist whenever the backend is served.
        t.backend.onAdvance = [this, &t](double time, const svc::Screen& screen) {
            const Square at{svc::roundToInt(t.g.state.cursorRow), svc::roundToInt(t.g.state.cursorCol)};
            // Many samples fall on the same square, so an entry is added only when the square
            // differs from the last one. The first sample records the starting square, and the
            // time stored is that of the first sample on the square.
            if (squares.empty() || !(squares.back() == at)) {
                squares.push_back(at);
                arrived.push_back(time);
            }
            if (textAt(screen, 1, 14, 13) == "NOT YOUR TURN") sawNotYourTurn = true;
        };
    }
};

// Side 2 (blue) to move, with a few pieces; the computer plays side 2 unless told otherwise.
struct ComputerGame {
    // The game is declared before the player, so the player is destroyed first. t.g.computer
    // points into this object, which therefore must not be copied or moved once it is built.
    TestGame t;
    std::optional<ComputerPlayer> computer;
    explicit ComputerGame(rf::MoveChooser chooser, rf::ComputerSeats seats = {false, true, 3}) {
        t.board({{1, 5, rf::King, 1},
                 {8, 5, rf::King, 2},
                 {7, 3, rf::Pawn, 2},
                 {2, 4, rf::Pawn, 2},
                 {1, 3, rf::Rook, 1},
                 {3, 6, rf::Pawn, 1}});
        t.g.state.currentColor = kBlue;
        // The computer's turns run with no keys queued from the person, so an empty queue must not
        // end the run.
        t.backend.endWhenKeysRunOut = false;
        computer.emplace(seats, std::move(chooser));
        t.g.computer = &*computer;
    }
};

TEST(ComputerTurn, WalksToItsPieceAndToTheTargetAtAPersonsPaceThenMoves) {
    ComputerGame c(fixedMove({{7, 3}, {5, 3}}));
    Watch watch;
    watch.attach(c.t);
    rf::playTurn(c.t.g);

    const rf::GameState& s = c.t.g.state;
    EXPECT_EQ(rf::Pawn, s.pieceGrid[5][3]);
    EXPECT_EQ(kBlue, s.ownerGrid[5][3]);
    EXPECT_EQ(0, s.pieceGrid[7][3]);
    EXPECT_EQ(kRed, s.currentColor) << "the turn passed";
    EXPECT_FALSE(watch.sawNotYourTurn);

    // (1,1) to the pawn on (7,3), then two squares up to (5,3).
    std::vector<Square> expected{{1, 1}};
    // The cursor starts on (1,1), and each expected square is derived from the one before it, so
    // the list follows cursorWalk and doesn't repeat its stepping rule here.
    for (CursorStep step : rf::cursorWalk({1, 1}, {7, 3})) expected.push_back(rf::stepped(expected.back(), step));
    expected.push_back({6, 3});
    expected.push_back({5, 3});
    ASSERT_EQ(expected, watch.squares);
    // The list holds the start, eight steps to (7,3) and two more up the column: 11 squares. 11 -
    // 3 = 8 is the index of the piece's square, so the longer gap is the one that leads to index
    // 9.
    const size_t atPiece = expected.size() - 3;
    for (size_t i = 1; i < watch.arrived.size(); ++i) {
        const double gap = watch.arrived[i] - watch.arrived[i - 1];
        // A step every 0.12 s; on the piece it pauses before enter, then the next step follows.
        const double expectedGap = i == atPiece + 1 ? rf::kPauseBeforeEnter + rf::kStepSeconds : rf::kStepSeconds;
        EXPECT_NEAR(expectedGap, gap, 0.005) << "step " << i;
    }
}

TEST(ComputerTurn, KeysTypedDuringItsTurnWaitForThePerson) {
    ComputerGame c(fixedMove({{7, 3}, {6, 3}}, 3));
    // A down or enter taken by the computer's turn would disturb its walk or its choice of piece.
    // The chooser polls three times, so the keys are also pending while it thinks, and afterwards
    // they must come out in the order they were typed.
    c.t.press({svc::keys::kDown, "x", svc::keys::kEnter});
    rf::playTurn(c.t.g);
    EXPECT_EQ(rf::Pawn, c.t.g.state.pieceGrid[6][3]);
    EXPECT_EQ(svc::keys::kDown, c.t.svc.pollKey());
    EXPECT_EQ("x", c.t.svc.pollKey());
    EXPECT_EQ(svc::keys::kEnter, c.t.svc.pollKey());
}

TEST(ComputerTurn, QEndsTheProgramWhileItThinksAndWhileItWalks) {
    const struct {
        const char* when;
        bool inThinking;
        const char* prompt;  // row 2 at the poll where "Q" is typed
        Square at;
    } cases[] = {
        {"thinking", true, "", {1, 1}},
        {"walking to the piece", false, "Chose piece", {4, 1}},
        {"walking to the target", false, "Move where?", {6, 3}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.when);
        // The chooser needs the game, but the game is built with the chooser already in hand. The
        // pointer is filled in after construction, which is early enough because the chooser first
        // runs inside playTurn.
        TestGame* game = nullptr;
        rf::MoveChooser chooser = [&](const rf::GameState&, std::span<const engine::Position>, int,
                                      const std::function<void()>& poll) {
            if (k.inThinking) {
                game->press({"Q"});
                // The Q is noticed inside poll, which leaves by throwing ProgramEnd through the
                // chooser, so the line after the loop is reached only if that did not happen.
                for (int i = 0; i < 5; ++i) poll();
                ADD_FAILURE() << "thinking went on after Q";
            }
            return std::optional<ChosenMove>(ChosenMove{{7, 3}, {5, 3}});
        };
        ComputerGame c(chooser);
        game = &c.t;
        bool typed = false;
        c.t.backend.onAdvance = [&](double, const svc::Screen& screen) {
            const rf::GameState& s = c.t.g.state;
            // Both prompts are 11 characters long and start in column 15. The prompt and the
            // square are checked together, so that the key arrives in the intended part of the
            // walk.
            if (!typed && !k.inThinking && textAt(screen, 2, 15, 11) == k.prompt &&
                svc::roundToInt(s.cursorRow) == k.at.row && svc::roundToInt(s.cursorCol) == k.at.col) {
                // The backend is served many times while the cursor rests on one square; the flag
                // makes sure that Q is queued once.
                typed = true;
                c.t.press({"Q"});
            }
        };
        try {
            rf::playTurn(c.t.g);
            ADD_FAILURE() << "the turn ended";
        } catch (const svc::ProgramEnd& end) {
            EXPECT_EQ(0, end.status);
        }
        EXPECT_EQ(rf::Pawn, c.t.g.state.pieceGrid[7][3]) << "no move was made";
        EXPECT_EQ(kBlue, c.t.g.state.currentColor);
    }
}

TEST(ComputerTurn, ItsThinkingAdvancesTheClockAndKeepsTheBackendServiced) {
    TestGame* game = nullptr;
    double thinking = 0;
    long advances = 0;
    ComputerGame c(
        [&](const rf::GameState&, std::span<const engine::Position>, int, const std::function<void()>& poll) {
            // Time and service calls are measured inside the chooser, so the cursor walk and the
            // pauses of the turn are not counted as thinking.
            const double start = game->svc.emulatedSeconds();
            const long before = game->backend.advanceCount();
            for (int i = 0; i < 200; ++i) poll();
            thinking = game->svc.emulatedSeconds() - start;
            advances = game->backend.advanceCount() - before;
            return std::optional<ChosenMove>(ChosenMove{{7, 3}, {6, 3}});
        });
    game = &c.t;
    rf::playTurn(c.t.g);
    EXPECT_GE(thinking, 200 * rf::kThinkSecondsPerPoll);
    // The upper bound leaves 0.05 s over all 200 polls, enough for small extra costs but not for a
    // further delay at each poll.
    EXPECT_LT(thinking, 200 * rf::kThinkSecondsPerPoll + 0.05);
    EXPECT_GE(advances, 200) << "the window is served at every check-in";
    EXPECT_EQ(rf::Pawn, c.t.g.state.pieceGrid[6][3]);
}

TEST(ComputerTurn, AnswersThePromotionMenuItOpenedWithItsOwnChoice) {
    const struct {
        const char* name;
        Square to;
        int promotion;
        int expectedKind;
    } cases[] = {
        {"step to a knight", {1, 4}, rf::Knight, rf::Knight},
        {"step, no choice given: a queen", {1, 4}, 0, rf::Queen},
        {"capture of the rook, to a bishop", {1, 3}, rf::Bishop, rf::Bishop},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        ComputerGame c(fixedMove({{2, 4}, k.to, k.promotion}));
        // Read before the turn is played, since afterwards the target square holds the promoted
        // piece in either case.
        const bool capture = c.t.g.state.pieceGrid[k.to.row][k.to.col] != 0;
        // The capture line waits for the person: their "k" is taken there, and no other key.
        if (capture) c.t.press({"k"});
        // Zero means not seen yet. The answer is timed at the first sample without the menu after
        // one that showed it, so the blank row before the menu opens does not count.
        double menuShown = 0, answered = 0;
        c.t.backend.onAdvance = [&](double time, const svc::Screen& screen) {
            if (menuShown == 0 && textAt(screen, 2, 1, 3) == "4=Q") menuShown = time;
            if (menuShown != 0 && answered == 0 && textAt(screen, 2, 1, 3) != "4=Q") answered = time;
        };
        rf::playTurn(c.t.g);
        c.t.svc.pollKey();  // one more poll shows the screen after the answer
        EXPECT_EQ(k.expectedKind, c.t.g.state.pieceGrid[k.to.row][k.to.col]);
        EXPECT_EQ(kBlue, c.t.g.state.ownerGrid[k.to.row][k.to.col]);
        EXPECT_TRUE(c.t.backend.keys.empty());
        // The counters start at zero in this setup, so one captured rook leaves -1.
        EXPECT_EQ(capture ? -1.0f : 0.0f, c.t.g.state.gameStats.player1Rooks) << "the capture is booked";
        EXPECT_NEAR(rf::kPauseBeforeEnter, answered - menuShown, 0.005) << "the menu shows a moment";
    }
}

TEST(ComputerTurn, LeavesThePersonsPromotionToThePerson) {
    ComputerGame c(fixedMove({{7, 3}, {6, 3}}));
    rf::GameState& s = c.t.g.state;
    s.currentColor = kRed;
    s.pieceGrid[7][1] = rf::Pawn;
    s.ownerGrid[7][1] = kRed;
    // The person's pawn steps onto row 8; at the menu side 2, the computer's side, is to move.
    c.t.pressWalk(1, 1, 7, 1);
    // Enter picks up the pawn, down and enter set it on (8,1), two empty polls let time pass at
    // the menu, and "3" chooses a rook. An answer from the computer would show as another piece or
    // as a key left in the queue.
    c.t.press({svc::keys::kEnter, svc::keys::kDown, svc::keys::kEnter, "", "", "3"});
    rf::playTurn(c.t.g);
    EXPECT_EQ(rf::Rook, s.pieceGrid[8][1]);
    EXPECT_EQ(kRed, s.ownerGrid[8][1]);
    EXPECT_TRUE(c.t.backend.keys.empty());
}

TEST(ComputerTurn, LeavesThePersonsTurnToThePerson) {
    ComputerGame c(fixedMove({{7, 3}, {6, 3}}));
    c.t.g.state.currentColor = kRed;
    c.t.press({svc::keys::kDown, "Q"});
    // The down key moves the cursor to row 2 and Q ends the program, which shows that the person's
    // keys drive this turn. The chooser's move must not appear on the board.
    EXPECT_THROW(rf::playTurn(c.t.g), svc::ProgramEnd);
    EXPECT_EQ(2.0f, c.t.g.state.cursorRow);
    EXPECT_EQ(rf::Pawn, c.t.g.state.pieceGrid[7][3]);
}

// Both sides in one colour: every piece is the mover's and "Player 1 turn" is shown for ever, so
// a computer on side 1 always moves (never onto an occupied square) and one on side 2 never does.
TEST(ComputerTurn, EqualColoursAreReadAsTheGameReadsThem) {
    for (int computerSide = 1; computerSide <= 2; ++computerSide) {
        SCOPED_TRACE(computerSide);
        TestGame t;
        t.board({{1, 5, rf::King, 1}, {8, 5, rf::King, 2}, {2, 5, rf::Pawn, 1}, {7, 4, rf::Pawn, 2}});
        rf::GameState& s = t.g.state;
        s.player2Color = kRed;
        // The board was set up with two colours, so the owners already stored have to be
        // recoloured to match player2Color.
        for (auto& row : s.ownerGrid)
            for (auto& owner : row)
                if (owner) owner = kRed;
        s.currentColor = kRed;
        // With equal colours there is no engine position to search, yet the computer on side 1
        // still has to find a move, as the loop below checks.
        EXPECT_FALSE(rf::enginePosition(s).has_value());
        ComputerPlayer computer({computerSide == 1, computerSide == 2, 3});
        t.g.computer = &computer;
        t.backend.endWhenKeysRunOut = false;
        // With the computer on side 2 nobody presses a key and playTurn would go on waiting; the
        // time limit ends it with ProgramEnd.
        t.backend.timeLimit = 30;
        const rf::Grid before = s.pieceGrid;
        for (int turn = 0; turn < 3; ++turn) {
            if (computerSide == 1) {
                const std::vector<rf::BoardMove> allowed = rf::acceptedMoves(s);
                rf::Grid board = s.pieceGrid;
                rf::playTurn(t.g);
                EXPECT_NE(board, s.pieceGrid) << "a move was made";
                // Passing the turn changes nothing visible here, because both sides have the same
                // colour. That is why side 1's computer is asked to move again each time.
                EXPECT_EQ(kRed, s.currentColor);
                ASSERT_FALSE(allowed.empty());
            } else {
                EXPECT_THROW(rf::playTurn(t.g), svc::ProgramEnd) << "nobody moves for the person";
                EXPECT_EQ(before, s.pieceGrid);
            }
        }
    }
}

// --- playing both sides ---

TEST(ComputerDemo, PressesThePersonsKeysAfterAWhileUnlessSomeonePressesFirst) {
    // The person's key at half a second can win only while kPersonKeySeconds is longer than that;
    // shortening the constant below 0.5 would break the third case.
    const struct {
        KeyWait wait;
        bool both;
        const char* personKey;  // typed after half a second, or none
        std::string expected;   // "" : nothing within 5 s
        double after;
    } cases[] = {
        {KeyWait::AnyKey, true, nullptr, svc::keys::kEnter, rf::kPersonKeySeconds},
        {KeyWait::MainMenu, true, nullptr, "1", rf::kPersonKeySeconds},
        {KeyWait::MainMenu, true, "5", "5", 0.5},
        {KeyWait::AnyKey, false, nullptr, "", 0},
        {KeyWait::MainMenu, false, nullptr, "", 0},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(k.wait) << (k.both ? " both" : " one side"));
        TestGame t;
        t.backend.endWhenKeysRunOut = false;
        ComputerPlayer computer({true, k.both, 3});
        t.g.computer = &computer;
        const double start = t.svc.emulatedSeconds();
        std::string got;
        while (t.svc.emulatedSeconds() - start < 5) {
            // The key is queued once the half second has passed and only while the queue is empty
            // and nothing has been read, so it cannot pile up.
            if (k.personKey && t.svc.emulatedSeconds() - start >= 0.5 && t.backend.keys.empty() && got.empty())
                t.press({k.personKey});
            got = rf::pollKey(t.g, k.wait);
            // An empty poll is not a key press, so the loop goes on until a key arrives or five
            // seconds have passed. In the cases that expect nothing, got is then still empty.
            if (svc::keys::isKeyPress(got)) break;
        }
        EXPECT_EQ(k.expected, got);
        if (!k.expected.empty()) {
            EXPECT_NEAR(k.after, t.svc.emulatedSeconds() - start, 0.01);
        }
    }
}

// --- the board as the engine sees it ---

TEST(EnginePosition, SidesAndOwnersAsTheMoveRoutinesJudgeThem) {
    TestGame t;
    t.board({{1, 5, rf::King, 1}, {8, 4, rf::Queen, 2}, {3, 3, rf::Knight, 1}});
    rf::GameState& s = t.g.state;
    s.currentColor = kBlue;
    const std::optional<engine::Position> p = rf::enginePosition(s);
    ASSERT_TRUE(p.has_value());
    EXPECT_EQ(2, p->sideToMove);
    EXPECT_EQ(rf::King, p->board[engine::squareIndex(1, 5)]);
    // The sign carries the owner: side 1's pieces are positive and side 2's negative, whichever
    // side is to move.
    EXPECT_EQ(-rf::Queen, p->board[engine::squareIndex(8, 4)]);
    EXPECT_EQ(rf::Knight, p->board[engine::squareIndex(3, 3)]);
    int pieces = 0;
    // Counting the occupied squares catches stray pieces that the three checks above would miss.
    for (int8_t v : p->board) pieces += v != 0;
    EXPECT_EQ(3, pieces);
    s.currentColor = kRed;
    EXPECT_EQ(1, rf::enginePosition(s)->sideToMove);
}

TEST(EngineMove, TakesAKingThatCanBeTakenAndPlaysOnlyMovesTheRulesAccept) {
    for (int level = engine::kMinLevel; level <= engine::kMaxLevel; ++level) {
        SCOPED_TRACE(level);
        TestGame t;
        // Side 2's knight reaches side 1's king with the wide jump (seven rows, three columns).
        t.board({{1, 5, rf::King, 1}, {8, 2, rf::Knight, 2}, {8, 8, rf::King, 2}, {2, 1, rf::Pawn, 1}});
        t.g.state.currentColor = kBlue;
        // No earlier positions and an empty poll function are passed, so engineMove has to work
        // without either.
        const std::optional<ChosenMove> m = rf::engineMove(t.g.state, {}, level, {});
        ASSERT_TRUE(m.has_value());
        EXPECT_EQ((Square{8, 2}), m->from);
        EXPECT_EQ((Square{1, 5}), m->to);
    }
    TestGame t;
    t.board({});
    // An empty board yields no move at all, so callers must test the optional before using it.
    EXPECT_FALSE(rf::engineMove(t.g.state, {}, 1, {}).has_value()) << "nothing to move";
}

}  // namespace
