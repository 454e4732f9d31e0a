// The device callback: effects, then the music channels, then the MIDI and
// the PCM voice, each step under its own mutex, never two at once.
#include <cstring>

#include "audio_render.h"
#include "bytes.h"
#include "synth_impl.h"

namespace {

constexpr int FRAME_BYTES = 4;
// Effects and voices carry their volumes in their samples or are scaled
// here; SDL's full mixing volume.
constexpr int FULL_MIX = SDL_MIX_MAXVOLUME;
// About three seconds of nothing, then the device pauses until a start.
constexpr int SILENT_CALLBACKS_BEFORE_PAUSE = 90;

}  // namespace

void audio_fill_buffer(SynthImpl* synth, Uint8* stream, int length) {
    if (synth && stream && length > 0) synth->fill(stream, length);
}

void SynthImpl::fill(Uint8* stream, int length) {
    bool muted = mute();
    bool written = mixEffects(stream, length, muted);
    mixChannels(stream, length, muted, written);
    mixVoice(midiMutex_, midi_, muted ? 0.0f : musicVolume(), stream, length, written);
    mixVoice(pcmMutex_, pcm_, muted ? 0.0f : pcmVolume(), stream, length, written);
    if (written) return;
    countSilence();
    std::memset(stream, 0, std::size_t(length));
}

// The first effect that sounds is copied, the others mixed onto it; then
// finished effects are refilled (looping) or retired.
bool SynthImpl::mixEffects(Uint8* stream, int length, bool muted) {
    std::lock_guard<std::recursive_mutex> lock(effectsMutex_);
    if (active_.empty()) return false;
    float volume = muted ? 0.0f : sfxVolume();
    bool written = false;
    for (AudioSfx* effect : active_) {
        effect->buffer->resize(std::size_t(length));
        if (!audio_render_sfx(*effect, length / FRAME_BYTES, sampleRate_, volume)) continue;
        if (written)
            SDL_MixAudioFormat(stream, effect->buffer->data(), spec_.format, Uint32(length), FULL_MIX);
        else
            std::memcpy(stream, effect->buffer->data(), std::size_t(length));
        written = true;
    }
    for (auto it = active_.begin(); it != active_.end();) {
        AudioSfx* effect = *it;
        if (!effect->samples.empty()) {
            ++it;
        } else if (effect->loop) {
            effect->rewind();
            written = true;
            ++it;
        } else {
            audio_sfx_destroy(effect);
            it = active_.erase(it);
        }
    }
    return written;
}

// Muted channels are not rendered, so their synthesizers do not advance.
void SynthImpl::mixChannels(Uint8* stream, int length, bool muted, bool& written) {
    for (AudioChannel* channel : channels_) {
        std::lock_guard<std::recursive_mutex> lock(musicMutex_);
        if (muted || channel->stopRequested || !channel->synth) continue;
        channel->synth->render(reinterpret_cast<std::int16_t*>(stream), length / FRAME_BYTES, written);
        written = true;
    }
}

// A clip that has played out is freed after the voice's mutex is released:
// a start waiting on it should not wait for the free of a long bake too.
void SynthImpl::mixVoice(std::recursive_mutex& mutex, AudioVoice& voice, float volume, Uint8* stream, int length,
                         bool& written) {
    AudioClip finished;
    {
        std::lock_guard<std::recursive_mutex> lock(mutex);
        if (!voice.playing) return;
        if (!written) std::memset(stream, 0, std::size_t(length));
        int level = int(volume * FULL_MIX);
        int count = voice.position + length <= voice.clip.length ? length : voice.clip.length - voice.position;
        SDL_MixAudioFormat(stream, voice.clip.bytes + voice.position, spec_.format, Uint32(count),
                           level < 0 ? 0 : level);
        voice.position += count;
        written = true;
        if (voice.position < voice.clip.length) return;
        if (voice.loop)
            voice.position = 0;
        else
            finished = voice.reset();
    }
    audio_clip_free(finished);
}

void SynthImpl::countSilence() {
    if (paused_.load()) return;
    if (++silentCallbacks_ < SILENT_CALLBACKS_BEFORE_PAUSE) return;
    silentCallbacks_ = 0;
    pause(true);
}
