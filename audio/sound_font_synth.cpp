/*
 * Turns notes into sound. Starting a note makes one voice for each region of the preset whose key
 * and velocity ranges match, and rendering adds the live voices into the buffer one after another.
 * Direct notes and channel notes share one list of voices, and direct ones carry channel -1. Each
 * voice runs its own envelope: enterStage prepares a stage and stepEnvelope advances it by one
 * frame. A voice whose stage is Off is a free slot. Channel settings are read once per voice in
 * each render call, so render up to an event, apply it, then render on.
 */
#include "sound_font_synth.h"

#include <algorithm>
#include <cmath>

namespace {

// Envelopes fall by 96 dB over their decay and release times; a voice
// whose level is below this has ended.
constexpr float SilentLevel = 1.0e-5f;
constexpr float FallDecibels = 96.0f;

float decibels_to_gain(float decibels) { return std::pow(10.0f, decibels / 20.0f); }
// The argument is an attenuation, so larger values are quieter: 200 centibels are 20 dB down, a
// gain of 0.1.
float centibels_to_gain(float centibels) { return decibels_to_gain(-centibels / 10.0f); }

// The per-sample factor that takes a level down by FallDecibels over n
// samples.
float fall_factor(int samples) { return decibels_to_gain(-FallDecibels / float(std::max(samples, 1))); }

}  // namespace

std::unique_ptr<SoundFontSynth> SoundFontSynth::load(const void* data, std::size_t size) {
    SoundFontMemoryStream stream(data, size);
    auto font = sound_font_read(stream);
    return font ? std::make_unique<SoundFontSynth>(font) : nullptr;
}

std::unique_ptr<SoundFontSynth> SoundFontSynth::load(std::FILE* file) {
    if (!file) return nullptr;
    SoundFontFileStream stream(file);
    auto font = sound_font_read(stream);
    return font ? std::make_unique<SoundFontSynth>(font) : nullptr;
}

// Resetting a channel looks its preset up in font_, so the font must be there, and not null,
// before the loop runs.
SoundFontSynth::SoundFontSynth(std::shared_ptr<const SoundFont> font) : font_(std::move(font)) {
    for (int i = 0; i < 16; i++) resetChannel(channels_[i], i);
}

std::unique_ptr<SoundFontSynth> SoundFontSynth::copy() const {
    auto synth = std::make_unique<SoundFontSynth>(font_);
    synth->output_ = output_;
    synth->sampleRate_ = sampleRate_;
    synth->gain_ = gain_;
    return synth;
}

// Best called before notes start. Pitch, pan and gain follow at the next render, but a stage
// already entered keeps the length it was given in samples at the old rate.
void SoundFontSynth::output(Output mode, int sampleRate, float gainDecibels) {
    output_ = mode;
    if (sampleRate >= 1) sampleRate_ = sampleRate;
    gain_ = decibels_to_gain(gainDecibels);
}

// A linear search in which the first match wins when a bank and number occur twice.
int SoundFontSynth::presetIndex(int bank, int number) const {
    for (std::size_t i = 0; i < font_->presets.size(); i++)
        if (font_->presets[i].bank == bank && font_->presets[i].number == number) return int(i);
    return -1;
}

int SoundFontSynth::activeVoices() const {
    return int(std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.stage != Voice::Off; }));
}

void SoundFontSynth::noteOn(int preset, int key, float velocity) {
    if (velocity <= 0) {
        noteOff(preset, key);
        return;
    }
    startVoice(preset, -1, key, velocity);
}

// Releases every pressed direct voice of the key, including those of repeated noteOn calls, which
// stack up because noteOn does not end the earlier note. Channel voices are left alone.
void SoundFontSynth::noteOff(int preset, int key) {
    for (Voice& voice : voices_)
        if (voice.stage != Voice::Off && voice.channel < 0 && voice.preset == preset && voice.key == key &&
            voice.pressed)
            releaseVoice(voice);
}

// Goes through releaseVoice, so channel voices whose sustain pedal is down merely stop being
// pressed and sound on until the pedal goes up.
void SoundFontSynth::noteOffAll() {
    for (Voice& voice : voices_)
        if (voice.stage != Voice::Off && voice.stage != Voice::Release) releaseVoice(voice);
}

