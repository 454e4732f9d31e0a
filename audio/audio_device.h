#pragma once
// The process's one audio device, the single device of SDL_OpenAudio: the
// first Synth that opens it owns it, and only the owner pauses, resumes and
// closes it. Any other Synth stays silent, so a second interpreter or a
// second test object never takes the device away from the first.
#include <SDL.h>

// Initialises SDL's audio when nothing has, and opens the device when no
// other Synth holds it; prints why not on standard error.
bool audio_device_open(SDL_AudioSpec& spec, const void* owner);
// Both do nothing unless `owner` holds the device.
void audio_device_pause(const void* owner, bool paused);
// Closes the device, and quits the audio that its opening initialised.
void audio_device_close(const void* owner);
