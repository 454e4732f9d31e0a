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
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "audio_convert.h"
#include "audio_effect.h"
#include "music_string.h"
#include "sound_font_synth.h"
#include "synth.h"

class SynthImpl;

// One music channel. Channels start stopped; a stopped channel is neither
// stepped by the music player nor rendered.
struct AudioChannel {
    explicit AudioChannel(SynthImpl* channelOwner) : owner(channelOwner) {}

    SynthImpl* owner;
    // Set by play, cleared by the player when it takes the new string.
    bool started = true;
    bool stopRequested = true;
    // The file its synthesizer was loaded from; empty for the built-in font.
    std::string fontPath;
    std::unique_ptr<SoundFontSynth> synth;
    std::string music;
    int preset = 0;
    bool loop = false;
    // Steady-clock nanoseconds of the last step; 0 before the first.
    std::uint64_t lastStep = 0;
    // Its cursor points into `music`.
    MusicState state;
};

// A music string started while the driver was locked.
struct AudioNotes {
    std::string music;
    int channel = 0;
    int preset = 0;
    bool loop = false;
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
    // The channel's record, for tests that play its synthesizer directly,
    // which counts as a first sound.
    AudioChannel* channel(int index) {
        useBuiltInFontOnce();
        return channels_.at(std::size_t(index));
    }
    // One pass of the music player over the channels: true when one ran.
    // The player thread's work, public for benchmarks.
    bool stepChannels();
    // Whether a channel is playing a string, and how many voices its
    // synthesizer sounds, read under the music mutex while the player runs.
    bool channelPlaying(int index);
    int channelVoices(int index);

private:
    friend void audio_fill_buffer(SynthImpl* synth, Uint8* stream, int length);

    void makeChannels();
    // The music player "+AUDIO" (synth_music.cpp): passes over the channels
    // every 10 ms while one runs; ends 300 ms after a pass in which none
    // did, unless a channel was started meanwhile.
    void runPlayer();
    void stepChannel(AudioChannel& channel);
    bool startedChannel() const;
    void startWaitingEffects();
    void startPendingMusic();
    // Stops every channel; on each turn of the wait again, so that a start
    // made meanwhile on another thread cannot keep the player alive.
    void stopMusic();
    // Every start resumes the device, opening it the first time, and gives
    // the channels the built-in font if nothing gave them one before.
    void resume();
    void useBuiltInFontOnce();
    // Gives every channel after the first a copy of the first's font; the
    // replaced synthesizers are handed back, to be destroyed with no lock
    // held.
    void copyFirstFont(std::vector<std::unique_ptr<SoundFontSynth>>& old);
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
    std::vector<AudioNotes> pending_;
    // The music player; joinable while one runs. Handed over under the
    // music mutex: the ending player detaches it, and play starts a new
    // player exactly when it finds it detached.
    std::thread player_;
    std::condition_variable_any playerEnded_;
    std::recursive_mutex midiMutex_;
    AudioVoice midi_;
    std::recursive_mutex pcmMutex_;
    AudioVoice pcm_;
    mutable std::mutex volumeMutex_;
    std::string fontPath_;
    // The built-in font is read at the first sound, not with the Synth: an
    // interpreter that plays nothing never reads it.
    std::once_flag builtInFont_;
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