// Cuts without a release stage. The slots stay in the list for startVoice to fill again.
void SoundFontSynth::soundOffAll() {
    for (Voice& voice : voices_) voice.stage = Voice::Off;
}

// The range check also covers a font without presets, where channels hold index 0. Callers have
// already dealt with velocities of 0 and below.
void SoundFontSynth::startVoice(int preset, int channel, int key, float velocity) {
    if (preset < 0 || preset >= presetCount() || key < 0 || key > 127) return;
    velocity = std::min(velocity, 1.0f);
    // Regions are matched on MIDI's whole-number scale: 0.5 gives 63.5, rounded to 64. The lower
    // limit of 1 keeps a very soft note, such as 0.001, from becoming 0, which means note off.
    int midiVelocity = std::clamp(int(std::lround(velocity * 127.0f)), 1, 127);
    for (const SoundFontRegion& region : font_->presets[std::size_t(preset)].regions) {
        if (key < region.keyLow || key > region.keyHigh || midiVelocity < region.velocityLow ||
            midiVelocity > region.velocityHigh)
            continue;
        if (region.exclusiveClass)
            for (Voice& other : voices_)
                if (other.stage != Voice::Off && other.preset == preset && other.channel == channel &&
                    other.region->exclusiveClass == region.exclusiveClass)
                    other.stage = Voice::Off;
        // Reuses an ended voice before growing the list. Growing may move all voices, so no
        // reference to a voice may be kept across this step.
        auto slot = std::find_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.stage == Voice::Off; });
        if (slot == voices_.end()) slot = voices_.insert(voices_.end(), Voice{});
        Voice& voice = *slot;
        voice = Voice{};
        // Points into the font, which font_ keeps alive and nothing changes, so a later program
        // change does not disturb a sounding voice.
        voice.region = &region;
        voice.preset = preset;
        voice.channel = channel;
        voice.key = key;
        voice.pressed = true;
        voice.position = region.start;
        // Squaring the velocity makes soft notes fall off faster: 0.5 gives a quarter of the full
        // amplitude, about 12 dB down.
        voice.gain = velocity * velocity * centibels_to_gain(region.attenuationCentibels);
        voice.sustainLevel = centibels_to_gain(region.sustainCentibels);
        // Timecents are 1200 to a doubling. With keyToHold 100, key 36 gives 100 * 24 / 1200 = 2,
        // so the hold lasts four times as long, while key 84 gives a quarter.
        voice.holdSeconds = region.hold * float(std::exp2(region.keyToHold * (60 - key) / 1200.0));
        voice.decaySeconds = region.decay * float(std::exp2(region.keyToDecay * (60 - key) / 1200.0));
        // Comes last because entering a stage reads the region, hold, decay and sustain values set
        // above, and may run through several empty stages at once.
        enterStage(voice, Voice::Delay);
    }
}

// Clearing pressed comes first: when the pedal is down the voice stays in its stage, and the
// cleared flag is how channelControl later finds it.
void SoundFontSynth::releaseVoice(Voice& voice) {
    voice.pressed = false;
    if (voice.channel >= 0 && channels_[voice.channel].sustain) return;
    enterStage(voice, Voice::Release);
}

