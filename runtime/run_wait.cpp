/*
 * Both waits sleep in short slices and look at the interpreter's flags between them, so a stop or
 * quit is noticed after about one slice.
 */
#include "run_wait.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

static constexpr double LONGEST_WAIT_SECONDS = 24.0 * 60.0 * 60.0;

static bool run_ended(LMPInterpreter* p) { return lmp_debug_get_stopped(p) || lmp_debug_get_quitted(p); }

void run_wait_sleep(LMPInterpreter* p, double seconds) {
    // Negated so that NaN, which fails every comparison, returns here too.
    if (!(seconds > 0.0)) return;
    // Clamped before the cast, since an infinite value does not fit the clock's duration.
    seconds = std::min(seconds, LONGEST_WAIT_SECONDS);
    using Clock = std::chrono::steady_clock;
    const Clock::time_point end =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    for (;;) {
        if (run_ended(p)) return;
        Clock::time_point now = Clock::now();
        if (now >= end) return;
        // The last slice is cut to the time left: 70 ms sleeps as 30, 30 and 10.
        std::this_thread::sleep_for(std::min<Clock::duration>(end - now, std::chrono::milliseconds(RUN_WAIT_SLICE_MS)));
    }
}

void run_wait_while_paused(LMPInterpreter* p, void (*each_slice)(void* arg), void* arg) {
    while (lmp_debug_get_paused(p) && !run_ended(p)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(RUN_WAIT_SLICE_MS));
        if (each_slice) each_slice(arg);
    }
}
