// say's cutting, chunking and rendering of any text on the speech kit. The
// first four bytes are speed, pitch, throat and mouth; the rest the text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "speech_say.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4) return 0;
    SpeechSettings settings{data[0], data[1], data[2], data[3]};
    std::string text(reinterpret_cast<const char*>(data + 4), size - 4);
    std::vector<unsigned char> samples;
    speech_say_render(SPEECH_KIT, text, settings, samples);
    return 0;
}
