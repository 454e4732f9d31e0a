// The SoundFont of the music channels, and the MIDI and PCM voices. Fonts
// are read and sounds converted with no lock held, so the callback never
// waits on a file or a conversion; only the swap happens under the lock.
#include <cstdio>

#include "encoding.h"
#include "minimal_sound_font.h"
#include "synth_impl.h"

namespace {

std::unique_ptr<SoundFontSynth> load_font_file(const char* path) {
    std::FILE* file = std::fopen(Encoding::toOs(path).c_str(), "rb");
    if (!file) return nullptr;
    auto synth = SoundFontSynth::load(file);
    std::fclose(file);
    return synth;
}

}  // namespace

std::string SynthImpl::useSoundFont() {
    std::lock_guard<std::recursive_mutex> lock(musicMutex_);
    return fontPath_;
}

std::unique_ptr<SoundFontSynth> SynthImpl::loadFont(const char* path, bool& changes) {
    std::string current;
    {
        std::lock_guard<std::recursive_mutex> lock(musicMutex_);
        fontPath_ = path ? path : "";
        current = channels_.empty() ? std::string() : channels_[0]->fontPath;
    }
    changes = path ? current != path : !current.empty();
    if (!changes) return nullptr;
    if (!path) return withOutput(SoundFontSynth::load(AUDIO_MINIMAL_SOUND_FONT, AUDIO_MINIMAL_SOUND_FONT_SIZE));
    return withOutput(load_font_file(path));
}

bool SynthImpl::useSoundFont(const char* path) {
    stop();
    bool changes = false;
    std::unique_ptr<SoundFontSynth> font = loadFont(path, changes);
    // The same file again loads nothing, and is no failure.
    bool result = font || (path && !changes);
    // Replaced synthesizers are destroyed after the lock is released.
    std::vector<std::unique_ptr<SoundFontSynth>> old;
    {
        std::lock_guard<std::recursive_mutex> lock(musicMutex_);
        if (channels_.empty()) return false;
        AudioChannel* first = channels_[0];
        if (font) {
            old.push_back(std::move(first->synth));
            first->synth = std::move(font);
            first->fontPath = path ? path : "";
        }
        copyFirstFont(old);
    }
    return result;
}

// A refused start changes nothing, the device's pause included.
bool SynthImpl::midi(int rate, int channels, const unsigned char* data, std::size_t size, bool loop, unsigned id) {
    {
        std::lock_guard<std::recursive_mutex> lock(midiMutex_);
        // The playing sound goes on under the new id.
        if (midi_.playing) {
            midi_.id = id;
            return true;
        }
    }
    AudioClip clip;
    if (!audio_convert(spec_, rate, AUDIO_S16LSB, channels, data, size, clip)) return false;
    resume();
    {
        std::lock_guard<std::recursive_mutex> lock(midiMutex_);
        if (!midi_.playing) {
            midi_ = AudioVoice{id, true, loop, clip, 0};
            return true;
        }
        midi_.id = id;
    }
    audio_clip_free(clip);
    return true;
}

bool SynthImpl::stopMidi(unsigned id) {
    AudioClip clip;
    {
        std::lock_guard<std::recursive_mutex> lock(midiMutex_);
        if (!midi_.playing || (id && midi_.id && id != midi_.id)) return false;
        clip = midi_.reset();
    }
    audio_clip_free(clip);
    return true;
}

bool SynthImpl::pcm(int rate, unsigned format, int channels, const unsigned char* data, std::size_t size,
                    bool loop) {
    {
        std::lock_guard<std::recursive_mutex> lock(pcmMutex_);
        if (pcm_.playing) return false;
    }
    AudioClip clip;
    if (!audio_convert(spec_, rate, format, channels, data, size, clip)) return false;
    resume();
    {
        std::lock_guard<std::recursive_mutex> lock(pcmMutex_);
        if (!pcm_.playing) {
            pcm_ = AudioVoice{0, true, loop, clip, 0};
            return true;
        }
    }
    audio_clip_free(clip);
    return false;
}

bool SynthImpl::stopPcm() {
    AudioClip clip;
    {
        std::lock_guard<std::recursive_mutex> lock(pcmMutex_);
        if (!pcm_.playing) return false;
        clip = pcm_.reset();
    }
    audio_clip_free(clip);
    return true;
}
