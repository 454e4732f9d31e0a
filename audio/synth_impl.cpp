#include "synth_impl.h"

#include <algorithm>
#include <cmath>

#include "audio.h"
#include "audio_device.h"
#include "lmp_interpreter.h"
#include "minimal_sound_font.h"

namespace {

constexpr int DEVICE_RATE = 44100;
// One thirtieth of a second.
constexpr int DEVICE_FRAMES = 1470;
constexpr int CHANNEL_COUNT = 2;
// Starts held back while the driver was locked get in while fewer play.
constexpr std::size_t MAX_ACTIVE_EFFECTS = 4;
constexpr int TEST_TONE_TYPE = 5;
constexpr int TEST_TONE_HZ = 500;

void SDLCALL audio_callback(void* synth, Uint8* stream, int length) {
    audio_fill_buffer(static_cast<SynthImpl*>(synth), stream, length);
}

float clamp_volume(float volume) { return std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f); }

void destroy_all(std::vector<AudioSfx*>& effects) {
    for (AudioSfx* effect : effects) audio_sfx_destroy(effect);
    effects.clear();
}

// Removes and destroys the first effect with the id; true when one had it.
bool destroy_first(std::vector<AudioSfx*>& effects, unsigned id) {
    auto found = std::find_if(effects.begin(), effects.end(), [id](AudioSfx* e) { return e->id == id; });
    if (found == effects.end()) return false;
    audio_sfx_destroy(*found);
    effects.erase(found);
    return true;
}

}  // namespace

unsigned audio_next_sfx_id(unsigned last) { return last + 1 == 0 ? 1 : last + 1; }

SynthImpl::SynthImpl(bool openDevice) : deviceTried_(!openDevice) {
    spec_.freq = DEVICE_RATE;
    spec_.format = AUDIO_S16LSB;
    spec_.channels = 2;
    spec_.silence = 0;
    spec_.samples = DEVICE_FRAMES;
    spec_.callback = audio_callback;
    spec_.userdata = this;
    makeChannels();
    pause(false);
}

// The device opens with the first sound rather than with the Synth: an
// interpreter that plays nothing never probes for a sound card, nor waits
// at its end for SDL's close, which lets two or three periods drain (a
// tenth of a second and more).
void SynthImpl::resume() {
    useBuiltInFontOnce();
    if (!deviceTried_.exchange(true)) {
        SDL_AudioSpec wanted = spec_;
        // SDL opens the device paused.
        if (audio_device_open(wanted, this)) paused_.store(true);
    }
    pause(false);
}

SynthImpl::~SynthImpl() {
    pause(true);
    audio_device_close(this);
    stop();
    for (AudioChannel*& channel : channels_) lmp_delete(channel);
}

// The channels start without a font: the mixer passes over them until the
// first sound gives them one.
void SynthImpl::makeChannels() {
    for (int i = 0; i < CHANNEL_COUNT; i++) {
        AudioChannel* channel = lmp_new<AudioChannel>(this);
        if (!channel) break;
        channels_.push_back(channel);
    }
}

// A font the program chose before its first sound stays; the first channel
// plays the built-in one otherwise, and the others share its data.
void SynthImpl::useBuiltInFontOnce() {
    std::call_once(builtInFont_, [this] {
        {
            std::lock_guard<std::recursive_mutex> lock(musicMutex_);
            if (channels_.empty() || channels_[0]->synth) return;
        }
        auto font = withOutput(SoundFontSynth::load(AUDIO_MINIMAL_SOUND_FONT, AUDIO_MINIMAL_SOUND_FONT_SIZE));
        std::vector<std::unique_ptr<SoundFontSynth>> old;
        std::lock_guard<std::recursive_mutex> lock(musicMutex_);
        if (!font || channels_[0]->synth) return;
        channels_[0]->synth = std::move(font);
        copyFirstFont(old);
    });
}

void SynthImpl::copyFirstFont(std::vector<std::unique_ptr<SoundFontSynth>>& old) {
    AudioChannel* first = channels_[0];
    for (std::size_t i = 1; i < channels_.size(); i++) {
        old.push_back(std::move(channels_[i]->synth));
        channels_[i]->synth = first->synth ? first->synth->copy() : nullptr;
        channels_[i]->fontPath.clear();
    }
}

std::unique_ptr<SoundFontSynth> SynthImpl::withOutput(std::unique_ptr<SoundFontSynth> synth) const {
    if (synth) synth->output(SoundFontSynth::StereoInterleaved, sampleRate_ > 0 ? sampleRate_ : DEVICE_RATE, 0.0f);
    return synth;
}

