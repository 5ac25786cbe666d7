// A person offers the computer a draw at "Chose piece": the computer's search judges it, an
// accepted offer ends the game and the record says 1/2-1/2, a refused one lets the turn go on;
// without the draw rules the key is no offer.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include "core/draw_rules.h"
#include "core/game_over.h"
#include "game/computer_player.h"
#include "game/turn.h"
#include "game_fixture.h"
#include "record/game_recorder.h"
#include "scratch_folder.h"
#include "screen_text.h"

namespace {

using namespace rftest;

// One row of the table: a position and the answer expected for it. The setUp function runs after
// the computer, the draw rules and the recorder are attached, but before gameBegun and
// draws.begin, so both of those start from the board it places.
struct Offer {
    const char* what;
    std::function<void(TestGame&)> setUp;  // the board: side 1 (the person) to move, the computer plays side 2
    bool accepted;
};

TEST(DrawOffer, TheComputerAcceptsWhenItsSearchSaysTheGameIsLevelOrWorseForIt) {
    const Offer offers[] = {
        {"kings alone: level",
         [](TestGame& t) {
             t.board({{1, 1, rf::King, 1}, {8, 8, rf::King, 2}});
         },
         true},
        {"the person a queen up: worse for the computer",
         [](TestGame& t) {
             t.board({{1, 1, rf::King, 1}, {1, 3, rf::Queen, 1}, {8, 8, rf::King, 2}});
         },
         true},
        {"the computer a queen up",
         [](TestGame& t) {
             t.board({{1, 1, rf::King, 1}, {8, 8, rf::King, 2}, {8, 3, rf::Queen, 2}});
         },
         false},
    };
    for (const Offer& offer : offers) {
        SCOPED_TRACE(offer.what);
        ScratchFolder dir(ScratchFolder::Enter);
        std::filesystem::create_directory("games");
        TestGame t;
        rf::RecorderSettings settings;
        settings.newFile = [] { return rf::NewGameFile{"games/offer.pgn", "2027.01.04", "12:00:00"}; };
        rf::GameRecorder recorder(settings);
        rf::ComputerPlayer computer({false, true, 3});
        rf::DrawRules draws;
        // The draw rules hold no search of their own here: an offer reaches the computer through
        // this callback. It captures the computer by reference, so the computer is declared first
        // and outlives the rules.
        draws.judgeOffer = [&computer](rf::Game& g) { return computer.acceptsDraw(g); };
        t.g.computer = &computer;
        t.g.draws = &draws;
        t.g.events = &recorder;
        offer.setUp(t);
        recorder.gameBegun(t.g);
        draws.begin(rf::drawPositionOf(t.g.state));
        // A copy, taken before the turn, so that the comparison at the end of the loop sees any
        // change made while the offer was handled.
        const rf::RecordsTable records = t.g.state.recordsTable;
        // What the message rows showed; the key may have been typed while the computer thought.
        std::set<std::string> shown;
        // Collected at every advance of the clock, because a message may have gone by the time a
        // key is read. The set holds whole rows of 40 cells, so the expected texts need their
        // exact padding: 14 blanks, 11 letters and 15 blanks for an agreed draw.
        t.backend.onAdvance = [&shown](double, const svc::Screen& screen) { shown.insert(textAt(screen, 1, 1, 40)); };
        t.backend.keepScreensAtKeys = true;
        // A refused offer uses up all three keys: index 2 of the screens is the one standing when
        // Q is read, and Q then ends the program.
        t.press({rf::kDrawOfferKey, "k", "Q"});
        if (offer.accepted) {
            EXPECT_THROW(rf::playTurn(t.g), rf::GameOver);
            EXPECT_TRUE(shown.count("              DRAW AGREED               "));
            EXPECT_NE(readFile("games/offer.pgn").find("[Result \"1/2-1/2\"]"), std::string::npos);
            EXPECT_NE(readFile("games/offer.pgn").find("{draw agreed} 1/2-1/2"), std::string::npos);
        } else {
            EXPECT_THROW(rf::playTurn(t.g), svc::ProgramEnd) << "the turn went on to Q";
            EXPECT_TRUE(shown.count("              DRAW REFUSED              "));
            EXPECT_EQ("Player 1 turn", textAt(t.backend.screensAtKeys.at(2), 1, 14, 13)) << "the turn's line again";
            EXPECT_NE(readFile("games/offer.pgn").find("[Result \"*\"]"), std::string::npos);
        }
        EXPECT_TRUE(records == t.g.state.recordsTable) << "a draw leaves the records alone";
    }
}

// The computer is attached in both cases, so its absence cannot explain the missing offer. The
// first case leaves g.draws unset; the second sets it but binds the same key as enter.
TEST(DrawOffer, WithoutTheDrawRulesTheKeyIsNoOfferAndABindingWins) {
    for (const bool bound : {false, true}) {
        SCOPED_TRACE(bound ? "D is the enter key" : "no draw rules");
        TestGame t;
        rf::ComputerPlayer computer({false, true, 3});
        rf::DrawRules draws;
        bool asked = false;
        // The assignment both notes the call and answers true, so a wrongly judged offer would
        // also be accepted.
        draws.judgeOffer = [&asked](rf::Game&) { return asked = true; };
        t.g.computer = &computer;
        if (bound) {
            t.g.draws = &draws;
            t.g.state.keyBindings.enterKey = rf::kDrawOfferKey;
        }
        t.board({{1, 1, rf::King, 1}, {8, 8, rf::King, 2}});
        t.press({rf::kDrawOfferKey, "Q"});
        // ProgramEnd comes from Q, which shows that the turn was still reading keys after the
        // first one.
        EXPECT_THROW(rf::playTurn(t.g), svc::ProgramEnd);
        EXPECT_FALSE(asked);
    }
}

}  // namespace
