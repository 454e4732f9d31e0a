// Standard MIDI File reading from arbitrary bytes: whatever is read comes
// in time order with channel messages in range, and bakes without fault.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "midi_bake.h"
#include "midi_file.h"
#include "minimal_sound_font.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<MidiMessage> messages = midi_file_read(data, size);
    for (std::size_t i = 0; i < messages.size(); i++) {
        const MidiMessage& m = messages[i];
        if ((i && m.time < messages[i - 1].time) || m.channel > 15 || m.key > 127 || m.value > 127) std::abort();
    }
    if (messages.empty()) return 0;
    static auto synth = SoundFontSynth::load(AUDIO_MINIMAL_SOUND_FONT, AUDIO_MINIMAL_SOUND_FONT_SIZE);
    auto player = synth->copy();
    // A bounded stretch from the start: the times themselves may be hours.
    std::vector<std::int16_t> out(std::min<std::size_t>(midi_bake_sample_count(messages.back().time), 4096));
    midi_bake(*player, messages, out.data(), out.size());
    return 0;
}