// Sets up a stage; stages of no length pass straight on to the next.
void SoundFontSynth::enterStage(Voice& voice, Voice::Stage stage) {
    // The cap keeps the conversion to int within range for very long times or high sample rates.
    auto samples = [&](float seconds) { return int(std::min(seconds * float(sampleRate_), 1.0e9f)); };
    voice.stage = stage;
    switch (stage) {
    case Voice::Delay:
        voice.level = 0;
        voice.stageSamples = samples(voice.region->delay);
        if (voice.stageSamples <= 0) enterStage(voice, Voice::Attack);
        break;
    // The level climbs in equal steps from the 0 set by Delay. Hold then sets it to exactly 1,
    // which removes any rounding left from the steps.
    case Voice::Attack:
        voice.stageSamples = samples(voice.region->attack);
        voice.levelStep = voice.stageSamples > 0 ? 1.0f / float(voice.stageSamples) : 1.0f;
        if (voice.stageSamples <= 0) {
            voice.level = 1;
            enterStage(voice, Voice::Hold);
        }
        break;
    case Voice::Hold:
        voice.level = 1;
        voice.stageSamples = samples(voice.holdSeconds);
        if (voice.stageSamples <= 0) enterStage(voice, Voice::Decay);
        break;
    // The decay time is that of a full 96 dB fall, and the stage ends on reaching the sustain
    // level, not after a count. With sustain at 240 centibels, 24 dB, it takes a quarter of the
    // time.
    case Voice::Decay:
        voice.stageSamples = samples(voice.decaySeconds);
        voice.levelFactor = fall_factor(voice.stageSamples);
        if (voice.stageSamples <= 0 || voice.level <= voice.sustainLevel) {
            voice.level = std::min(voice.level, voice.sustainLevel);
            enterStage(voice, Voice::Sustain);
        }
        break;
    // A voice that would sustain in silence is ended here, so its slot is freed without waiting
    // for a note off.
    case Voice::Sustain:
        if (voice.sustainLevel < SilentLevel) voice.stage = Voice::Off;
        break;
    // Falls from whatever level the voice has reached, so a key let go during the attack does not
    // jump. A release time of 0 still gives a factor, which ends the voice within two frames.
    case Voice::Release:
        voice.stageSamples = samples(voice.region->release);
        voice.levelFactor = fall_factor(voice.stageSamples);
        break;
    case Voice::Off:
        break;
    }
}

// Called once after each rendered frame. Delay, Attack and Hold end by count; Decay and Release
// end by level.
void SoundFontSynth::stepEnvelope(Voice& voice) {
    switch (voice.stage) {
    case Voice::Delay:
    case Voice::Hold:
        if (--voice.stageSamples <= 0) enterStage(voice, voice.stage == Voice::Delay ? Voice::Attack : Voice::Decay);
        break;
    case Voice::Attack:
        voice.level += voice.levelStep;
        if (--voice.stageSamples <= 0) enterStage(voice, Voice::Hold);
        break;
    case Voice::Decay:
        voice.level *= voice.levelFactor;
        if (voice.level <= voice.sustainLevel) {
            voice.level = voice.sustainLevel;
            enterStage(voice, Voice::Sustain);
        }
        break;
    case Voice::Release:
        voice.level *= voice.levelFactor;
        if (voice.level < SilentLevel) voice.stage = Voice::Off;
        break;
    case Voice::Sustain:
    case Voice::Off:
        break;
    }
}

