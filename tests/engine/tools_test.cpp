// rf_perft, rf_match, rf_tune, rf_openings and rf_solve as a person runs them: their lines, their sums, their refusals.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "engine/eval.h"
#include "engine/movegen.h"
#include "scratch_folder.h"

namespace {

// What one run of a tool left behind, as run() fills it in. The status stays -1 when the tool
// could not be started or did not exit normally; real exit codes are 0 to 255, so -1 never passes
// for one of them.
struct ToolRun {
    int status = -1;
    std::vector<std::string> lines;  // standard output
};

// The opening quote around the tool's path is added here, and the caller's text must close it
// right after the tool's name: "rf_perft' 3" becomes '<RF_BIN_DIR>/rf_perft' 3. This keeps a
// folder with spaces in one piece while the shell still splits the arguments. Error output is
// thrown away, so lines holds standard output alone.
ToolRun run(const std::string& arguments) {
    ToolRun r;
    FILE* pipe = popen((std::string("'") + RF_BIN_DIR + "/" + arguments + " 2>/dev/null").c_str(), "r");
    if (!pipe) return r;
    std::string out;
    char buffer[4096];
    // Read to the end of the output before pclose waits for the tool; a tool with more to write
    // than the pipe holds would otherwise never finish normally.
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    const int raw = pclose(pipe);
    // pclose gives a wait status, not the exit code, so the code has to be unpacked before tests
    // can compare it with 0, 1 or 2.
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) r.lines.push_back(line);
    return r;
}

// A position (or weights) file in a scratch folder of its own.
class PositionFile {
public:
    // The folder member is built before this body runs, so path() can already be used here. Tests
    // keep the object in a named variable while the tool reads the file.
    explicit PositionFile(const std::string& text) { rftest::writeFile(path(), text); }
    std::string path() const { return folder_.file("position.txt"); }

private:
    rftest::ScratchFolder folder_;
};

// The expected counts come from the engine linked into this test. Exactly three lines are allowed,
// with depth d at index d - 1, so an extra line on standard output fails the test too.
TEST(PerftTool, PrintsEveryDepthFromTheStart) {
    const ToolRun r = run("rf_perft' 3");
    ASSERT_EQ(0, r.status);
    ASSERT_EQ(3u, r.lines.size());
    for (int depth = 1; depth <= 3; ++depth)
        EXPECT_EQ(
            "depth " + std::to_string(depth) + ": " + std::to_string(engine::perft(engine::startPosition(), depth)),
            r.lines[depth - 1]);
}

TEST(PerftTool, DivideAddsUpAndAKingCaptureEndsItsLine) {
    // Side 2's rook takes the king along row 1; everything else plays on. At depth 2 the capture
    // heads no sequence of two moves.
    const char* text = "R...K..r\nPPP..PPP\n..N.....\n........\n...b....\n........\nppp..ppp\n....k...\n2\n";
    const PositionFile file(text);
    const ToolRun r = run("rf_perft' 2 '" + file.path() + "' --divide");
    ASSERT_EQ(0, r.status);
    // Group 1 is the whole move with its promotion letter, if it has one, and group 3 is the
    // count: "r1c8-r1c5: 0" gives "r1c8-r1c5" and "0".
    const std::regex moveLine(R"((r\dc\d-r\dc\d(=[NBRQ])?): (\d+))");
    uint64_t sum = 0;
    bool kingCaptureSeen = false;
    for (const std::string& line : r.lines) {
        std::smatch m;
        // The closing "depth 2:" total does not have the form of a move, so it is skipped and not
        // added to the sum.
        if (!std::regex_match(line, m, moveLine)) continue;
        sum += std::stoull(m[3]);
        if (m[1] == "r1c8-r1c5") {
            kingCaptureSeen = true;
            EXPECT_EQ("0", m[3].str());
        }
    }
    // Without this flag the test could pass with the capture missing from the list: it adds 0, so
    // the sum would not show it.
    EXPECT_TRUE(kingCaptureSeen);
    const auto p = engine::parsePosition(text);
    ASSERT_TRUE(p);
    ASSERT_GE(r.lines.size(), 2u);
    EXPECT_EQ("depth 2: " + std::to_string(engine::perft(*p, 2)), r.lines.back());
    EXPECT_EQ(std::to_string(engine::perft(*p, 2)), std::to_string(sum));
}

