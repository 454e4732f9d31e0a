/*
 * Builds, rewinds and destroys sound effects, refilling the playing tones from a wave kept whole
 * for loops.
 */
#include "audio_effect.h"

#include <utility>

#include "audio.h"
#include "bytes.h"
#include "lmp_interpreter.h"

AudioSfx::AudioSfx(AudioWave&& source) : buffer(bytes_create()), wave(std::move(source)) {
    // Moving leaves the source in an unspecified state; clearing guarantees it ends empty.
    source.clear();
    samples.refill(wave);
}

AudioSfx::~AudioSfx() { bytes_destroy(buffer); }

void AudioSfx::rewind() {
    samples.refill(wave);
    phase = previousPhase = previousValue = 0.0;
}

AudioSfx* audio_sfx(AudioWave* wave) {
    if (!wave) return nullptr;
    AudioSfx* effect = lmp_new<AudioSfx>(std::move(*wave));
    if (effect && !effect->buffer) lmp_delete(effect);
    return effect;
}

void audio_sfx_destroy(AudioSfx* effect) { lmp_delete(effect); }
