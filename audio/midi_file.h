#pragma once
// A Standard MIDI File (formats 0, 1 and 2) read into one list of the
// messages a synthesizer acts on, merged across tracks and ordered by time,
// with times in milliseconds after the tempo changes. Every length the file
// gives is checked against the bytes that are there: a truncated track
// keeps the messages before the cut, anything else damaged gives nothing.
#include <cstddef>
#include <cstdint>
#include <vector>

struct MidiMessage {
    enum Type : std::uint8_t {
        NoteOff = 0x80,
        NoteOn = 0x90,
        KeyPressure = 0xA0,
        ControlChange = 0xB0,
        ProgramChange = 0xC0,
        ChannelPressure = 0xD0,
        PitchBend = 0xE0,
        SetTempo = 0x51,
    };

    std::uint32_t time = 0;  // milliseconds from the start
    Type type = NoteOff;
    std::uint8_t channel = 0;
    // Key, controller or program.
    std::uint8_t key = 0;
    // Velocity, controller value or pressure.
    std::uint8_t value = 0;
    // Pitch bend 0 to 16383; the tempo in microseconds per quarter note.
    std::uint32_t amount = 0;
};

// Empty when the bytes are no MIDI file or hold no messages.
std::vector<MidiMessage> midi_file_read(const void* data, std::size_t size);
