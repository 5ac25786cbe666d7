/*
 * Translates between the typed message bodies and the topics and space-separated words that travel
 * through the broker. A sender asks topicOf for the topic, textOf for the text and isRetained for
 * whether the broker keeps it; a receiver gives topic and text to readMessage, which returns
 * either a body or the reason for refusing it. Nothing here keeps state. The two directions mirror
 * each other by hand: a word added or moved in textOf has to change in readMessage too, or the
 * other seat refuses the message.
 */
#include "online/protocol.h"

#include <charconv>
#include <vector>

namespace online {

namespace {

// Splits at every single space, so a doubled or trailing one yields an empty word: "a  b" gives
// "a", "" and "b", which then fails the count or the field's check. The longest message has 9
// words, so stopping at 12 bounds the work and still leaves a longer text with a count that fits
// no message. The words are views into `text` and must not outlive it.
std::vector<std::string_view> words(std::string_view text) {
    std::vector<std::string_view> out;
    size_t at = 0;
    while (at <= text.size() && out.size() < 12) {
        const size_t space = text.find(' ', at);
        out.push_back(text.substr(at, space == std::string_view::npos ? std::string_view::npos : space - at));
        if (space == std::string_view::npos) break;
        at = space + 1;
    }
    return out;
}

// A decimal number without sign or leading zeros, from `low` to `high`.
bool number(std::string_view w, int low, int high, int& out) {
    // Five digits at most cannot overflow an int, so the result of from_chars needs no check; a
    // limit above 99999 could never be reached. "0" passes, "07" does not. `out` stays as it was
    // on failure.
    if (w.empty() || w.size() > 5 || (w.size() > 1 && w[0] == '0')) return false;
    for (const char c : w)
        if (c < '0' || c > '9') return false;
    int v = 0;
    std::from_chars(w.data(), w.data() + w.size(), v);
    if (v < low || v > high) return false;
    out = v;
    return true;
}

// A nonce is the sender's own: a word of letters and digits, nothing that could show as anything else.
bool lettersAndDigits(std::string_view w) {
    // An empty word passes here; nonceWord checks the length.
    for (const char c : w)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return false;
    return true;
}

}  // namespace

std::string roomTopic(std::string_view room) { return std::string(kTopicRoot) + std::string(room); }

std::string brokerUserName(std::string_view room) { return std::string(room); }

std::string clientTopic(std::string_view room, std::string_view client) {
    return roomTopic(room) + "/" + std::string(client);
}

// The two wildcards stand for one level each, the client and the kind of message.
std::string roomFilter(std::string_view room) { return roomTopic(room) + "/+/+"; }

std::string clientFilter(std::string_view room, std::string_view client) { return clientTopic(room, client) + "/+"; }

std::string topicOf(std::string_view room, std::string_view client, const Body& body) {
    const std::string base = clientTopic(room, client) + "/";
    struct Name {
        std::string base;
        std::string operator()(const Claim&) const { return base + "claim"; }
        std::string operator()(const Said&) const { return base + "presence"; }
        std::string operator()(const Ready&) const { return base + "ready"; }
        // Each ply has its own topic, since the broker keeps one retained message per topic and
        // the next ply would otherwise replace the last. The game is not part of the name: ply 7
        // of game 2 goes to "ply-7" and takes the place of ply 7 of game 1.
        std::string operator()(const Ply& p) const { return base + "ply-" + std::to_string(p.ply); }
        std::string operator()(const Sync&) const { return base + "sync"; }
        std::string operator()(const Probe&) const { return base + "probe"; }
        std::string operator()(const Alive&) const { return base + "alive"; }
    };
    // A body type added to the variant without an operator in Name does not compile; the same goes
    // for Text in textOf.
    return std::visit(Name{base}, body);
}

// These three matter only at the moment they are sent; kept, they would reach every later
// subscriber as if new. A new body type counts as retained unless it is named here.
bool isRetained(const Body& body) {
    return !std::holds_alternative<Sync>(body) && !std::holds_alternative<Probe>(body) &&
           !std::holds_alternative<Alive>(body);
}

std::string textOf(const Body& body) {
    const std::string v(kVersionWord);
    struct Text {
        std::string v;
        std::string operator()(const Claim& c) const {
            return v + " claim " + std::to_string(c.side) + " " + std::to_string(c.generation) + " " +
                   std::to_string(c.opening) + (c.draws ? " 1" : " 0");
        }
        std::string operator()(const Said& s) const {
            // The second word is the state itself, not "presence" as in the topic, so readMessage
            // compares it with three words.
            const char* word = s.presence == Presence::Here   ? " here "
                               : s.presence == Presence::Away ? " away "
                                                              : " left ";
            return v + word + std::to_string(s.connection);
        }
        std::string operator()(const Ready& r) const { return v + " ready " + std::to_string(r.game); }
        std::string operator()(const Ply& p) const {
            std::string t = v + " ply " + std::to_string(p.game) + " " + std::to_string(p.ply);
            // Ply 3 of game 1 from row 2, column 5 to row 4, column 5 with promotion 0 ends in
            // "ply 1 3 2 5 4 5 0".
            for (const int n : {p.fromRow, p.fromCol, p.toRow, p.toCol, p.promotion}) t += " " + std::to_string(n);
            return t;
        }
        std::string operator()(const Sync& s) const { return v + " sync " + s.nonce; }
        std::string operator()(const Probe& p) const { return v + " probe " + p.nonce; }
        std::string operator()(const Alive& a) const {
            // The dash keeps the field a visible word when there is no other holder; readMessage
            // turns it back into an empty string and refuses an empty word. Nonce ab1, no holder,
            // not left, game 2 and 14 plies give "alive ab1 - 0 2 14".
            return v + " alive " + a.nonce + " " + (a.otherHolder.empty() ? "-" : a.otherHolder) +
                   (a.otherLeft ? " 1 " : " 0 ") + std::to_string(a.game) + " " + std::to_string(a.plies);
        }
    };
    return std::visit(Text{v}, body);
}

bool isClientId(std::string_view id) {
    // That is "rf-" and 16 lowercase hex digits. PageLink::nonce cuts the id at 11 and counts on
    // the 8 characters that remain.
    if (id.size() != 19 || id.substr(0, 3) != "rf-") return false;
    for (const char c : id.substr(3))
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

// Makes received text printable on one line. At most 40 bytes of it are shown, each as itself or
// as a four-character escape: a newline becomes \x0a. The backslash is escaped too, so an escape
// in the output cannot be mistaken for text that was sent that way.
std::string quoted(std::string_view text) {
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < text.size() && i < 40; ++i) {
        // Without the cast a byte from 0x80 up could be negative, and the shift below would index
        // before the hex digits.
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c < 0x7f && c != '\\') {
            out += static_cast<char>(c);
        } else {
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    if (text.size() > 40) out += "...";
    return out;
}

// Empty unless the topic is this room's, then a client id, then exactly one more level; what that
// last level says is not checked. The result is a view into `topic`.
std::string_view clientOfTopic(std::string_view room, std::string_view topic) {
    const std::string prefix = roomTopic(room) + "/";
    if (topic.substr(0, prefix.size()) != prefix) return {};
    const std::string_view rest = topic.substr(prefix.size());
    const size_t slash = rest.find('/');
    if (slash == std::string_view::npos || rest.find('/', slash + 1) != std::string_view::npos) return {};
    return isClientId(rest.substr(0, slash)) ? rest.substr(0, slash) : std::string_view{};
}

// Checks run from the outside in: size, room, client, kind, then the words. A refusal may come
// after the client was filled in, so `ok`, set at the very end, has to be looked at before the
// message is used.
Reading readMessage(std::string_view room, std::string_view topic, std::string_view text) {
    Reading r;
    const auto fail = [&r](std::string why) {
        r.why = std::move(why);
        return r;
    };
    if (text.size() > kLargestText) return fail(std::to_string(text.size()) + " bytes, more than a message");
    // The closing slash belongs to the comparison, so a room whose name merely begins with this
    // one's does not match.
    const std::string prefix = roomTopic(room) + "/";
    if (topic.substr(0, prefix.size()) != prefix) return fail("not a topic of this room");
    const std::string_view rest = topic.substr(prefix.size());
    const size_t slash = rest.find('/');
    if (slash == std::string_view::npos) return fail("no client in the topic");
    const std::string_view client = rest.substr(0, slash);
    if (!isClientId(client)) return fail("not a client id of the game");
    r.message.client = std::string(client);
    const std::string_view kind = rest.substr(slash + 1);
    if (kind.find('/') != std::string_view::npos) return fail("a topic deeper than a message's");
    const std::vector<std::string_view> w = words(text);
    if (w.empty() || w[0] != kVersionWord) return fail("not a message of protocol version 2");
    // The count includes the version word and the name. It has to come first in each condition:
    // the words after it are read by index, and the short circuit keeps those reads within the
    // list.
    const auto expect = [&](std::string_view name, size_t count) { return w.size() == count && w[1] == name; };
    const auto nonceWord = [](std::string_view n) { return !n.empty() && n.size() <= 16 && lettersAndDigits(n); };
    if (kind == "claim") {
        Claim c;
        int draws = 0;
        if (!expect("claim", 6) || !number(w[2], 1, 2, c.side) || !number(w[3], 0, kLargestGeneration, c.generation) ||
            !number(w[4], 0, kLargestOpening, c.opening) || !number(w[5], 0, 1, draws))
            return fail("malformed claim");
        c.draws = draws == 1;
        r.message.body = c;
    } else if (kind == "presence") {
        Said s;
        if (w.size() != 3 || !number(w[2], 1, kLargestConnection, s.connection)) return fail("malformed presence");
        if (w[1] == "here")
            s.presence = Presence::Here;
        else if (w[1] == "away")
            s.presence = Presence::Away;
        else if (w[1] == "left")
            s.presence = Presence::Left;
        else
            return fail("malformed presence");
        r.message.body = s;
    } else if (kind == "ready") {
        Ready ready;
        if (!expect("ready", 3) || !number(w[2], 1, kLargestGame, ready.game)) return fail("malformed ready");
        r.message.body = ready;
    } else if (kind.substr(0, 4) == "ply-") {
        Ply p;
        int topicPly = 0;
        // Rows and columns run from 1 to 8, and promotion is 0 or 2 to 5. A move that ends on its
        // own square is refused just below.
        const bool ok = expect("ply", 9) && number(w[2], 1, kLargestGame, p.game) &&
                        number(w[3], 1, kLargestPly, p.ply) && number(w[4], 1, 8, p.fromRow) &&
                        number(w[5], 1, 8, p.fromCol) && number(w[6], 1, 8, p.toRow) && number(w[7], 1, 8, p.toCol) &&
                        number(w[8], 0, 5, p.promotion) && p.promotion != 1;
        if (!ok || (p.fromRow == p.toRow && p.fromCol == p.toCol)) return fail("malformed ply");
        // Topic and text both carry the ply number and must agree, or a ply could be kept in
        // another's place: ply 7 on "ply-8" is refused, and so is "ply-07" for its leading zero.
        if (!number(kind.substr(4), 1, kLargestPly, topicPly) || topicPly != p.ply)
            return fail("ply " + std::to_string(p.ply) + " on the topic of another");
        r.message.body = p;
    } else if (kind == "sync") {
        if (!expect("sync", 3) || !nonceWord(w[2])) return fail("malformed sync");
        r.message.body = Sync{std::string(w[2])};
    } else if (kind == "probe") {
        if (!expect("probe", 3) || !nonceWord(w[2])) return fail("malformed probe");
        r.message.body = Probe{std::string(w[2])};
    } else if (kind == "alive") {
        Alive a;
        int left = 0;
        // Game and plies may be 0 here, unlike in a ready or a ply, where counting starts at 1.
        if (!expect("alive", 7) || !nonceWord(w[2]) || (w[3] != "-" && !isClientId(w[3])) ||
            !number(w[4], 0, 1, left) || !number(w[5], 0, kLargestGame, a.game) ||
            !number(w[6], 0, kLargestPly, a.plies))
            return fail("malformed alive");
        a.nonce = std::string(w[2]);
        a.otherHolder = w[3] == "-" ? std::string() : std::string(w[3]);
        a.otherLeft = left == 1;
        r.message.body = a;
    } else {
        return fail("no such message");
    }
    r.ok = true;
    return r;
}

}  // namespace online
