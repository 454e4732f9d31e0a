// Effects of fuzzed tones (any type, frequency, duration and volume, NaN
// and infinities among them) mixed for a few callbacks: nothing may read
// outside a table or run unbounded, and the stream is written whole.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "audio.h"
#include "audio_effect.h"
#include "synth_impl.h"

namespace {

constexpr int CALLBACK_BYTES = 5880;
constexpr int CALLBACKS = 4;
// glide flag, type, frequency, duration, volume.
constexpr std::size_t TONE_BYTES = 1 + 4 + 4 + 4 + 4;

template <typename T>
T take(const std::uint8_t*& data) {
    T value;
    std::memcpy(&value, data, sizeof value);
    data += sizeof value;
    return value;
}

// Up to four effects of up to eight tones each; the first byte of an
// effect says how many tones, and whether it loops.
AudioWave wave_from(const std::uint8_t*& data, const std::uint8_t* end, bool& loop) {
    AudioWave wave;
    if (data >= end) return wave;
    std::uint8_t head = *data++;
    loop = head & 0x80;
    for (int count = head & 7; count > 0 && std::size_t(end - data) >= TONE_BYTES; count--) {
        AudioSample tone;
        tone.glide = *data++ & 1;
        tone.type = take<std::int32_t>(data) % 7;
        tone.frequency = take<std::int32_t>(data);
        tone.duration = tone.remaining = take<float>(data);
        tone.volume = take<float>(data);
        wave.push_back(tone);
    }
    return wave;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    SynthImpl* synth = audio_create_without_device();
    if (!synth) return 0;
    const std::uint8_t* end = data + size;
    for (unsigned id = 1; id <= 4 && data < end; id++) {
        bool loop = false;
        AudioWave wave = wave_from(data, end, loop);
        synth->sfx(audio_sfx(&wave), false, id, loop);
    }
    std::vector<std::uint8_t> stream(CALLBACK_BYTES);
    for (int c = 0; c < CALLBACKS; c++) {
        std::memset(stream.data(), 0x55, stream.size());
        audio_fill_buffer(synth, stream.data(), CALLBACK_BYTES);
        // Left and right are the same sample in every frame.
        for (std::size_t i = 0; i < stream.size(); i += 4)
            if (std::memcmp(&stream[i], &stream[i + 2], 2) != 0) std::abort();
    }
    audio_destroy(synth);
    return 0;
}
