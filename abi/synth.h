#pragma once
// The sound system of one interpreter (lmp_get_audio): sound effects made of
// waves, music strings on two SoundFont channels, baked MIDI and raw PCM,
// mixed into one audio device. The driver, the host and the player call it,
// and plugins reach the object through slot 120 of their table, so the
// order of the virtual operations below is part of the binary interface:
// never reorder, insert or remove one. The slot may be empty: callers test
// for null.
#include <cstddef>
#include <string>

struct AudioSfx;

class Synth {
public:
    virtual ~Synth() = default;

    // A fresh effect id, never 0.
    virtual unsigned sfxId() = 0;
    // Effects being mixed; those waiting for the driver's unlock not counted.
    virtual std::size_t sfxCount() const = 0;
    virtual int channelCount() const = 0;
    // The SoundFont file in use; empty for the built-in one.
    virtual std::string useSoundFont() = 0;
    // Stops every sound, then loads the file (null: the built-in font) for
    // both channels; false when nothing was loaded.
    virtual bool useSoundFont(const char* path) = 0;
    // Plays the test sound for the given time.
    virtual void test(unsigned milliseconds) = 0;
    // Takes the effect over; while the driver is locked it waits for
    // inspire. No limit is checked: callers keep to four effects.
    virtual bool sfx(AudioSfx* effect, bool locked, unsigned id, bool loop) = 0;
    // True also when no effect has that id.
    virtual bool stopSfx(unsigned id) = 0;
    virtual bool play(const char* music, int channel, int preset, bool loop, bool locked) = 0;
    virtual bool stopPlay(int channel) = 0;
    // Signed 16-bit little-endian samples; while MIDI plays it goes on and
    // takes the new id.
    virtual bool midi(int rate, int channels, const unsigned char* data, std::size_t size, bool loop,
                      unsigned id) = 0;
    // An id of 0 stops whatever MIDI plays.
    virtual bool stopMidi(unsigned id) = 0;
    // format is an SDL audio format code; false while PCM plays.
    virtual bool pcm(int rate, unsigned format, int channels, const unsigned char* data, std::size_t size,
                     bool loop) = 0;
    virtual bool stopPcm() = 0;
    // Starts the sounds held back while the driver was locked.
    virtual void inspire() = 0;
    virtual void pause(bool paused) = 0;
    // Silences every sound at once.
    virtual void stop() = 0;
    virtual bool mute() const = 0;
    virtual void mute(bool muted) = 0;
    // The volumes are 0 to 1; a setter stores 0 for NaN.
    virtual float sfxVolume() const = 0;
    virtual void sfxVolume(float volume) = 0;
    virtual float musicVolume() const = 0;
    virtual void musicVolume(float volume) = 0;
    virtual float pcmVolume() const = 0;
    virtual void pcmVolume(float volume) = 0;
    // Does nothing: the device's thread renders.
    virtual void render() = 0;
};
