#pragma once
// Music strings: a compact text of notes, rests and commands such as
// "T140 L8 O4 CDEFG4". The parser reads from a state's cursor to the next
// note, applying the commands on its way; the stepper walks a string in
// time and turns a channel's notes on and off. Neither knows threads or
// clocks, so tables, the fuzzer and the benchmark drive them directly.

// One channel's place in its string and the settings it has reached.
struct MusicState {
    // Seconds of a quarter note: tempo 120.
    float beat = 0.5f;
    // The sounding fraction of a note.
    float articulation = 0.875f;
    // The default note length (4 = quarter).
    int length = 4;
    int octave = 4;
    // The next character to read; null once the string has ended.
    const char* cursor = nullptr;
    // The SoundFont preset notes sound on.
    int preset = 0;
    // The current note's MIDI key: -1 when none is current, 0 when it is
    // silent (a rest or a pause).
    int key = -1;
    float velocity = 0;
    // Seconds since the current note began, and how long it sounds and
    // then rests.
    float time = 0;
    float sound = 0;
    float rest = 0;
};

// A note, silent note or pause the parser produced.
struct MusicNote {
    int key = 0;
    float sound = 0;
    float rest = 0;
};

// Reads from state.cursor until an item produces a note (true: the cursor
// stands after it) or the string ends at its NUL or at anything it does not
// accept (false: the cursor is null). Tempo, length, octave and
// articulation commands change the state on the way.
bool music_next_note(MusicState& state, MusicNote& note);

// What the stepper plays a channel's notes on.
class MusicVoices {
public:
    virtual ~MusicVoices() = default;
    virtual void noteOn(int preset, int key, float velocity) = 0;
    virtual void noteOff(int preset, int key) = 0;
};

// Advances the channel's string by dt seconds: holds, releases or moves on
// from the current note and reads the next one. A looping string starts
// again from `music` with the settings it reached. False once the string
// has ended and will not start again: without loop, or when a pass over a
// looping string met no note (it would otherwise be read again and again
// within one step).
bool music_step(MusicState& state, const char* music, bool loop, float dt, MusicVoices& voices);
