// pcm and midi with fuzzed rate, format, channel count and data, as any
// plugin may pass them through its table, then a few callbacks: a refused
// conversion answers false, and nothing reads or writes outside a buffer.
#include <cstdint>
#include <cstring>
#include <vector>

#include "audio.h"
#include "synth_impl.h"

namespace {

constexpr int CALLBACK_BYTES = 5880;
constexpr int CALLBACKS = 3;

struct Header {
    std::int32_t rate;
    std::uint32_t format;
    std::int32_t channels;
    std::uint8_t flags;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Header header;
    if (size < sizeof header) return 0;
    std::memcpy(&header, data, sizeof header);
    // Rates beyond a few hundred kHz only make the conversion slow.
    if (header.rate > 400000) header.rate %= 400000;
    std::vector<std::uint8_t> samples(data + sizeof header, data + size);
    SynthImpl* synth = audio_create_without_device();
    if (!synth) return 0;
    bool loop = header.flags & 1;
    if (header.flags & 2)
        synth->midi(header.rate, header.channels, samples.data(), samples.size(), loop, 1);
    else
        synth->pcm(header.rate, header.format, header.channels, samples.data(), samples.size(), loop);
    std::vector<std::uint8_t> stream(CALLBACK_BYTES);
    for (int c = 0; c < CALLBACKS; c++) audio_fill_buffer(synth, stream.data(), CALLBACK_BYTES);
    audio_destroy(synth);
    return 0;
}
