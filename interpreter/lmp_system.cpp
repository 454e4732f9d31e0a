// Process-wide services of the wrapper: the memory every component
// allocates its records with, and the clocks.
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <thread>

#include "lmp_interpreter.h"

char* lmp_pop_mem(unsigned int size) { return (char*)malloc(size ? size : 1); }

char* lmp_pop_zeroed_mem(unsigned int size) { return (char*)calloc(size ? size : 1, 1); }

void lmp_push_mem(char* p) { free(p); }

void lmp_compact_mem(void) {}

unsigned long long lmp_timestamp(void) {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (unsigned long long)now.tv_sec * 1000000000ull + (unsigned long long)now.tv_nsec;
}

double lmp_ulltime_to_dsecond(unsigned long long ns) { return (double)ns / 1000000000.0; }

// Negative or NaN seconds stand for no time at all; a span beyond what 64
// bits of nanoseconds hold is the longest one.
unsigned long long lmp_dsecond_to_ulltime(double seconds) {
    if (!(seconds > 0.0)) return 0;
    double ns = seconds * 1000000000.0;
    if (ns >= 18446744073709551615.0) return ~0ull;
    return (unsigned long long)ns;
}

// One start point for the process, taken by whichever asks first.
static unsigned long long lmp_ticks_start = 0;
static bool lmp_ticks_started = false;

unsigned long lmp_ticks(void) {
    unsigned long long now = lmp_timestamp();
    if (!lmp_ticks_started) {
        lmp_ticks_started = true;
        lmp_ticks_start = now;
    }
    return (unsigned long)((now - lmp_ticks_start) / 1000000ull);
}

void lmp_sleep(int ms) {
    if (ms <= 0) return;
    timespec span;
    span.tv_sec = ms / 1000;
    span.tv_nsec = (long)(ms % 1000) * 1000000L;
    nanosleep(&span, nullptr);
}

void lmp_srand(void) { srand((unsigned)lmp_timestamp()); }

unsigned int lmp_cpu_core_count(void) { return std::thread::hardware_concurrency(); }
