// Music strings from any bytes, parsed and stepped on a fake clock for a
// bounded number of steps. The first byte picks looping and the step
// lengths; the rest is the string. Every note turned on must be a key the
// synthesizer takes, and every step must come back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "music_string.h"

namespace {

constexpr int MOST_STEPS = 4000;

struct CheckedVoices final : MusicVoices {
    void noteOn(int, int key, float) override {
        if (key < 1 || key > 127) std::abort();
    }
    void noteOff(int, int key) override {
        if (key < 1 || key > 127) std::abort();
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    bool loop = data[0] & 1;
    // Steps of 0 to 70 ms, as a loaded machine's player thread may take.
    float dt = float(data[0] >> 1) * 0.00055f;
    std::string music(reinterpret_cast<const char*>(data + 1), size - 1);

    MusicState parsed;
    parsed.cursor = music.c_str();
    MusicNote note;
    std::size_t notes = 0;
    while (music_next_note(parsed, note))
        if (++notes > music.size()) std::abort();

    MusicState state;
    state.cursor = music.c_str();
    CheckedVoices voices;
    for (int step = 0; step < MOST_STEPS; step++)
        if (!music_step(state, music.c_str(), loop, step == 0 ? 0.0f : dt, voices)) break;
    return 0;
}
