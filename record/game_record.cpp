#include "record/game_record.h"

#include <cctype>
#include <cmath>
#include <iomanip>
#include <locale>
#include <map>
#include <sstream>

#include "record/fen.h"
#include "services/byte_order_mark.h"
#include "services/quoted_text.h"

namespace rf {

namespace {

constexpr size_t kLongestTagValue = 200;

// A number of a tag; none unless the whole text is one.
std::optional<float> readNumber(const std::string& text) {
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    float value = 0;
    // The peek refuses trailing text, even a blank: "30" is a number, "30 s" is not.
    if (!(in >> value) || in.peek() != std::char_traits<char>::eof()) return std::nullopt;
    return value;
}
// Applies to the lines of moves only; tags are written whole.
constexpr size_t kLineWidth = 79;

// Puts a backslash before quotes and backslashes, which readTag takes off again.
std::string tagValue(std::string_view value) {
    std::string out;
    for (const char c : value) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out;
}

// The value as a plain number, the fewest digits that read back as exactly `value`.
std::string numberText(float value) {
    std::string text;
    // Nine significant digits are enough for any float. 16777216 comes out as 1.67772e+07 with six
    // digits, which reads back as 16777200; eight digits are the first to match.
    for (int digits = 6; digits <= 9; ++digits) {
        std::ostringstream out;
        out.imbue(std::locale::classic());
        out << std::setprecision(digits) << value;
        text = out.str();
        if (readNumber(text) == value) break;
    }
    return text;
}

// A note as a comment holds it: on one line, without the closing brace.
std::string commentText(std::string_view note) {
    std::string out;
    // nextToken ends a comment at its first closing brace, so one inside the note would spill the
    // rest into the moves.
    for (const char c : note) out += c == '}' ? ')' : c == '\n' || c == '\r' || c == '\t' ? ' ' : c;
    return out;
}

}  // namespace

std::string formatGameRecord(const GameRecord& r) {
    std::string text;
    const auto tag = [&](const char* name, std::string_view value) {
        text += std::string("[") + name + " \"" + tagValue(value) + "\"]\n";
    };
    tag("Variant", "rumblefort");
    tag("Date", r.date);
    if (!r.time.empty()) tag("Time", r.time);
    tag("Side1", r.sides[1]);
    tag("Side2", r.sides[2]);
    tag("Result", r.result);
    tag("Time1", numberText(r.turnTimes[1]));
    tag("Time2", numberText(r.turnTimes[2]));
    if (r.aids) tag("Aids", "yes");
    if (r.takebacks) tag("Takebacks", "yes");
    if (r.draws) tag("Draws", *r.draws ? "yes" : "no");
    if (r.setUp) {
        tag("SetUp", "1");
        tag("FEN", fenOf(*r.setUp));
    }
    text += '\n';

    std::vector<std::string> tokens;
    if (!r.openingComment.empty()) tokens.push_back("{" + commentText(r.openingComment) + "}");
    const int firstSide = r.setUp ? r.setUp->sideToMove : 1;
    bool numberDue = true;  // side 2's move carries its number at the start and after a note
    for (size_t i = 0; i < r.moves.size(); ++i) {
        const size_t ply = i + (firstSide == 2 ? 1 : 0);
        const std::string number = std::to_string(ply / 2 + 1);
        if (ply % 2 == 0)
            tokens.push_back(number + ".");
        else if (numberDue)
            tokens.push_back(number + "...");
        tokens.push_back(moveText(r.moves[i]));
        numberDue = !r.moves[i].comment.empty();
        if (numberDue) tokens.push_back("{" + commentText(r.moves[i].comment) + "}");
    }
    tokens.push_back(r.result);

    std::string line;
    for (const std::string& token : tokens) {
        if (!line.empty() && line.size() + 1 + token.size() > kLineWidth) {
            text += line + '\n';
            line.clear();
        }
        line += (line.empty() ? "" : " ") + token;
    }
    return text + line + '\n';
}

namespace {

// Reads a game file from its text, line by line for the tags and token by token for the moves.
class RecordReader {
public:
    // Keeps only a view of the text and a reference to the name, so both must outlive the reader.
    RecordReader(std::string_view text, const std::string& fileName) : text_(text), file_(fileName) {}

    ReadGame read() {
        if (text_.size() > kLargestGameFile)
            throw RecordError(file_ + ": larger than " + std::to_string(kLargestGameFile) + " bytes");
        // The order matters: the tags give the starting board the moves are played on and the
        // result they are checked against.
        readTags();
        ReadGame game;
        applyTags(game.record);
        game.board = replayStart(game.record.setUp.value_or(engine::startPosition()));
        readMoves(game);
        return game;
    }

private:
    std::string_view text_;
    const std::string& file_;
    size_t at_ = 0;
    int line_ = 1;
    // The line is kept so that a value refused later, in applyTags, is still reported where it
    // stands.
    std::map<std::string, std::pair<std::string, int>> tags_;  // name -> value, line

