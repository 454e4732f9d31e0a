#pragma once
// A SoundFont synthesizer: voices that play a font's regions with their
// volume envelopes, driven by notes on presets or by the sixteen channels
// of MIDI (program, bank, controllers, pitch bend), rendered to floats or
// to 16-bit samples. Copies share the font and have voices of their own.
//
// One synthesizer is used by one thread at a time; copies may be used by
// different threads, as the font they share is never written.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "sound_font.h"

class SoundFontSynth {
public:
    enum Output { Mono, StereoInterleaved };

    // Null when the bytes or the stream's contents are no SoundFont 2 file.
    static std::unique_ptr<SoundFontSynth> load(const void* data, std::size_t size);
    static std::unique_ptr<SoundFontSynth> load(std::FILE* stream);
    explicit SoundFontSynth(std::shared_ptr<const SoundFont> font);

    // The same font and output, no voices, channels as when loaded.
    std::unique_ptr<SoundFontSynth> copy() const;

    // A sample rate below 1 keeps the current one; the gain is in decibels.
    void output(Output mode, int sampleRate, float gainDecibels);

    int presetCount() const { return int(font_->presets.size()); }
    // The index of the preset with that bank and number, or -1.
    int presetIndex(int bank, int number) const;
    int activeVoices() const;

    // Notes on a preset index, outside the channels; the velocity is 0 to 1
    // and a velocity of 0 ends the note.
    void noteOn(int preset, int key, float velocity);
    void noteOff(int preset, int key);
    void noteOffAll();
    void soundOffAll();

    // MIDI channels 0 to 15; anything else is ignored. Channel 9 plays
    // drums (bank 128) unless a bank is chosen for it.
    void channelNoteOn(int channel, int key, float velocity);
    void channelNoteOff(int channel, int key);
    // The preset with the program number in the channel's bank, else in
    // bank 0 (128 for drums), else the first preset.
    void channelProgram(int channel, int program);
    void channelBank(int channel, int bank);
    void channelControl(int channel, int controller, int value);
    // 0 to 16383, 8192 in the middle.
    void channelPitchBend(int channel, int value);
    int channelPreset(int channel) const;

    // frames samples per channel of output; with mix they are added to what
    // the buffer holds (16-bit sums saturate).
    void render(float* buffer, int frames, bool mix);
    void render(std::int16_t* buffer, int frames, bool mix);

private:
    struct Channel {
        int preset = 0;
        int bank = 0;
        int program = 0;
        bool bankChosen = false;
        float volume = 100.0f / 127.0f;
        float expression = 1.0f;
        float pan = 0.0f;
        int pitchBend = 8192;
        float bendRangeSemitones = 2.0f;
        bool sustain = false;
        int rpn = 0x3FFF;
    };

    struct Voice {
        enum Stage { Off, Delay, Attack, Hold, Decay, Sustain, Release };
        const SoundFontRegion* region = nullptr;
        int preset = -1;
        int channel = -1;
        int key = 0;
        // Pressed is cleared by the key's release; a held sustain pedal
        // then keeps the voice sounding until the pedal goes up.
        bool pressed = false;
        double position = 0;
        float gain = 0;
        Stage stage = Off;
        float level = 0;
        float levelStep = 0;
        float levelFactor = 1;
        float sustainLevel = 0;
        int stageSamples = 0;
        float holdSeconds = 0;
        float decaySeconds = 0;
    };

    void startVoice(int preset, int channel, int key, float velocity);
    void releaseVoice(Voice& voice);
    void enterStage(Voice& voice, Voice::Stage stage);
    void stepEnvelope(Voice& voice);
    void renderVoice(Voice& voice, float* buffer, int frames);
    void resetChannel(Channel& channel, int index);
    bool validChannel(int channel) const { return channel >= 0 && channel < 16; }

    std::shared_ptr<const SoundFont> font_;
    Output output_ = StereoInterleaved;
    int sampleRate_ = 44100;
    float gain_ = 1.0f;
    std::vector<Voice> voices_;
    Channel channels_[16];
    std::vector<float> scratch_;
};
