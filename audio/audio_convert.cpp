/*
 * Converts a whole sound to the device's format in one go, inside a single SDL allocation that
 * then becomes the clip's bytes. The clip owns that buffer until audio_clip_free releases it.
 */
#include "audio_convert.h"

#include <cstring>

namespace {

// The driver's largest MIDI bake converts to just under 64 MiB; this leaves
// room for it and keeps a plugin's wild size from asking for more memory
// than a machine has.
constexpr std::uint64_t CONVERTED_CAP = std::uint64_t(1) << 30;

bool source_fits_sdl(int rate, unsigned format, int channels) {
    return rate > 0 && format > 0 && format <= 0xFFFF && channels > 0 && channels <= 255;
}

}  // namespace

bool audio_convert(const SDL_AudioSpec& device, int rate, unsigned format, int channels, const unsigned char* data,
                   std::size_t size, AudioClip& clip) {
    // The old pointer is dropped, not freed, so the clip passed in must own nothing.
    clip = AudioClip{};
    if (!data || !source_fits_sdl(rate, format, channels)) return false;
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, SDL_AudioFormat(format), Uint8(channels), rate, device.format, device.channels,
                          device.freq) < 0 ||
        cvt.len_mult <= 0)
        return false;
    std::size_t frameBytes = std::size_t(SDL_AUDIO_BITSIZE(format) / 8) * std::size_t(channels);
    if (frameBytes == 0) return false;
    std::size_t whole = size - size % frameBytes;
    // The cap also keeps both lengths within SDL's int fields.
    if (whole == 0 || whole > CONVERTED_CAP / std::uint64_t(cvt.len_mult)) return false;
    // SDL converts in place, so the buffer must hold the largest intermediate size, len_mult times
    // the source.
    std::size_t capacity = whole * std::size_t(cvt.len_mult);
    auto* bytes = static_cast<std::uint8_t*>(SDL_calloc(1, capacity));
    if (!bytes) return false;
    std::memcpy(bytes, data, whole);
    cvt.buf = bytes;
    cvt.len = int(whole);
    // Stands as the result length when no conversion is needed.
    cvt.len_cvt = cvt.len;
    if (cvt.needed && SDL_ConvertAudio(&cvt) < 0) cvt.len_cvt = 0;
    if (cvt.len_cvt <= 0) {
        SDL_free(bytes);
        return false;
    }
    clip.bytes = bytes;
    clip.length = cvt.len_cvt;
    return true;
}

void audio_clip_free(AudioClip& clip) {
    SDL_free(clip.bytes);
    clip = AudioClip{};
}
