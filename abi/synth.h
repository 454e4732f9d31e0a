#pragma once
// The audio synthesizer attached to an interpreter (lmp_get_audio), as the
// driver and the MIDI baking use it. The slot may be empty: callers test
// for null.
#include <string>

class Synth {
public:
    virtual ~Synth() = default;

    virtual float sfxVolume() const = 0;
    virtual void sfxVolume(float volume) = 0;
    // Plays the test sound for the given time.
    virtual void test(unsigned milliseconds) = 0;
    // Starts the sounds held back while the driver was locked and resumes
    // paused output.
    virtual void inspire() = 0;
    // Silences every sound at once.
    virtual void stop() = 0;
    // The SoundFont file in use; empty for the built-in one.
    virtual std::string useSoundFont() = 0;
};
