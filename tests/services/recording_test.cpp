// Recording the keys of a run as a key script, and playing one in the window.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "scratch_folder.h"
#include "scripted_backend.h"
#include "services/headless/key_script.h"
#include "services/headless/script_player.h"
#include "services/recording/recording_backend.h"
#include "services/recording/replay_backend.h"
#include "services/screen.h"
#include "services/types.h"

namespace {

using svc::ScriptStep;

// The seconds a key script's `wait TEXT` holds, read by the script parser itself.
double parsedWait(const std::string& text) {
    const svc::KeyScript steps = svc::parseKeyScript("wait " + text);
    EXPECT_EQ(steps.size(), 1u) << text;
    return steps.empty() ? -1 : steps[0].seconds;
}

void expectLands(double lastKey, double previousPoll, double keyPoll) {
    const std::string text = svc::waitText(lastKey, previousPoll, keyPoll);
    const double due = lastKey + parsedWait(text);
    EXPECT_GT(due, previousPoll) << text << " after " << lastKey;
    EXPECT_LE(due, keyPoll) << text << " after " << lastKey;
}

// The written wait brings the key to the very poll it was read at, never the one before; times
// whose difference does not round-trip are the point.
TEST(RecordingWait, BringsTheKeyToItsOwnPoll) {
    const struct {
        double lastKey, previousPoll, keyPoll;
    } cases[] = {
        {0, 0.25, 0.5},
        {0.1, 0.2, 0.30000000000000004},
        {0.1, std::nextafter(0.3, 0.0), 0.3},
        {12345.678, std::nextafter(12345.679, 0.0), 12345.679},
        {1e-6, 2e-6, 3e-6},
        {3.0, 3.0, std::nextafter(3.0, 4.0)},
    };
    for (const auto& c : cases) expectLands(c.lastKey, c.previousPoll, c.keyPoll);
    std::mt19937_64 rng(14);
    std::uniform_real_distribution<double> start(0, 1e5), gap(1e-6, 100), part(0, 1);
    for (int i = 0; i < 20000; ++i) {
        const double a = start(rng), t = a + gap(rng);
        const double p = i % 2 ? a + (t - a) * part(rng) : std::nextafter(t, 0.0);
        if (p >= t || p < a) continue;
        expectLands(a, p, t);
    }
}

TEST(RecordingWait, IsShortWhenItCanBe) {
    EXPECT_EQ(svc::waitText(0, 0.2, 0.5), "0.5");
    EXPECT_EQ(svc::waitText(1.0, 1.01, 3.25), "2.2");
}

// Every key string the window can give has a token that types exactly it.
TEST(RecordingKeys, EveryKeyHasATokenThatTypesIt) {
    std::vector<std::string> keys;
    for (int c = 0x20; c <= 0x7E; ++c) keys.emplace_back(1, static_cast<char>(c));
    for (int c = 1; c <= 26; ++c) keys.emplace_back(1, static_cast<char>(c));
    keys.push_back(svc::keys::kEsc);
    for (int scan : {0x0F, 0x47, 0x48, 0x49, 0x4B, 0x4D, 0x4F, 0x50, 0x51, 0x52, 0x53})
        keys.push_back(svc::keys::extended(static_cast<char>(scan)));
    for (int f = 0x3B; f <= 0x44; ++f) keys.push_back(svc::keys::extended(static_cast<char>(f)));
    for (const std::string& key : keys) {
        const std::string token = svc::keyScriptToken(key);
        ASSERT_FALSE(token.empty()) << static_cast<int>(key.back());
        const svc::KeyScript steps = svc::parseKeyScript(token + " # after");
        ASSERT_EQ(steps.size(), 1u) << token;
        EXPECT_EQ(steps[0].key(), key) << token;
    }
    EXPECT_EQ(svc::keyScriptToken("\b"), "backspace");
    EXPECT_EQ(svc::keyScriptToken("\r"), "enter");
    EXPECT_EQ(svc::keyScriptToken(std::string(1, '\0')), "");
}

// A scratch file the recorder writes into, read back as text.
class Scratch {
public:
    Scratch() : file_(std::tmpfile()) {}
    ~Scratch() { std::fclose(file_); }
    std::FILE* file() { return file_; }
    std::string text() {
        std::fflush(file_);
        std::rewind(file_);
        std::string out;
        for (int c; (c = std::fgetc(file_)) != EOF;) out += static_cast<char>(c);
        return out;
    }

private:
    std::FILE* file_;
};

// A recorded run replayed: every key comes at the poll it was read at, the end at the poll where
// the run ended, and the clock of the recording is the one given.
TEST(Recording, AReplayMeetsEveryPollTheRecordingDid) {
    svc::Screen screen;
    rftest::ScriptedBackend inner;
    inner.endWhenKeysRunOut = false;
    inner.keys = {"", "x", "", "", svc::keys::kUp, std::string(1, '\x03'), "\"", "", " ", svc::keys::extended(0x0F),
                  "#"};
    Scratch out;
    std::vector<double> polls;
    std::vector<std::string> read;
    std::mt19937_64 rng(3);
    std::uniform_real_distribution<double> step(0.0001, 0.7);
    double t = 0;
    {
        svc::RecordingBackend recorder(inner, out.file(), "rec.txt", 4321.5, "# a header\n");
        EXPECT_EQ(recorder.startTimeOfDay(), 4321.5);
        inner.skipTo = 1e9;
        EXPECT_EQ(recorder.advance(0.001, screen), 0.001) << "no skipping ahead while recording";
        for (size_t i = 0; i < 11; ++i) {
            t += step(rng);
            polls.push_back(t);
            read.push_back(recorder.pollKey(t, screen));
        }
        inner.endAtNextAdvance = true;
        t += 0.3;
        polls.push_back(t);
        EXPECT_THROW(recorder.advance(t, screen), svc::ProgramEnd);
    }
    const std::string text = out.text();
    ASSERT_EQ(text.rfind("# a header\n", 0), 0u) << text;

    svc::ScriptPlayer player(svc::parseKeyScript(text));
    for (size_t i = 0; i < polls.size(); ++i) {
        bool ranOut = false;
        const std::string key = player.poll(
            polls[i], [](const std::string&) {}, ranOut);
        EXPECT_EQ(key, i < read.size() ? read[i] : "") << "poll " << i << "\n" << text;
        EXPECT_EQ(ranOut, i == polls.size() - 1) << "poll " << i << "\n" << text;
    }
}

// Each key is on disk as soon as it is read: a crash keeps everything played up to it.
TEST(Recording, EveryKeyIsWrittenOutAsItIsRead) {
    rftest::ScratchFolder dir;
    const std::string path = dir.file("rec.txt");
    std::FILE* out = std::fopen(path.c_str(), "w");
    ASSERT_NE(out, nullptr);
    svc::Screen screen;
    rftest::ScriptedBackend inner;
    inner.endWhenKeysRunOut = false;
    inner.keys = {"a", "", "b"};
    svc::RecordingBackend recorder(inner, out, path, 0, "# header\n");
    EXPECT_EQ(rftest::readFile(path), "# header\n");
    recorder.pollKey(0.5, screen);
    EXPECT_EQ(rftest::readFile(path), "# header\nwait 0.5 \"a\"\n");
    recorder.pollKey(0.75, screen);
    recorder.pollKey(1.5, screen);
    EXPECT_EQ(rftest::readFile(path), "# header\nwait 0.5 \"a\"\nwait 1.0 \"b\"\n");
    // The recording keeps the clock from skipping, so it never lets the window sleep in a poll.
    EXPECT_EQ(inner.peeks, 3u);
    std::fclose(out);
}

TEST(Replay, PlaysTheScriptThenGivesTheKeyboardBack) {
    svc::Screen screen;
    rftest::ScriptedBackend inner;
    inner.endWhenKeysRunOut = false;
    inner.keys = {"t", "y", "p", "e", "d", "q", "z"};  // typed at each poll
    inner.skipTo = 50;
    svc::ReplayBackend replay(inner, svc::parseKeyScript("wait 1 \"a\" wait 0.5 \"b\" wait 1"), 999.0);
    EXPECT_EQ(replay.startTimeOfDay(), 999.0);
    EXPECT_EQ(replay.advance(0.5, screen), 0.5) << "no skipping ahead while the script plays";
    const struct {
        double at;
        std::string key;
        bool playing;
    } polls[] = {{0.9, "", true}, {1.0, "a", true},  {1.4, "", true},  {1.6, "b", true},
                 {2.5, "", true}, {2.7, "q", false}, {3.0, "z", false}};
    for (const auto& p : polls) {
        EXPECT_EQ(replay.pollKey(p.at, screen), p.key) << p.at;
        EXPECT_EQ(replay.playing(), p.playing) << p.at;
    }
    EXPECT_EQ(inner.polls(), std::size(polls)) << "the window is polled at every poll";
    // While the script plays the window is only peeked at: a poll sleeping in its event wait would
    // hold the next key up. The poll that finds the script run out is still one of those.
    EXPECT_EQ(inner.peeks, 6u);
    EXPECT_EQ(replay.advance(4, screen), 50) << "the window's own pacing once the script is over";
}

}  // namespace