// Adds to the buffer and never clears it; render does that beforehand when not mixing. Position
// and envelope stay in the voice, so the next call carries on where this one stopped.
void SoundFontSynth::renderVoice(Voice& voice, float* buffer, int frames) {
    const SoundFontRegion& region = *voice.region;
    const float* samples = font_->samples.data();
    float pan = region.pan;
    float gain = voice.gain * gain_;
    // A scaleTuning of 100 is one semitone per key: 12 keys above the root give 1200 cents, which
    // doubles the step. With 0, every key plays at the same pitch.
    double cents = double(voice.key - region.rootKey) * region.scaleTuning + region.tuneCents;
    if (voice.channel >= 0) {
        const Channel& channel = channels_[voice.channel];
        float volume = channel.volume * channel.expression;
        gain *= volume * volume;
        pan = std::clamp(pan + channel.pan, -0.5f, 0.5f);
        // With a range of 2 semitones, a bend of 12288 adds 0.5 * 2 * 100 = 100 cents.
        cents += (channel.pitchBend - 8192) / 8192.0 * channel.bendRangeSemitones * 100.0;
    }
    // Ten octaves either way is past anything audible and keeps the step a
    // number the sample position can still follow.
    double step = std::exp2(std::clamp(cents, -12000.0, 12000.0) / 1200.0) * region.sampleRate / sampleRate_;
    float left = gain, right = gain;
    if (output_ == StereoInterleaved) {
        // Maps pan to a quarter circle so that the squares of left and right add up to the same
        // power everywhere. The middle gives about 0.707 on both sides.
        float angle = (pan + 0.5f) * 1.5707964f;
        left = gain * std::cos(angle);
        right = gain * std::sin(angle);
    }
    int stride = output_ == StereoInterleaved ? 2 : 1;
    double loopLength = double(region.loopEnd - region.loopStart);

    for (int i = 0; i < frames && voice.stage != Voice::Off; i++) {
        // Tested on each frame because the envelope can enter Release inside this loop's
        // neighbours, the event calls between renders; an UntilRelease voice then leaves its loop
        // and plays on to the region's end.
        bool looping = region.loopMode == SoundFontRegion::Continuous ||
                       (region.loopMode == SoundFontRegion::UntilRelease && voice.stage != Voice::Release);
        if (looping) {
            // fmod rather than subtracting: a step of many loop lengths
            // would otherwise take as many rounds.
            if (voice.position >= region.loopEnd)
                voice.position = region.loopStart + std::fmod(voice.position - region.loopStart, loopLength);
        } else if (voice.position >= region.end) {
            voice.stage = Voice::Off;
            break;
        }
        auto index = std::uint32_t(voice.position);
        float fraction = float(voice.position - index);
        std::uint32_t next = index + 1;
        // Interpolation needs the following sample. In a loop that is the loop's first one, so the
        // seam is smooth; at the region's end it is silence, so the read never goes past end.
        float nextSample = looping && next >= region.loopEnd ? samples[region.loopStart]
                           : next < region.end               ? samples[next]
                                                             : 0.0f;
        // Position 10.25 mixes three quarters of sample 10 with a quarter of sample 11.
        float value = (samples[index] + (nextSample - samples[index]) * fraction) * voice.level;
        buffer[i * stride] += value * left;
        if (stride == 2) buffer[i * stride + 1] += value * right;
        voice.position += step;
        stepEnvelope(voice);
    }
}

void SoundFontSynth::render(float* buffer, int frames, bool mix) {
    if (frames <= 0) return;
    int stride = output_ == StereoInterleaved ? 2 : 1;
    if (!mix) std::fill(buffer, buffer + std::size_t(frames) * stride, 0.0f);
    for (Voice& voice : voices_)
        if (voice.stage != Voice::Off) renderVoice(voice, buffer, frames);
}

// Voices are summed as floats in scratch_ and converted once, so loud voices can cancel out before
// clipping applies.
void SoundFontSynth::render(std::int16_t* buffer, int frames, bool mix) {
    if (frames <= 0) return;
    std::size_t count = std::size_t(frames) * (output_ == StereoInterleaved ? 2 : 1);
    scratch_.resize(count);
    render(scratch_.data(), frames, false);
    for (std::size_t i = 0; i < count; i++) {
        // Converting a NaN to int is undefined, so it becomes silence.
        float v = std::isnan(scratch_[i]) ? 0.0f : scratch_[i];
        // The limits are tested before the conversion, so huge values never reach int. Within
        // them, the product truncates into the 16-bit range: 1.0 gives 32767.5 and so 32767.
        int sample = v < -1.0000457f ? -32768 : v > 1.0000151f ? 32767 : int(v * 32767.5f);
        if (mix) sample = std::clamp(sample + buffer[i], -32768, 32767);
        buffer[i] = std::int16_t(sample);
    }
}

// The drum bank must be set before channelProgram looks the preset up. bankChosen stays false,
// which keeps the drum fallback in force.
void SoundFontSynth::resetChannel(Channel& channel, int index) {
    channel = Channel{};
    if (index == 9) channel.bank = 128;
    channelProgram(index, 0);
}

// Lets go of the same key first, so a repeated note does not leave an older voice pressed. This
// happens even when the velocity is 0, which makes that a note off.
void SoundFontSynth::channelNoteOn(int channel, int key, float velocity) {
    if (!validChannel(channel)) return;
    channelNoteOff(channel, key);
    if (velocity > 0) startVoice(channels_[channel].preset, channel, key, velocity);
}