    [[noreturn]] void fail(int line, const std::string& why) const {
        throw RecordError(file_ + ":" + std::to_string(line) + ": " + why);
    }

    bool atEnd() const { return at_ >= text_.size(); }
    // Neither peek nor take checks for the end; callers ask atEnd first.
    char peek() const { return text_[at_]; }
    // Counts the lines as it goes, so newlines have to be passed through here for the error
    // messages to stay right.
    char take() {
        const char c = text_[at_++];
        if (c == '\n') ++line_;
        return c;
    }
    void skipBlanks() {
        while (!atEnd() && std::isspace(static_cast<unsigned char>(peek()))) take();
    }

    void readTags() {
        for (;;) {
            skipBlanks();
            if (!atEnd() && peek() == '%') {  // an escaped line, for the program that wrote it
                while (!atEnd() && peek() != '\n') take();
                continue;
            }
            // The first text that is no tag starts the moves; a blank line between them is not
            // needed.
            if (atEnd() || peek() != '[') return;
            const int line = line_;
            const size_t end = text_.find('\n', at_);
            std::string_view tag =
                text_.substr(at_, end == std::string_view::npos ? std::string_view::npos : end - at_);
            while (!tag.empty() && (tag.back() == '\r' || tag.back() == ' ')) tag.remove_suffix(1);
            // Moves on without take, as the tag stops short of its newline; skipBlanks counts that
            // one next.
            at_ += tag.size();
            readTag(tag, line);
        }
    }

    void readTag(std::string_view tag, int line) {
        const auto bad = [&] { fail(line, "not a tag of the form [Name \"value\"]: " + svc::quotedInput(tag)); };
        // The shortest form, [N""], has five characters. Knowing that the last is ']' also lets
        // the check after the value look only at what lies between.
        if (tag.size() < 5 || tag.back() != ']') bad();
        size_t i = 1;
        std::string name;
        while (i < tag.size() && (std::isalnum(static_cast<unsigned char>(tag[i])) || tag[i] == '_')) name += tag[i++];
        if (name.empty() || name.size() > 32) bad();
        while (i < tag.size() && tag[i] == ' ') ++i;
        if (i >= tag.size() || tag[i] != '"') bad();
        std::string value;
        for (++i; i < tag.size() && tag[i] != '"'; ++i) {
            // A backslash makes the next character part of the value, so an escaped quote does not
            // end it.
            if (tag[i] == '\\' && i + 1 < tag.size()) ++i;
            if (static_cast<unsigned char>(tag[i]) < 32 || tag[i] == 127)
                fail(line, "the tag " + name + " holds a control character");
            value += tag[i];
        }
        // The closing quote must be followed by the bracket, with at most one space between.
        if (i >= tag.size() || (i + 1 != tag.size() - 1 && tag.substr(i + 1) != " ]")) bad();
        if (value.size() > kLongestTagValue)
            fail(line, "the tag " + name + " is longer than " + std::to_string(kLongestTagValue) + " characters");
        // emplace leaves an existing entry alone and reports it, which is how a repeated name is
        // caught.
        if (!tags_.emplace(name, std::pair{value, line}).second) fail(line, "the tag " + name + " is given twice");
    }

    // The value of a tag and its line; none when the file lacks it.
    const std::pair<std::string, int>* tag(const std::string& name) const {
        const auto found = tags_.find(name);
        return found == tags_.end() ? nullptr : &found->second;
    }

    void applyTags(GameRecord& r) {
        const auto* variant = tag("Variant");
        if (!variant || variant->first != "rumblefort")
            fail(variant ? variant->second : 1, "not a rumblefort game (the tag [Variant \"rumblefort\"] is missing)");
        if (const auto* t = tag("Date")) r.date = t->first;
        if (const auto* t = tag("Time")) r.time = t->first;
        for (int side = 1; side <= 2; ++side)
            if (const auto* t = tag("Side" + std::to_string(side))) r.sides[side] = t->first;
        if (const auto* t = tag("Result")) {
            if (t->first != "1-0" && t->first != "0-1" && t->first != "1/2-1/2" && t->first != "*")
                fail(t->second, "the result must be 1-0, 0-1, 1/2-1/2 or *, not " + svc::quotedInput(t->first));
            r.result = t->first;
        }
        for (int side = 1; side <= 2; ++side)
            if (const auto* t = tag("Time" + std::to_string(side))) {
                const std::optional<float> read = readNumber(t->first);
                const float seconds = read.value_or(-1);
                if (!read || !std::isfinite(seconds) || seconds < 0 || seconds > 1e9f)
                    fail(t->second, "Time" + std::to_string(side) + " must be a number of seconds, not " +
                                        svc::quotedInput(t->first));
                r.turnTimes[side] = seconds;
            }
        const auto yesOrNo = [&](const char* name, bool& option) {
            const auto* t = tag(name);
            if (!t) return;
            if (t->first != "yes" && t->first != "no")
                fail(t->second, std::string(name) + " must be yes or no, not " + svc::quotedInput(t->first));
            option = t->first == "yes";
        };
        yesOrNo("Aids", r.aids);
        yesOrNo("Takebacks", r.takebacks);
        if (tag("Draws")) {
            bool draws = false;
            yesOrNo("Draws", draws);
            r.draws = draws;
        }
        const auto* setUp = tag("SetUp");
        const auto* fen = tag("FEN");
        if (setUp && setUp->first != "0" && setUp->first != "1")
            fail(setUp->second, "SetUp must be \"0\" or \"1\", not " + svc::quotedInput(setUp->first));
        if (setUp && setUp->first == "1" && !fen) fail(setUp->second, "[SetUp \"1\"] needs a [FEN] tag");
        if (fen && (!setUp || setUp->first == "1")) {
            std::string error;
            const auto p = parseFen(fen->first, error);
            if (!p) fail(fen->second, "FEN: " + error);
            if (const auto problem = startProblem(*p)) fail(fen->second, "FEN: " + *problem);
            if (!(*p == engine::startPosition())) r.setUp = *p;
        }
    }

