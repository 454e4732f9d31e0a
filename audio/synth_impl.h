#pragma once
// The one implementation of Synth: effects, two SoundFont channels and the
// MIDI and PCM voices, mixed by the callback of the process's audio device.
//
// Locks: the effects, music, MIDI and PCM mutexes are recursive (operations
// that hold one call others that take it again) and never held two at a
// time; the volume mutex is always taken last and held while taking no
// other. SDL's own device lock, which the callback runs under, counts as
// another lock: the device is paused and resumed with none of ours held.
#include <SDL.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "audio_convert.h"
#include "audio_effect.h"
#include "sound_font_synth.h"
#include "synth.h"

class SynthImpl;

// One music channel. Channels start stopped; a stopped channel is not
// rendered.
struct AudioChannel {
    explicit AudioChannel(SynthImpl* channelOwner) : owner(channelOwner) {}

    SynthImpl* owner;
    bool stopRequested = true;
    // The file its synthesizer was loaded from; empty for the built-in font.
    std::string fontPath;
    std::unique_ptr<SoundFontSynth> synth;
};

// The MIDI or the PCM voice: one converted sound at a time.
struct AudioVoice {
    // MIDI only: the playing resource's id, 0 for none.
    std::uint32_t id = 0;
    bool playing = false;
    bool loop = false;
    AudioClip clip;
    // Bytes already mixed.
    int position = 0;

    // Empties the record and hands over the sound it held, which the caller
    // frees with no lock held.
    AudioClip reset() {
        AudioClip held = clip;
        *this = AudioVoice{};
        return held;
    }
};

// The id after `last`, never 0.
unsigned audio_next_sfx_id(unsigned last);

class SynthImpl final : public Synth {
public:
    // With openDevice false no device is ever opened: tests and benchmarks
    // call audio_fill_buffer themselves.
    explicit SynthImpl(bool openDevice);
    ~SynthImpl() override;
    SynthImpl(const SynthImpl&) = delete;
    SynthImpl& operator=(const SynthImpl&) = delete;

    unsigned sfxId() override;
    std::size_t sfxCount() const override;
    int channelCount() const override;
    std::string useSoundFont() override;
    bool useSoundFont(const char* path) override;
    void test(unsigned milliseconds) override;
    bool sfx(AudioSfx* effect, bool locked, unsigned id, bool loop) override;
    bool stopSfx(unsigned id) override;
    bool play(const char* music, int channel, int preset, bool loop, bool locked) override;
    bool stopPlay(int channel) override;
    bool midi(int rate, int channels, const unsigned char* data, std::size_t size, bool loop,
              unsigned id) override;
    bool stopMidi(unsigned id) override;
    bool pcm(int rate, unsigned format, int channels, const unsigned char* data, std::size_t size,
             bool loop) override;
    bool stopPcm() override;
    void inspire() override;
    void pause(bool paused) override;
    void stop() override;
    bool mute() const override;
    void mute(bool muted) override;
    float sfxVolume() const override;
    void sfxVolume(float volume) override;
    float musicVolume() const override;
    void musicVolume(float volume) override;
    float pcmVolume() const override;
    void pcmVolume(float volume) override;
    void render() override {}

    // True while the device is paused, by pause(true) or after silence.
    bool paused() const { return paused_.load(); }
    // The channel's record, for tests that play its synthesizer directly.
    AudioChannel* channel(int index) { return channels_.at(std::size_t(index)); }

private:
    friend void audio_fill_buffer(SynthImpl* synth, Uint8* stream, int length);

    void makeChannels();
    // Every start resumes the device, opening it the first time.
    void resume();
    float readVolume(const float& volume) const;
    void storeVolume(float& volume, float value);
    // The new synthesizer for channel 0, loaded with no lock held; null
    // when the font cannot be read. Sets `changes` when the path asks for
    // another font than channel 0 has.
    std::unique_ptr<SoundFontSynth> loadFont(const char* path, bool& changes);
    std::unique_ptr<SoundFontSynth> withOutput(std::unique_ptr<SoundFontSynth> synth) const;

    // The mixer's steps, one device callback (audio_mixer.cpp).
    void fill(Uint8* stream, int length);
    bool mixEffects(Uint8* stream, int length, bool muted);
    void mixChannels(Uint8* stream, int length, bool muted, bool& written);
    void mixVoice(std::recursive_mutex& mutex, AudioVoice& voice, float volume, Uint8* stream, int length,
                  bool& written);
    void countSilence();

    SDL_AudioSpec spec_{};
    int sampleRate_ = 44100;
    mutable std::recursive_mutex effectsMutex_;
    std::atomic<unsigned> lastSfxId_{0};
    std::vector<AudioSfx*> active_;
    std::vector<AudioSfx*> waiting_;
    std::recursive_mutex musicMutex_;
    std::vector<AudioChannel*> channels_;
    std::recursive_mutex midiMutex_;
    AudioVoice midi_;
    std::recursive_mutex pcmMutex_;
    AudioVoice pcm_;
    mutable std::mutex volumeMutex_;
    std::string fontPath_;
    bool muted_ = false;
    float sfxVolume_ = 1.0f;
    float musicVolume_ = 1.0f;
    float pcmVolume_ = 1.0f;
    std::atomic<bool> paused_{true};
    // Whether the device was opened or tried; true from the start without one.
    std::atomic<bool> deviceTried_;
    int silentCallbacks_ = 0;
};

// The device callback's work: renders and mixes `length` bytes of stereo
// signed 16-bit frames into the stream.
void audio_fill_buffer(SynthImpl* synth, Uint8* stream, int length);
// A SynthImpl that opens no device, from the interpreter's memory.
SynthImpl* audio_create_without_device();
