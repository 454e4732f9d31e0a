// The music-string parser and stepper alone, on a fake clock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "music_string.h"

namespace {

struct Expected {
    int key;
    float sound;
    float rest;
};

// Every note the parser reads from the text at the default settings, until
// the string ends.
std::vector<MusicNote> notes_of(const std::string& text) {
    MusicState state;
    state.cursor = text.c_str();
    std::vector<MusicNote> notes;
    MusicNote note;
    while (music_next_note(state, note)) notes.push_back(note);
    EXPECT_EQ(state.cursor, nullptr);
    return notes;
}

struct Case {
    const char* text;
    std::vector<Expected> notes;
};

// Quarter notes at tempo 120 last 0.5 s: 0.4375 s sound, 0.0625 s rest.
const Expected Q48{48, 0.4375f, 0.0625f};

TEST(MusicString, NotesAndCommandsReadAsTheyShould) {
    const Case cases[] = {
        {"CDE", {Q48, {50, 0.4375f, 0.0625f}, {52, 0.4375f, 0.0625f}}},
        {"cde", {Q48, {50, 0.4375f, 0.0625f}, {52, 0.4375f, 0.0625f}}},
        {"T240 L8 C", {{48, 0.109375f, 0.015625f}}},
        {"C#4", {{49, 0.4375f, 0.0625f}}},
        {"C+4", {{49, 0.4375f, 0.0625f}}},
        {"C- 2", {{47, 0.875f, 0.125f}}},
        {"C.4", {{48, 0.65625f, 0.09375f}}},
        {"C 4", {Q48}},
        {"C129", {}},
        {"C0", {}},
        {"O6 B#", {{84, 0.4375f, 0.0625f}}},
        {"O0 C", {{0, 0.4375f, 0.0625f}}},
        {"O0 C-", {}},
        {"N60.", {{60, 0.65625f, 0.09375f}}},
        {"N 0", {{0, 0.4375f, 0.0625f}}},
        {"N128", {}},
        {"N", {}},
        {"P", {{0, 0.5f, 0.0f}}},
        {"P.8", {{0, 0.375f, 0.0f}}},
        {"P65", {}},
        {"T31 C", {}},
        {"T256 C", {}},
        {"T32 C", {{48, 1.640625f, 0.234375f}}},
        {"O6 > C", {}},
        {"O0 < C", {}},
        {"O3 > < C", {{36, 0.4375f, 0.0625f}}},
        {"ms C", {{48, 0.375f, 0.125f}}},
        {"ML C MN C", {{48, 0.5f, 0.0f}, Q48}},
        {"M S C", {}},
        {"MX", {}},
        {"C X D", {Q48}},
        {"", {}},
        {"L", {}},
        {"C99999999999999999999", {}},
        {"C1234567890123456789012345", {}},
        {"L99999999999999999999999999999999999 C", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<MusicNote> notes = notes_of(c.text);
        ASSERT_EQ(notes.size(), c.notes.size());
        for (std::size_t i = 0; i < notes.size(); i++) {
            EXPECT_EQ(notes[i].key, c.notes[i].key);
            EXPECT_FLOAT_EQ(notes[i].sound, c.notes[i].sound);
            EXPECT_FLOAT_EQ(notes[i].rest, c.notes[i].rest);
        }
    }
}

TEST(MusicString, TempoOf32GivesABeatOf1875Milliseconds) {
    MusicState state;
    state.cursor = "T32";
    MusicNote note;
    EXPECT_FALSE(music_next_note(state, note));
    EXPECT_FLOAT_EQ(state.beat, 1.875f);
}

// Records what the stepper turns on and off, and when.
struct Recorder final : MusicVoices {
    struct Event {
        bool on;
        int key;
        double at;
    };
    std::vector<Event> events;
    double now = 0;
    void noteOn(int, int key, float) override { events.push_back({true, key, now}); }
    void noteOff(int, int key) override {
        if (events.empty() || events.back().on || events.back().key != key) events.push_back({false, key, now});
    }
    std::vector<Event> ons() const {
        std::vector<Event> out;
        for (const Event& e : events)
            if (e.on) out.push_back(e);
        return out;
    }
};

// A note's end is seen at the first step after it, and float sums of the
// steps may add one more; the excess carries on, so the lag never grows.
constexpr double STEP_LAG = 0.025;

// Steps the string every 10 ms until it ends (or `limit` seconds pass);
// answers the time of the step that ended it.
double run(const char* music, bool loop, Recorder& voices, double limit = 10) {
    MusicState state;
    state.cursor = music;
    float dt = 0;
    for (voices.now = 0; voices.now < limit; voices.now += 0.01, dt = 0.01f)
        if (!music_step(state, music, loop, dt, voices)) return voices.now;
    return voices.now;
}

TEST(MusicString, StepsTurnNotesOnAndOffInTime) {
    Recorder voices;
    double ended = run("CDE", false, voices);
    EXPECT_NEAR(ended, 1.5, STEP_LAG);
    ASSERT_EQ(voices.events.size(), 6u);
    const int keys[] = {48, 50, 52};
    for (int i = 0; i < 3; i++) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(voices.events[2 * i].on);
        EXPECT_EQ(voices.events[2 * i].key, keys[i]);
        EXPECT_NEAR(voices.events[2 * i].at, 0.5 * i, STEP_LAG);
        EXPECT_FALSE(voices.events[2 * i + 1].on);
        EXPECT_NEAR(voices.events[2 * i + 1].at, 0.5 * i + 0.4375, STEP_LAG);
    }
}

TEST(MusicString, SilentNotesAndPausesTakeTimeButSoundNothing) {
    Recorder voices;
    double ended = run("P N0 O0 C O4 C", false, voices);
    ASSERT_EQ(voices.ons().size(), 1u);
    EXPECT_NEAR(voices.ons()[0].at, 1.5, STEP_LAG);
    EXPECT_NEAR(ended, 2.0, STEP_LAG);
}

TEST(MusicString, TheExcessOfAStepCarriesIntoTheNextNote) {
    MusicState state;
    const char* music = "CC";
    state.cursor = music;
    Recorder voices;
    music_step(state, music, false, 0, voices);
    for (int i = 0; i < 3; i++) music_step(state, music, false, 0.3f, voices);
    EXPECT_EQ(voices.ons().size(), 2u);
    EXPECT_NEAR(state.time, 0.1f + 0.3f, 1e-5);
}

TEST(MusicString, ALoopingStringKeepsTheSettingsItReached) {
    Recorder voices;
    run("C T240 >", true, voices, 1.2);
    std::vector<Recorder::Event> ons = voices.ons();
    ASSERT_GE(ons.size(), 4u);
    EXPECT_EQ(ons[0].key, 48);
    EXPECT_EQ(ons[1].key, 60);
    EXPECT_NEAR(ons[1].at, 0.5, STEP_LAG);
    EXPECT_EQ(ons[2].key, 72);
    EXPECT_NEAR(ons[2].at, 0.75, STEP_LAG);
    // At octave 6 the ">" ends each pass; the C goes on at that octave.
    EXPECT_EQ(ons[3].key, 72);
}

TEST(MusicString, ALoopingStringWithoutANoteEnds) {
    for (const char* music : {"", "T120 L8", "X"}) {
        SCOPED_TRACE(music);
        Recorder voices;
        EXPECT_EQ(run(music, true, voices), 0.0);
        EXPECT_TRUE(voices.events.empty());
    }
}

}  // namespace
