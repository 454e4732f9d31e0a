/*
 * Guards SDL's single audio device with an owner pointer: opening records the owner, and pausing
 * and closing compare against it first. Opening and closing run one at a time under the mutex,
 * while pausing reads just the atomic owner. The subsystem is quit on closing only if the
 * successful open had started it.
 */
#include "audio_device.h"

#include <atomic>
#include <cstdio>
#include <mutex>

namespace {

std::mutex device_mutex;
// Read without the mutex by pause, which the callback calls with SDL's
// device lock held; written under it, and cleared only after the device
// closed.
std::atomic<const void*> device_owner{nullptr};
bool device_initialised_audio = false;

}  // namespace

bool audio_device_open(SDL_AudioSpec& spec, const void* owner) {
    std::lock_guard<std::mutex> lock(device_mutex);
    bool initialised = false;
    if (!device_owner.load() && !SDL_WasInit(SDL_INIT_AUDIO)) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0)
            initialised = true;
        else
            std::fputs("Could not initialize audio hardware or driver.\n", stderr);
    }
    // An owner already present fails here before SDL is asked.
    if (device_owner.load() || SDL_OpenAudio(&spec, nullptr) != 0) {
        std::fputs("Could not open the audio hardware or the desired audio output format.\n", stderr);
        if (initialised) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    // SDL opens the device paused, so the owner must resume it before its callback runs.
    device_owner.store(owner);
    device_initialised_audio = initialised;
    return true;
}

void audio_device_pause(const void* owner, bool paused) {
    if (owner && device_owner.load() == owner) SDL_PauseAudio(paused ? 1 : 0);
}

void audio_device_close(const void* owner) {
    std::lock_guard<std::mutex> lock(device_mutex);
    if (!owner || device_owner.load() != owner) return;
    SDL_CloseAudio();
    if (device_initialised_audio) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    device_initialised_audio = false;
    device_owner.store(nullptr);
}
