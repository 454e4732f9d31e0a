#pragma once
// MIDI resources: a Standard MIDI File baked once, offline, into signed
// 16-bit little-endian mono PCM at 22050 Hz with the SoundFont the
// interpreter's audio synthesizer uses (the built-in one when it uses none),
// so that the audio only ever plays samples.
#include <cstddef>
#include <string>

class Driver;
class DriverMidi;

// Longer PCM is not rendered: the record keeps an empty sample buffer and
// the duration.
constexpr std::size_t DRIVER_MIDI_MAX_BYTES = 0x3FFFFFF;

// Bakes the file at `path` (the path to open, already resolved) into the
// record's samples and duration. False only when the file is missing or
// cannot be opened; an empty or damaged MIDI file or a SoundFont that does
// not load leave the record without samples and answer true.
bool driver_sdl_midi_bake(Driver* driver, DriverMidi* midi, const char* path);
// The same with the SoundFont file given: empty for the built-in font.
bool driver_sdl_midi_bake_with(DriverMidi* midi, const char* path, const std::string& soundFont);

// The record's hooks: the destroyer releases its samples; a copy needs
// nothing of its own.
void driver_sdl_midi_dtor(Driver* driver, DriverMidi* midi);
void driver_sdl_midi_clone(Driver* driver, DriverMidi* midi);
