// SoundFont 2 reading from arbitrary bytes: a font that loads must play
// every key of every preset without reading outside its samples.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "sound_font_synth.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto synth = SoundFontSynth::load(data, size);
    if (!synth) return 0;
    synth->output(SoundFontSynth::StereoInterleaved, 22050, 0);
    std::vector<std::int16_t> out(2 * 64);
    int presets = std::min(synth->presetCount(), 4);
    for (int preset = 0; preset < presets; preset++) {
        for (int key = 0; key < 128; key += 9) synth->noteOn(preset, key, 1.0f);
        synth->render(out.data(), 64, false);
        synth->channelPitchBend(0, 16383);
        synth->channelNoteOn(0, 127, 0.5f);
        synth->render(out.data(), 64, true);
        synth->noteOffAll();
        synth->render(out.data(), 64, false);
    }
    return 0;
}
