// The speech kit on any bytes: four voice settings, then either a text for
// the letter-to-sound rules or phoneme codes handed straight to the
// renderer. Nothing is written past the caller's 256 bytes (a guard after
// them must stay as it was) and a rendering's length stays within the
// output buffer.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "speech_kit.h"
#include "speech_layout.h"
#include "speech_render.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 5) return 0;
    SetSpeed(data[0]);
    SetPitch(data[1]);
    SetMouth(data[2]);
    SetThroat(data[3]);
    bool text = data[4] & 1;
    data += 5;
    size -= 5;

    constexpr std::size_t Guard = 64;
    std::uint8_t memory[256 + Guard];
    std::memset(memory, 0xA5, sizeof memory);
    std::memcpy(memory, data, size < 256 ? size : 256);
    if (text) {
        int converted = TextToPhonemes(memory);
        if (converted != 0 && converted != 1) std::abort();
        if (!std::memchr(memory, 155, 254)) std::abort();
    }
    for (std::size_t i = 256; i < sizeof memory; i++)
        if (memory[i] != 0xA5) std::abort();

    SetInput(memory);
    int rendered = SAMMain();
    if (text && !rendered) std::abort();  // the rules only write codes of the inventory
    int length = GetBufferLength();
    std::size_t most = 1162 + SpeechMaxFrames * speech_frame_samples(255);
    if (length < 0 || length % 50 || std::size_t(length / 50) > most) std::abort();
    return 0;
}
