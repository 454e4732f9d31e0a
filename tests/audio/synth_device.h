#pragma once
// Waiting on the audio device's own thread, with a bound: a loaded machine
// is slow, but a test never hangs.
#include <SDL.h>

#include <functional>

inline bool wait_until(const std::function<bool()>& done, int milliseconds) {
    for (int waited = 0; waited < milliseconds; waited += 10) {
        if (done()) return true;
        SDL_Delay(10);
    }
    return done();
}
