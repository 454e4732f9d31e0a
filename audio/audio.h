#pragma once
// What the host and the player call of the audio system: each interpreter's
// Synth, the player's audio steps and the plugin table's effect factory.
class Synth;
struct AudioSfx;
struct AudioWave;

// A Synth on the process's audio device; null without memory.
Synth* audio_create();
// Stops and destroys it; not null.
void audio_destroy(Synth* audio);
// The player's steps on an interpreter's Synth (null: none): a disk's start
// goes back to the built-in font at full volumes; the pause menu pauses all
// output.
void audio_reset(void* audio);
void audio_pause(void* audio, bool paused);
// A sound effect made from a wave, whose tones it takes over; slot 219 of
// the plugin table.
AudioSfx* audio_sfx(AudioWave* wave);
