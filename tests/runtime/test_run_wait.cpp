/*
 * Checks that waits tied to an interpreter end when its run flags change, and that a wait with
 * nothing to wait for returns promptly. The test thread blocks inside the wait while a helper
 * thread flips one flag about 100 ms later, and a steady clock measures how long that took.
 * Interpreter and helper both belong to the fixture, so a round joins its helper before the next
 * one starts another.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <thread>

#include "run_wait.h"

namespace {

using Clock = std::chrono::steady_clock;

class RunWait : public ::testing::Test {
protected:
    void SetUp() override {
        lmp_init();
        ASSERT_EQ(lmp_open(&p), 0);
        lmp_debug_set_stopped(p, false);
    }
    void TearDown() override {
        // The helper uses p, so it has to finish before the interpreter is closed. Destroying a
        // std::thread that is still joinable would also end the process.
        if (setter.joinable()) setter.join();
        lmp_close(&p);
        lmp_dispose();
    }

    // Sets a run flag from another thread, as the host's main thread does.
    void later(void (*set)(LMPInterpreter*, bool), bool on) {
        // Assigning over a joinable std::thread terminates the process, so setter must be joined
        // between calls. The delay lets the caller enter its wait first.
        setter = std::thread([this, set, on] {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            set(p, on);
        });
    }

    static double seconds_since(Clock::time_point start) {
        return std::chrono::duration<double>(Clock::now() - start).count();
    }

    LMPInterpreter* p = nullptr;
    std::thread setter;
};

}  // namespace

// The bounds are loose on purpose: a waiter that missed the flag would sleep
// for an hour or forever, far beyond them.
TEST_F(RunWait, LongSleepsEndWhenTheRunStopsOrQuits) {
    const double inf = std::numeric_limits<double>::infinity();
    const struct Case {
        const char* what;
        double seconds;
        void (*set)(LMPInterpreter*, bool);
    } cases[] = {
        {"an hour, stopped", 3600.0, lmp_debug_set_stopped},
        {"an hour, quitted", 3600.0, lmp_debug_set_quitted},
        {"infinity, stopped", inf, lmp_debug_set_stopped},
        {"huge, quitted", 1e300, lmp_debug_set_quitted},
    };
    for (const Case& c : cases) {
        // The previous round left one of these flags set, which would end this sleep before the
        // helper acts.
        lmp_debug_set_stopped(p, false);
        lmp_debug_set_quitted(p, false);
        later(c.set, true);
        Clock::time_point start = Clock::now();
        run_wait_sleep(p, c.seconds);
        EXPECT_LT(seconds_since(start), 10.0) << c.what;
        setter.join();
    }
}

TEST_F(RunWait, NothingToWaitForReturnsAtOnce) {
    // NaN fails every ordered comparison, so a test for seconds <= 0 alone would let it through.
    for (double seconds : {0.0, -5.0, std::nan(""), -std::numeric_limits<double>::infinity()}) {
        Clock::time_point start = Clock::now();
        run_wait_sleep(p, seconds);
        EXPECT_LT(seconds_since(start), 1.0) << seconds;
    }
}

TEST_F(RunWait, ShortSleepLastsItsTime) {
    Clock::time_point start = Clock::now();
    run_wait_sleep(p, 0.1);
    EXPECT_GE(seconds_since(start), 0.1);
}

TEST_F(RunWait, PauseWaitCallsBackEachSliceUntilResumedOrQuitted) {
    int slices = 0;
    auto count = [](void* arg) { ++*(int*)arg; };
    // The first round resumes by clearing paused; the second leaves paused set and raises quitted,
    // so each way out is tried alone.
    for (auto set : {lmp_debug_set_paused, lmp_debug_set_quitted}) {
        lmp_debug_set_quitted(p, false);
        lmp_debug_set_paused(p, true);
        slices = 0;
        later(set, set == lmp_debug_set_paused ? false : true);
        run_wait_while_paused(p, count, &slices);
        EXPECT_GE(slices, 1);
        setter.join();
    }
    // The quitted round never cleared paused.
    lmp_debug_set_paused(p, false);
    slices = 0;
    run_wait_while_paused(p, count, &slices);
    EXPECT_EQ(slices, 0) << "not paused: no wait at all";
}