void SoundFontSynth::channelNoteOff(int channel, int key) {
    if (!validChannel(channel)) return;
    for (Voice& voice : voices_)
        if (voice.stage != Voice::Off && voice.channel == channel && voice.key == key && voice.pressed)
            releaseVoice(voice);
}

// For bank 5, program 40, tries that pair, then bank 0 with program 40, then bank 0 with program
// 0, then index 0. Sounding voices keep their regions, and their note offs still match by channel
// and key.
void SoundFontSynth::channelProgram(int channel, int program) {
    if (!validChannel(channel)) return;
    Channel& state = channels_[channel];
    int fallbackBank = channel == 9 && !state.bankChosen ? 128 : 0;
    int index = presetIndex(state.bank, program);
    if (index < 0) index = presetIndex(fallbackBank, program);
    if (index < 0) index = presetIndex(fallbackBank, 0);
    state.program = program;
    state.preset = index < 0 ? 0 : index;
}

// The preset stays as it is until the next channelProgram call, so the bank has to be sent before
// the program.
void SoundFontSynth::channelBank(int channel, int bank) {
    if (!validChannel(channel)) return;
    channels_[channel].bank = bank;
    channels_[channel].bankChosen = true;
}

int SoundFontSynth::channelPreset(int channel) const { return validChannel(channel) ? channels_[channel].preset : -1; }

void SoundFontSynth::channelPitchBend(int channel, int value) {
    if (validChannel(channel)) channels_[channel].pitchBend = std::clamp(value, 0, 16383);
}

void SoundFontSynth::channelControl(int channel, int controller, int value) {
    if (!validChannel(channel)) return;
    Channel& state = channels_[channel];
    value = std::clamp(value, 0, 127);
    switch (controller) {
    case 0: channelBank(channel, value); break;
    case 6:
        // Data entry sets whole semitones and keeps the fraction, while controller 38 sets
        // hundredths and keeps the whole part: 12 followed by 50 gives 12.5.
        if (state.rpn == 0) state.bendRangeSemitones = float(value) + std::fmod(state.bendRangeSemitones, 1.0f);
        break;
    case 38:
        if (state.rpn == 0) state.bendRangeSemitones = std::floor(state.bendRangeSemitones) + float(value) / 100.0f;
        break;
    case 7: state.volume = float(value) / 127.0f; break;
    // 64 is the middle, 0 is -0.5 and 127 is about 0.49. renderVoice adds this to the region's own
    // pan.
    case 10: state.pan = float(value - 64) / 128.0f; break;
    case 11: state.expression = float(value) / 127.0f; break;
    case 64:
        state.sustain = value >= 64;
        // Pedal up releases the voices whose keys have already been let go; keys still down play
        // on.
        if (!state.sustain)
            for (Voice& voice : voices_)
                if (voice.stage != Voice::Off && voice.stage != Voice::Release && voice.channel == channel &&
                    !voice.pressed)
                    enterStage(voice, Voice::Release);
        break;
    // Choosing a non-registered parameter deselects the registered one, so data entry meant for it
    // cannot change the bend range.
    case 98: case 99: state.rpn = 0x3FFF; break;
    // The parameter number has 14 bits, with the low seven here and the high seven from controller
    // 101. Both must be sent as 0 to select the bend range.
    case 100: state.rpn = (state.rpn & 0x3F80) | value; break;
    case 101: state.rpn = (state.rpn & 0x7F) | value << 7; break;
    case 120:
        for (Voice& voice : voices_)
            if (voice.channel == channel) voice.stage = Voice::Off;
        break;
    case 121:
        state.volume = 100.0f / 127.0f;
        state.expression = 1;
        state.pan = 0;
        state.pitchBend = 8192;
        state.sustain = false;
        state.rpn = 0x3FFF;
        break;
    case 123:
        // Like single note offs, this respects the sustain pedal, whereas controller 120 silences
        // the channel at once.
        for (Voice& voice : voices_)
            if (voice.stage != Voice::Off && voice.channel == channel && voice.pressed) releaseVoice(voice);
        break;
    default: break;
    }
}