// Arguments the tool cannot use end with status 2, a position file that is missing or malformed
// with status 1. The malformed file has one board row where eight are needed.
TEST(PerftTool, RefusesBadArgumentsAndFiles) {
    const PositionFile malformed("RNBQKBNR\n1\n");
    struct Case {
        std::string arguments;
        int status;
    } cases[] = {
        {"rf_perft'", 2},
        {"rf_perft' 0", 2},
        {"rf_perft' 13", 2},
        {"rf_perft' two", 2},
        {"rf_perft' 2 /nonexistent/position.txt", 1},
        {"rf_perft' 2 '" + malformed.path() + "'", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        const ToolRun r = run(c.arguments);
        EXPECT_EQ(c.status, r.status);
        EXPECT_TRUE(r.lines.empty()) << "nothing counted";
    }
}

TEST(SolveTool, CountsAnEndingProbesAPositionAndRefusesWhatIsNoEnding) {
    const ToolRun counts = run("rf_solve' KQvK");
    // With side 1 to move, every position counted is a win, so the lost and drawn counts must both
    // be 0.
    ASSERT_EQ(0, counts.status);
    EXPECT_NE(counts.lines.end(), std::find(counts.lines.begin(), counts.lines.end(),
                                            "side 1 to move: 124992 won, 0 lost, 0 drawn; longest 17 plies"));
    // The lone king boxed in the corner by the queen, side 2 to move: lost in 2 plies whatever it does.
    const PositionFile boxed("K.......\n........\n........\n........\n........\n......Q.\n........\n.......k\n2\n");
    // The king on row 8, column 8 can go to (7,7), (7,8) or (8,7), and the queen on (6,7) reaches
    // all three. Its move is one ply and the capture the second, hence a loss in 2; after
    // r8c8-r7c8 only the capture is left, hence a win in 1.
    const ToolRun probe = run("rf_solve' KQvK --probe '" + boxed.path() + "'");
    ASSERT_EQ(0, probe.status);
    EXPECT_NE(probe.lines.end(),
              std::find(probe.lines.begin(), probe.lines.end(), "position: the side to move loses in 2 plies"));
    EXPECT_NE(probe.lines.end(),
              std::find(probe.lines.begin(), probe.lines.end(), "r8c8-r7c8: then the side to move wins in 1 ply"));
    for (const char* refused : {"rf_solve'", "rf_solve' KQRvKR", "rf_solve' KXvK", "rf_solve' KQvK --jobs 0"}) {
        SCOPED_TRACE(refused);
        EXPECT_EQ(2, run(refused).status);
    }
    EXPECT_EQ(1, run("rf_solve' KQvK --probe /nonexistent/position.txt").status);
}

TEST(MatchTool, EndsWithTheResultLineFromTheFirstPlayersSide) {
    const ToolRun r = run("rf_match' 1 random 4");
    ASSERT_EQ(0, r.status);
    ASSERT_FALSE(r.lines.empty());
    std::smatch m;
    // The match results point into the matched string, so r has to stay alive until the sums below
    // are read.
    ASSERT_TRUE(
        std::regex_match(r.lines.back(), m, std::regex(R"(1 vs random: (\d+) wins, (\d+) losses, (\d+) draws)")))
        << r.lines.back();
    // Who wins against random play is left open; what must hold is that each of the 4 games is
    // counted once, as a win, a loss or a draw.
    EXPECT_EQ(4, std::stoi(m[1]) + std::stoi(m[2]) + std::stoi(m[3]));
}

TEST(MatchTool, FromTheStartPositionSideOneWinsAtOnce) {
    // The knight on row 1, column 2 reaches the king on row 8, column 5: whoever plays side 1 wins.
    const ToolRun r = run("rf_match' 2 2 4 --from-start");
    ASSERT_EQ(0, r.status);
    ASSERT_FALSE(r.lines.empty());
    // The first player has side 1 in two of the four games and side 2 in the other two, so side 1
    // winning each time gives 2 wins and 2 losses. The average of 1 ply below shows that the first
    // move ended every game.
    EXPECT_EQ("2 vs 2: 2 wins, 2 losses, 0 draws", r.lines.back());
    EXPECT_NE(r.lines.end(), std::find(r.lines.begin(), r.lines.end(), "plies a game on average: 1"));
}

TEST(MatchTool, RefusesUnknownPlayers) {
    for (const char* arguments :
         {"rf_match' 6 1 2", "rf_match' 1 best 2", "rf_match' 1 2 0", "rf_match' 1 2",
          "rf_match' 1 2 2 --without threats,speed", "rf_openings' 0", "rf_openings'", "rf_openings' 2 --jobs 0"}) {
        SCOPED_TRACE(arguments);
        EXPECT_EQ(2, run(arguments).status);
    }
}

// The committed weights as rf_tune prints them in its "as code" line: what --start reads.
std::string committedWeights() {
    std::string text;
    // A comma follows the last weight as well. The test of bad weights relies on that when it cuts
    // a weight off or appends one.
    for (int w : engine::evalWeights().weight) text += std::to_string(w) + ", ";
    return text;
}

TEST(TuneTool, ScoresTheStartWeightsAgainstTheOthers) {
    // Each opening is played once from each side, so equal weights play the same game twice and
    // share the points exactly; weights of nothing at all take less than half of them.
    const PositionFile committed(committedWeights());
    std::string zeros;
    // Spaces alone separate these weights, so this file also checks that --start and --versus read
    // numbers without commas.
    for (int i = 0; i < engine::kEvalTerms; ++i) zeros += "0 ";
    const PositionFile nothing(zeros);
    // The cases hold references to the files above, so no scratch folder is copied. The last two
    // are mirror images: at most 0.4 of the points for one side means at least 0.6 for the other.
    const struct {
        const PositionFile& start;
        const PositionFile& versus;
        double least, most;
    } cases[] = {{committed, committed, 0.5, 0.5}, {nothing, committed, 0.0, 0.4}, {committed, nothing, 0.6, 1.0}};
    // 8 openings, each played from both sides, make the 16 games.
    const std::regex line("start weights vs (.*): ([0-9.]+) of the points in 16 games");
    for (const auto& c : cases) {
        const ToolRun r = run("rf_tune' 8 --nodes 200 --start " + c.start.path() + " --versus " + c.versus.path());
        ASSERT_EQ(0, r.status);
        ASSERT_FALSE(r.lines.empty());
        std::smatch m;
        ASSERT_TRUE(std::regex_match(r.lines.back(), m, line)) << r.lines.back();
        EXPECT_EQ(c.versus.path(), m[1].str());
        EXPECT_GE(std::stod(m[2].str()), c.least);
        EXPECT_LE(std::stod(m[2].str()), c.most);
    }
}

TEST(TuneTool, TriesEachChosenWeightBothWaysAndPrintsTheResult) {
    const PositionFile weights(committedWeights());
    const int last = engine::kEvalTerms - 1;
    // A range from the last term to itself tunes a single weight, which keeps the run short and
    // lets every trial line be followed by one running value.
    const ToolRun r = run("rf_tune' 1 --nodes 100 --passes 1 --terms " + std::to_string(last) + "-" +
                          std::to_string(last) + " --start " + weights.path());
    ASSERT_EQ(0, r.status);
    ASSERT_FALSE(r.lines.empty());
    // Each trial starts from the weight as the kept trials before it left it, and the printed
    // result is where they ended; all other weights come back as they went in.
    const auto& start = engine::evalWeights().weight;
    // Group 1 is the weight before the trial, group 2 the weight tried, and group 3 is matched
    // only when the step was kept. The term's name goes into the pattern as it is, so a character
    // with a special meaning in a regex would change what matches.
    const std::regex trialLine("pass 1: " + std::string(engine::evalTermName(last)) +
                               R"( (-?\d+) -> (-?\d+): [01]\.\d{3}( kept)?)");
    int value = start[last], trials = 0;
    for (const std::string& line : r.lines) {
        std::smatch m;
        if (!std::regex_match(line, m, trialLine)) continue;
        ++trials;
        EXPECT_EQ(value, std::stoi(m[1])) << line;
        EXPECT_NE(std::stoi(m[1]), std::stoi(m[2])) << line;
        // Only a kept step moves the running value. After "10 -> 12: 0.600 kept" the next trial
        // must start from 12; without "kept" it must start from 10 again.
        if (m[3].matched) value = std::stoi(m[2]);
    }
    EXPECT_GE(trials, 2) << "a kept step is tried again, a refused one the other way";
    std::istringstream printed(r.lines.back());
    for (int term = 0; term < engine::kEvalTerms; ++term) {
        int w = 0;
        char comma = 0;
        // Each weight, the last included, must be followed by a character, as in the text
        // committedWeights() builds.
        ASSERT_TRUE(printed >> w >> comma) << r.lines.back();
        EXPECT_EQ(term == last ? value : start[term], w) << engine::evalTermName(term);
    }
}

TEST(TuneTool, RefusesBadWeightsAndTerms) {
    std::string tooFew = committedWeights();
    // The first cut drops the closing comma and the second the last weight: "5, 6, 7, " becomes
    // "5, 6, 7" and then "5, 6,". The list still ends in a comma, so only the number of weights is
    // wrong.
    tooFew.resize(tooFew.rfind(','));
    tooFew.resize(tooFew.rfind(',') + 1);
    const struct {
        const char* name;
        std::string weights;
        const char* more;
    } cases[] = {
        {"one weight short", tooFew, ""},
        {"one weight too many", committedWeights() + "7", ""},
        {"a word among the weights", "pawn " + committedWeights(), ""},
        {"the pawn is the unit, not tuned", committedWeights(), " --terms 0-3"},
        {"a term beyond the last", committedWeights(), " --terms 3-99"},
        {"a range without a dash", committedWeights(), " --terms 3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PositionFile weights(c.weights);
        const ToolRun r = run("rf_tune' 1 --nodes 100 --start " + weights.path() + c.more);
        EXPECT_EQ(2, r.status);
        EXPECT_TRUE(r.lines.empty());
    }
    // A weights file that cannot be opened counts as a bad argument here, status 2, whereas
    // rf_perft and rf_solve answer a missing position file with 1.
    EXPECT_EQ(2, run("rf_tune' 1 --start /nonexistent/weights.txt").status);
}

}  // namespace
