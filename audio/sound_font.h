#pragma once
// A SoundFont 2 file read into what the synthesizer plays: its samples as
// floats and, for each preset, the regions its preset and instrument zones
// make once their generators are merged. The font is immutable once read,
// so synthesizers share it.
//
// The reader trusts nothing in the file: every chunk size, record index and
// sample range is checked, and a truncated or damaged file gives no font.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

// Where the reader takes the file's bytes from.
class SoundFontStream {
public:
    virtual ~SoundFontStream() = default;
    // False, with the buffer's contents undefined, unless all count bytes
    // were read.
    virtual bool read(void* buffer, std::size_t count) = 0;
    virtual bool skip(std::size_t count) = 0;
};

class SoundFontMemoryStream : public SoundFontStream {
public:
    SoundFontMemoryStream(const void* data, std::size_t size)
        : data_(static_cast<const unsigned char*>(data)), size_(size) {}
    bool read(void* buffer, std::size_t count) override;
    bool skip(std::size_t count) override;

private:
    const unsigned char* data_;
    std::size_t size_;
    std::size_t position_ = 0;
};

// Reads from the stream's current position; the caller keeps and closes it.
class SoundFontFileStream : public SoundFontStream {
public:
    explicit SoundFontFileStream(std::FILE* file) : file_(file) {}
    bool read(void* buffer, std::size_t count) override;
    bool skip(std::size_t count) override;

private:
    std::FILE* file_;
};

// One playable key and velocity range of a preset, with everything a voice
// needs. Sample positions index SoundFont::samples and always satisfy
// start <= loopStart <= loopEnd <= end <= samples.size(), start < end.
struct SoundFontRegion {
    enum LoopMode : std::uint8_t { NoLoop = 0, Continuous = 1, UntilRelease = 3 };

    std::uint8_t keyLow = 0, keyHigh = 127, velocityLow = 0, velocityHigh = 127;
    std::uint32_t start = 0, end = 0, loopStart = 0, loopEnd = 0;
    LoopMode loopMode = NoLoop;
    int rootKey = 60;
    // Coarse and fine tuning and the sample's own correction.
    int tuneCents = 0;
    int scaleTuning = 100;
    std::uint32_t sampleRate = 44100;
    float attenuationCentibels = 0;
    // -0.5 (left) to 0.5 (right).
    float pan = 0;
    // Volume envelope, in seconds except the sustain attenuation.
    float delay = 0, attack = 0, hold = 0, decay = 0, release = 0;
    float sustainCentibels = 0;
    // Timecents added to hold and decay per key below 60.
    int keyToHold = 0, keyToDecay = 0;
    int exclusiveClass = 0;
};

struct SoundFontPreset {
    std::string name;
    int number = 0;
    int bank = 0;
    std::vector<SoundFontRegion> regions;
};

struct SoundFont {
    std::vector<SoundFontPreset> presets;
    std::vector<float> samples;
};

// Null for anything that is not a complete, consistent SoundFont 2 file.
std::shared_ptr<const SoundFont> sound_font_read(SoundFontStream& stream);
