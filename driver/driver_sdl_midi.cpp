/*
 * Renders a MIDI file through a sound font into 16-bit samples, stored low byte first in the
 * DriverMidi's Bytes. The driver's call picks the sound font and passes on to the path-based call,
 * which reads the file whole; the messages are then parsed and baked. A result of true means that
 * the file was read, not that samples were made.
 */
#include "driver_sdl_midi.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "bytes.h"
#include "driver.h"
#include "driver_records.h"
#include "encoding.h"
#include "file.h"
#include "lmp_interpreter.h"
#include "midi_bake.h"
#include "minimal_sound_font.h"
#include "path.h"
#include "synth.h"

// An empty path selects the built-in font; a file that cannot be opened gives null, and the caller
// then bakes nothing.
static std::unique_ptr<SoundFontSynth> load_sound_font(const std::string& path) {
    if (path.empty()) return SoundFontSynth::load(AUDIO_MINIMAL_SOUND_FONT, AUDIO_MINIMAL_SOUND_FONT_SIZE);
    std::FILE* file = std::fopen(Encoding::toOs(path.c_str()).c_str(), "rb");
    if (!file) return nullptr;
    auto synth = SoundFontSynth::load(file);
    std::fclose(file);
    return synth;
}

static bool read_whole_file(const char* path, std::vector<unsigned char>& contents) {
    File* file = file_create();
    bool opened = file->open(path, "rb", nullptr);
    if (opened) {
        long length = file->length();
        contents.resize(length > 0 ? std::size_t(length) : 0);
        // Shrinks the buffer to what was really read, which may be less than the reported length.
        contents.resize(contents.empty() ? 0 : file->read(reinterpret_cast<char*>(contents.data()), contents.size()));
        file->close();
    }
    file_destroy(file);
    return opened;
}

static void bake_into(DriverMidi* midi, const std::vector<unsigned char>& contents, const std::string& soundFont) {
    auto synth = load_sound_font(soundFont);
    if (!synth) return;
    std::vector<MidiMessage> messages = midi_file_read(contents.data(), contents.size());
    if (messages.empty()) return;

    // Reached only once font and messages are both there, so a failure in either leaves the
    // earlier samples in place.
    if (midi->bytes()) bytes_destroy(midi->bytes());
    Bytes* samples = bytes_create();
    midi->bytes(samples);
    midi->duration(messages.back().time);
    std::size_t count = midi_bake_sample_count(messages.back().time);
    // Each sample takes two bytes. Beyond the limit the new Bytes and the duration are already
    // set, but no samples are written.
    if (count * 2 > DRIVER_MIDI_MAX_BYTES || count == 0) return;

    std::vector<std::int16_t> pcm(count);
    midi_bake(*synth, messages, pcm.data(), count);
    samples->resize(count * 2);
    std::uint8_t* out = samples->data();
    for (std::size_t i = 0; i < count; i++) {
        // Going through unsigned bits makes the byte order independent of the host: -2 becomes
        // 0xFFFE, stored as FE, FF.
        auto bits = std::uint16_t(pcm[i]);
        out[2 * i] = std::uint8_t(bits & 0xFF);
        out[2 * i + 1] = std::uint8_t(bits >> 8);
    }
}

bool driver_sdl_midi_bake_with(DriverMidi* midi, const char* path, const std::string& soundFont) {
    if (!midi || !path || !Path::existsFile(path)) return false;
    std::vector<unsigned char> contents;
    if (!read_whole_file(path, contents)) return false;
    if (!contents.empty()) bake_into(midi, contents, soundFont);
    return true;
}

bool driver_sdl_midi_bake(Driver* driver, DriverMidi* midi, const char* path) {
    LMPInterpreter* interpreter = driver ? driver->interpreter() : nullptr;
    auto* synth = interpreter ? static_cast<Synth*>(lmp_get_audio(interpreter)) : nullptr;
    // Without an interpreter or its audio the empty name leads to the built-in font.
    return driver_sdl_midi_bake_with(midi, path, synth ? synth->useSoundFont() : std::string());
}

void driver_sdl_midi_dtor(Driver*, DriverMidi* midi) {
    if (!midi || !midi->bytes()) return;
    bytes_destroy(midi->bytes());
    // Cleared so that a second call finds nothing to destroy; the DriverMidi itself is not freed
    // here.
    midi->bytes(nullptr);
}

void driver_sdl_midi_clone(Driver*, DriverMidi*) {}