    // The next token of the moves, or "" at the end: a comment comes back with its braces.
    std::string_view nextToken(int& line) {
        for (;;) {
            skipBlanks();
            // Taken after the blanks, so a comment over several lines is reported where it opens.
            // At the end of the text it is still set, for the final checks in readMoves.
            line = line_;
            if (atEnd()) return {};
            if (peek() == ';' || peek() == '%') {
                while (!atEnd() && peek() != '\n') take();
                continue;
            }
            const size_t start = at_;
            if (peek() == '{') {
                while (!atEnd() && peek() != '}') take();
                if (atEnd()) fail(line, "a comment { is never closed");
                take();
                return text_.substr(start, at_ - start);
            }
            if (peek() == '(') fail(line, "variations ( ) are not read: a game file holds one line of play");
            if (peek() == '[') fail(line, "a tag after the moves: one game a file");
            // A brace, semicolon or parenthesis ends a token without a blank, so "b2-b4{note}"
            // gives two. The first character is none of these by now, so a token is never empty
            // and "" can mean the end.
            while (!atEnd() && !std::isspace(static_cast<unsigned char>(peek())) && peek() != '{' && peek() != ';' &&
                   peek() != '(')
                take();
            return text_.substr(start, at_ - start);
        }
    }

    void readMoves(ReadGame& game) {
        GameRecord& r = game.record;
        std::optional<std::string> resultToken;
        int line = 0;
        for (std::string_view token = nextToken(line); !token.empty(); token = nextToken(line)) {
            if (resultToken) fail(line, "text after the result " + *resultToken + ": " + svc::quotedInput(token));
            if (token.front() == '{') {
                std::string& note = r.moves.empty() ? r.openingComment : r.moves.back().comment;
                const std::string_view body = token.substr(1, token.size() - 2);
                note += (note.empty() ? "" : " ") + commentText(body);
                continue;
            }
            if (token.front() == '$') continue;  // an annotation glyph
            if (token == "1-0" || token == "0-1" || token == "*" || token == "1/2-1/2") {
                resultToken = std::string(token);
                continue;
            }
            // A move number, alone ("12." "12...") or before its move ("12.b2-b4").
            if (std::isdigit(static_cast<unsigned char>(token.front()))) {
                size_t digits = 0;
                while (digits < token.size() && std::isdigit(static_cast<unsigned char>(token[digits]))) ++digits;
                size_t dots = digits;
                while (dots < token.size() && token[dots] == '.') ++dots;
                if (dots > digits) {
                    token.remove_prefix(dots);
                    if (token.empty()) continue;
                }
            }
            std::optional<RecordedMove> move = parseMoveText(token);
            if (!move) fail(line, "not a move: " + svc::quotedInput(token));
            const std::string ply = "move " + std::to_string(r.moves.size() + 1) + " (" + std::string(token) + ")";
            if (const auto problem = playRecordedMove(game.board, *move)) fail(line, ply + ": " + *problem);
            r.moves.push_back(*move);
        }
        if (resultToken && *resultToken != r.result)
            fail(line, "the moves end in " + *resultToken + " but the tag [Result] says " + r.result);
        const std::string won = game.board.position.sideToMove == 1 ? "1-0" : "0-1";
        if (game.board.kingTaken && r.result != won)
            fail(line, "a king was taken: the result is " + won + ", not " + r.result);
        // A draw (a rule or an agreement) ends a game with both kings on the board.
        if (!game.board.kingTaken && r.result != "*" && r.result != "1/2-1/2")
            fail(line, "the result is " + r.result + " but no king was taken");
    }
};

}  // namespace

ReadGame readGameRecord(std::string_view text, const std::string& fileName) {
    return RecordReader(svc::withoutByteOrderMark(text), fileName).read();
}

}  // namespace rf
