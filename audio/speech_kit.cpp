// The kit's one process-wide state: the voice settings, the phoneme input
// and the output buffer that every rendering reuses.
#include "speech_kit.h"

#include <cstring>
#include <memory>
#include <vector>

#include "speech_layout.h"
#include "speech_render.h"

namespace {

// The silence every rendering starts with; callers drop this many samples.
constexpr std::size_t LeadIn = 1162;
// Room for the longest layout at the slowest speed.
const std::size_t OutputSize = LeadIn + SpeechMaxFrames * speech_frame_samples(255);

SpeechVoice voice = {72, 64, 128, 128};
unsigned char input[SpeechMaxCodes + 2] = {155};
std::unique_ptr<unsigned char[]> output;
std::size_t output_samples = 0;

}  // namespace

void SetSpeed(unsigned char speed) { voice.speed = speed; }
void SetPitch(unsigned char pitch) { voice.pitch = pitch; }
void SetMouth(unsigned char mouth) { voice.mouth = mouth; }
void SetThroat(unsigned char throat) { voice.throat = throat; }

void SetInput(unsigned char* phonemes) {
    std::size_t n = 0;
    while (n < SpeechMaxCodes && phonemes[n] != 0) n++;
    std::memcpy(input, phonemes, n);
    std::memset(input + n, 0, sizeof input - n);
}

int SAMMain() {
    // The whole buffer is silence after this; only what the last rendering
    // wrote needs clearing again.
    if (!output) {
        output = std::make_unique_for_overwrite<unsigned char[]>(OutputSize);
        std::memset(output.get(), 128, OutputSize);
    } else {
        std::memset(output.get(), 128, output_samples);
    }
    output_samples = 0;
    std::vector<SpeechFrame> frames;
    if (!speech_layout(input, SpeechMaxCodes, voice, frames)) return 0;
    std::size_t frame_samples = speech_frame_samples(voice.speed);
    speech_render(frames, frame_samples, output.get() + LeadIn);
    output_samples = LeadIn + frames.size() * frame_samples;
    return 1;
}

char* GetBuffer() { return reinterpret_cast<char*>(output.get()); }

int GetBufferLength() { return int(output_samples * 50); }

void CloseSam() {
    output.reset();
    output_samples = 0;
}