unsigned SynthImpl::sfxId() {
    unsigned last = lastSfxId_.load();
    while (!lastSfxId_.compare_exchange_weak(last, audio_next_sfx_id(last))) {
    }
    return audio_next_sfx_id(last);
}

std::size_t SynthImpl::sfxCount() const {
    std::lock_guard<std::recursive_mutex> lock(effectsMutex_);
    return active_.size();
}

int SynthImpl::channelCount() const { return int(channels_.size()); }

void SynthImpl::test(unsigned milliseconds) {
    AudioWave wave;
    float seconds = float(milliseconds) / 1000.0f;
    wave.push_back(AudioSample{false, TEST_TONE_TYPE, TEST_TONE_HZ, seconds, seconds, 1.0f});
    sfx(audio_sfx(&wave), false, 0, false);
}

bool SynthImpl::sfx(AudioSfx* effect, bool locked, unsigned id, bool loop) {
    if (!effect) return false;
    resume();
    std::lock_guard<std::recursive_mutex> lock(effectsMutex_);
    effect->id = id;
    effect->loop = loop;
    (locked ? waiting_ : active_).push_back(effect);
    return true;
}

bool SynthImpl::stopSfx(unsigned id) {
    std::lock_guard<std::recursive_mutex> lock(effectsMutex_);
    destroy_first(active_, id);
    destroy_first(waiting_, id);
    return true;
}

void SynthImpl::inspire() {
    startWaitingEffects();
    startPendingMusic();
}

void SynthImpl::startWaitingEffects() {
    {
        std::lock_guard<std::recursive_mutex> lock(effectsMutex_);
        if (waiting_.empty()) return;
    }
    resume();
    std::lock_guard<std::recursive_mutex> lock(effectsMutex_);
    for (AudioSfx* effect : waiting_) {
        if (active_.size() < MAX_ACTIVE_EFFECTS)
            active_.push_back(effect);
        else
            audio_sfx_destroy(effect);
    }
    waiting_.clear();
}

void SynthImpl::pause(bool paused) {
    if (paused_.exchange(paused) != paused) audio_device_pause(this, paused);
}

// Each step under its own mutex, never two at once. Held-back starts go
// with the sounds: a string left pending would start again at the next
// unlock, after the program that played it has ended.
void SynthImpl::stop() {
    {
        std::lock_guard<std::recursive_mutex> lock(effectsMutex_);
        destroy_all(active_);
        destroy_all(waiting_);
    }
    stopMusic();
    stopMidi(0);
    stopPcm();
}

bool SynthImpl::mute() const {
    std::lock_guard<std::mutex> lock(volumeMutex_);
    return muted_;
}

// The device resumes only after the volume mutex is released: the callback
// takes it while SDL's device lock is held.
void SynthImpl::mute(bool muted) {
    {
        std::lock_guard<std::mutex> lock(volumeMutex_);
        muted_ = muted;
    }
    if (!muted) pause(false);
}

float SynthImpl::readVolume(const float& volume) const {
    std::lock_guard<std::mutex> lock(volumeMutex_);
    return volume;
}

void SynthImpl::storeVolume(float& volume, float value) {
    std::lock_guard<std::mutex> lock(volumeMutex_);
    volume = clamp_volume(value);
}

float SynthImpl::sfxVolume() const { return readVolume(sfxVolume_); }
void SynthImpl::sfxVolume(float volume) { storeVolume(sfxVolume_, volume); }
float SynthImpl::musicVolume() const { return readVolume(musicVolume_); }
void SynthImpl::musicVolume(float volume) { storeVolume(musicVolume_, volume); }
float SynthImpl::pcmVolume() const { return readVolume(pcmVolume_); }
void SynthImpl::pcmVolume(float volume) { storeVolume(pcmVolume_, volume); }

SynthImpl* audio_create_without_device() { return lmp_new<SynthImpl>(false); }

Synth* audio_create() { return lmp_new<SynthImpl>(true); }

void audio_destroy(Synth* audio) { lmp_delete(audio); }

void audio_reset(void* audio) {
    if (!audio) return;
    Synth* synth = static_cast<Synth*>(audio);
    synth->useSoundFont(nullptr);
    synth->sfxVolume(1.0f);
    synth->musicVolume(1.0f);
}

void audio_pause(void* audio, bool paused) {
    if (audio) static_cast<Synth*>(audio)->pause(paused);
}
