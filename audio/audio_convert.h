#pragma once
// Sound data converted once, when it starts, to the device's format, so the
// mixer copies bytes straight from it.
#include <SDL.h>

#include <cstddef>
#include <cstdint>

struct AudioClip {
    std::uint8_t* bytes = nullptr;
    int length = 0;
};

// size bytes of `format` (an SDL audio format code) samples with `channels`
// channels at `rate` Hz, converted to the device's spec. False, and the
// clip left empty, when SDL refuses the conversion, when the converted data
// would pass 1 GiB, when no whole source frame is given, or without memory.
bool audio_convert(const SDL_AudioSpec& device, int rate, unsigned format, int channels, const unsigned char* data,
                   std::size_t size, AudioClip& clip);
void audio_clip_free(AudioClip& clip);
