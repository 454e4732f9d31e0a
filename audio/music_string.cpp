/*
 * Splits a music string into items and plays the resulting notes against a clock that the caller
 * advances. music_next_note runs read_item until a note comes out; the commands on the way write
 * their settings into the MusicState that later notes read. music_step keeps the current note in
 * the same state, releases it when its sounding part is over and asks the parser for the next.
 * Anything unacceptable ends the string instead of being skipped.
 */
#include "music_string.h"

#include <algorithm>

namespace {

// Numbers are read as at most this many digits. Each digit saturates the
// value first, so a long run of digits is out of every range instead of
// overflowing.
constexpr int MOST_DIGITS = 31;
// Above every accepted range, yet small enough that ten times it plus a digit still fits a long
// long.
constexpr long long SATURATED = 1LL << 40;
// Lies below every range's lower limit, so in_range also rejects a missing number.
constexpr int NO_NUMBER = -1;

// Semitones above C of A to G.
constexpr int LETTER_BASE[7] = {9, 11, 0, 2, 4, 5, 7};

constexpr float DOTTED = 1.5f;
constexpr float LEGATO = 1.0f;
constexpr float NORMAL = 0.875f;
constexpr float STACCATO = 0.75f;

// End stands for the end of the text as well as for a syntax or range error.
enum class Item { Note, Command, End };

bool is_digit(char c) { return c >= '0' && c <= '9'; }

char upper(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

void skip_blanks(const char*& p) {
    while (*p == ' ' || *p == '\t') p++;
}

// The number at p, or NO_NUMBER when no digit stands there.
long long read_number(const char*& p) {
    if (!is_digit(*p)) return NO_NUMBER;
    long long value = 0;
    for (int n = 0; n < MOST_DIGITS && is_digit(*p); n++, p++) value = std::min(value * 10 + (*p - '0'), SATURATED);
    return value;
}

bool in_range(long long value, int low, int high) { return value >= low && value <= high; }

// A required number in range, stored in out.
bool read_required(const char*& p, int low, int high, int& out) {
    skip_blanks(p);
    long long value = read_number(p);
    if (!in_range(value, low, high)) return false;
    out = int(value);
    return true;
}

// An optional length: the state's length when no digit follows.
bool read_length(const char*& p, int high, int fallback, int& out) {
    long long value = read_number(p);
    if (value == NO_NUMBER) {
        out = fallback;
        return true;
    }
    if (!in_range(value, 1, high)) return false;
    out = int(value);
    return true;
}

// `beat` is a quarter note, so length 8 at the default 0.5 s lasts 4 / 8 * 0.5 = 0.25 s.
float whole_of(const MusicState& state, int length, bool dotted) {
    return 4.0f / float(length) * state.beat * (dotted ? DOTTED : 1.0f);
}

// Sound and rest add up to the whole length, so articulation never shifts the next note: a 0.5 s
// quarter at 0.875 sounds 0.4375 s and rests 0.0625 s.
Item sounding(const MusicState& state, int key, int length, bool dotted, MusicNote& note) {
    float whole = whole_of(state, length, dotted);
    note = MusicNote{key, whole * state.articulation, whole * (1.0f - state.articulation)};
    return Item::Note;
}

bool dot(const char*& p) {
    if (*p != '.') return false;
    p++;
    return true;
}

// The order is letter, accidental, dot, length: "C#.8" in octave 4 is key 0 + 48 + 1 = 49, a
// dotted eighth. In "C8." the dot is no part of the note and ends the string at the next read.
Item letter_note(MusicState& state, const char*& p, MusicNote& note) {
    int key = LETTER_BASE[upper(*p++) - 'A'] + 12 * state.octave;
    if (*p == '#' || *p == '+' || *p == '-') {
        key += *p++ == '-' ? -1 : 1;
        skip_blanks(p);
    }
    bool dotted = dot(p);
    if (dotted) skip_blanks(p);
    int length = 0;
    // Only the lower key limit can be missed, by C flat in octave 0 (-1); B sharp in octave 6
    // reaches just 84.
    if (!read_length(p, 128, state.length, length) || !in_range(key, 0, 127)) return Item::End;
    return sounding(state, key, length, dotted, note);
}

// Takes no length of its own, only the state's. N0 yields key 0, which music_step keeps silent.
Item number_note(MusicState& state, const char*& p, MusicNote& note) {
    int key = 0;
    if (!read_required(++p, 0, 127, key)) return Item::End;
    return sounding(state, key, state.length, dot(p), note);
}

Item pause(MusicState& state, const char*& p, MusicNote& note) {
    skip_blanks(++p);
    bool dotted = dot(p);
    if (dotted) skip_blanks(p);
    int length = 0;
    if (!read_length(p, 64, state.length, length)) return Item::End;
    // The full time goes into `sound`, since articulation has nothing to split in a silent note.
    note = MusicNote{0, whole_of(state, length, dotted), 0.0f};
    return Item::Note;
}

Item octave_step(MusicState& state, const char*& p) {
    int octave = state.octave + (*p++ == '>' ? 1 : -1);
    // A step out of the range ends the string; the octave is not clamped.
    if (!in_range(octave, 0, 6)) return Item::End;
    state.octave = octave;
    return Item::Command;
}

Item tempo(MusicState& state, const char*& p) {
    int beats = 0;
    if (!read_required(++p, 32, 255, beats)) return Item::End;
    state.beat = 60.0f / float(beats);
    return Item::Command;
}

Item articulation(MusicState& state, const char*& p) {
    // Reading p[1] stays inside the string because p[0] is the M, not the NUL.
    switch (upper(p[1])) {
    case 'N': state.articulation = NORMAL; break;
    case 'L': state.articulation = LEGATO; break;
    case 'S': state.articulation = STACCATO; break;
    default: return Item::End;
    }
    p += 2;
    return Item::Command;
}

Item read_item(MusicState& state, const char*& p, MusicNote& note) {
    switch (upper(*p)) {
    case 'A':
    case 'B':
    case 'C':
    case 'D':
    case 'E':
    case 'F':
    case 'G': return letter_note(state, p, note);
    case 'N': return number_note(state, p, note);
    case 'P': return pause(state, p, note);
    case 'L': return read_required(++p, 1, 128, state.length) ? Item::Command : Item::End;
    case 'O': return read_required(++p, 0, 6, state.octave) ? Item::Command : Item::End;
    case '<':
    case '>': return octave_step(state, p);
    case 'T': return tempo(state, p);
    case 'M': return articulation(state, p);
    default: return Item::End;
    }
}

}  // namespace

// The cursor is stored only on a note or at the end, but commands take effect at once and outlast
// a string that ends right after them.
bool music_next_note(MusicState& state, MusicNote& note) {
    const char* p = state.cursor;
    if (!p) return false;
    for (;;) {
        skip_blanks(p);
        switch (read_item(state, p, note)) {
        case Item::Note: state.cursor = p; return true;
        case Item::End: state.cursor = nullptr; return false;
        case Item::Command: break;
        }
    }
}

// At most one note starts per call, however large dt is; the time left over shortens the following
// notes' waits.
bool music_step(MusicState& state, const char* music, bool loop, float dt, MusicVoices& voices) {
    if (state.key != -1) {
        bool sounding = state.time < state.sound;
        // Sent on each step of the rest and once more before moving on, so noteOff has to accept a
        // key that is already released. With no rest, the release and the next note-on fall in the
        // same call.
        if (!sounding && state.key != 0) voices.noteOff(state.preset, state.key);
        if (state.time < state.sound + state.rest) {
            state.time += dt;
            return true;
        }
        // The excess carries into the next note.
        state.time -= state.sound + state.rest;
        state.key = -1;
        state.sound = state.rest = 0;
    }
    MusicNote note;
    if (!music_next_note(state, note)) {
        // Without loop the caller must have set the cursor; a looping channel can start from a
        // null one.
        if (!loop || !music) return false;
        state.cursor = music;
        if (!music_next_note(state, note)) return false;
    }
    if (note.key != 0) voices.noteOn(state.preset, note.key, state.velocity);
    state.key = note.key;
    state.sound = note.sound;
    state.rest = note.rest;
    state.time += dt;
    return true;
}
