// Music strings on the two channels, and the one music player thread
// "+AUDIO" that walks them in time for every channel.
#include <chrono>
#include <system_error>

#include "lmp_interpreter.h"
#include "platform.h"
#include "synth_impl.h"

namespace {

constexpr int STEP_MS = 10;
constexpr int LINGER_MS = 300;
constexpr auto STOP_TURN = std::chrono::milliseconds(300);

class ChannelVoices final : public MusicVoices {
public:
    explicit ChannelVoices(SoundFontSynth* synth) : synth_(synth) {}
    void noteOn(int preset, int key, float velocity) override {
        if (synth_) synth_->noteOn(preset, key, velocity);
    }
    void noteOff(int preset, int key) override {
        if (synth_) synth_->noteOff(preset, key);
    }

private:
    SoundFontSynth* synth_;
};

}  // namespace

bool SynthImpl::play(const char* music, int channel, int preset, bool loop, bool locked) {
    if (channel < 0 || channel >= channelCount()) return false;
    resume();
    std::lock_guard<std::recursive_mutex> lock(musicMutex_);
    if (locked) {
        pending_.push_back(AudioNotes{music ? music : "", channel, preset, loop});
        return true;
    }
    AudioChannel& target = *channels_[std::size_t(channel)];
    target.state = MusicState{};
    target.started = true;
    target.stopRequested = false;
    target.music = music ? music : "";
    target.preset = preset;
    target.loop = loop;
    target.lastStep = 0;
    if (player_.joinable()) return true;
    try {
        player_ = std::thread([this] { runPlayer(); });
    } catch (const std::system_error&) {
        target.stopRequested = true;
        return false;
    }
    return true;
}

// Sounding voices are not released: the mixer no longer renders the
// channel, and the next start releases them.
bool SynthImpl::stopPlay(int channel) {
    if (channel < 0 || channel >= channelCount()) return false;
    std::lock_guard<std::recursive_mutex> lock(musicMutex_);
    channels_[std::size_t(channel)]->stopRequested = true;
    channels_[std::size_t(channel)]->lastStep = 0;
    return true;
}

bool SynthImpl::channelPlaying(int index) {
    std::lock_guard<std::recursive_mutex> lock(musicMutex_);
    return !channel(index)->stopRequested;
}

int SynthImpl::channelVoices(int index) {
    std::lock_guard<std::recursive_mutex> lock(musicMutex_);
    AudioChannel* c = channel(index);
    return c->synth ? c->synth->activeVoices() : 0;
}

// play takes the music mutex and may resume the device, which must happen
// with none of ours held: the pending list is taken out first.
void SynthImpl::startPendingMusic() {
    std::vector<AudioNotes> notes;
    {
        std::lock_guard<std::recursive_mutex> lock(musicMutex_);
        notes.swap(pending_);
    }
    for (const AudioNotes& n : notes) play(n.music.c_str(), n.channel, n.preset, n.loop, false);
}

void SynthImpl::stopMusic() {
    std::unique_lock<std::recursive_mutex> lock(musicMutex_);
    pending_.clear();
    for (;;) {
        for (AudioChannel* channel : channels_) {
            channel->stopRequested = true;
            channel->lastStep = 0;
        }
        if (!player_.joinable()) return;
        playerEnded_.wait_for(lock, STOP_TURN);
    }
}

bool SynthImpl::startedChannel() const {
    for (const AudioChannel* channel : channels_)
        if (!channel->stopRequested) return true;
    return false;
}

// The player gives up its handle under the music mutex, and only after
// looking once more for a channel started while it slept: a play in that
// window either finds the handle still set and is taken up here, or finds
// it clear and starts a new player. Nothing of this object is touched after
// the mutex is released, as stop() may destroy it at once.
void SynthImpl::runPlayer() {
    platform_set_thread_name("+AUDIO");
    for (;;) {
        if (stepChannels()) {
            lmp_sleep(STEP_MS);
            continue;
        }
        lmp_sleep(LINGER_MS);
        std::lock_guard<std::recursive_mutex> lock(musicMutex_);
        if (startedChannel()) continue;
        player_.detach();
        playerEnded_.notify_all();
        return;
    }
}

bool SynthImpl::stepChannels() {
    bool running = false;
    for (AudioChannel* channel : channels_) {
        std::lock_guard<std::recursive_mutex> lock(musicMutex_);
        if (channel->stopRequested) continue;
        stepChannel(*channel);
        running = true;
    }
    return running;
}

void SynthImpl::stepChannel(AudioChannel& channel) {
    MusicState& state = channel.state;
    if (channel.started) {
        channel.started = false;
        if (channel.synth) channel.synth->noteOffAll();
        state.cursor = channel.music.c_str();
        state.velocity = musicVolume();
        state.preset = channel.preset;
        state.key = -1;
        state.time = state.sound = state.rest = 0;
    }
    std::uint64_t now = lmp_timestamp();
    float dt = channel.lastStep ? float(lmp_ulltime_to_dsecond(now - channel.lastStep)) : 0.0f;
    channel.lastStep = now;
    ChannelVoices voices(channel.synth.get());
    if (music_step(state, channel.music.c_str(), channel.loop, dt, voices)) return;
    channel.stopRequested = true;
    channel.lastStep = 0;
}
