// The music player thread "+AUDIO" on a Synth without a device: when it
// runs, the hand-over between an ending player and a new start, and stop.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <string>
#include <thread>

#include "synth_fixtures.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

int player_threads() {
    int count = 0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::string name;
        std::getline(std::ifstream(task.path() / "comm"), name);
        if (name == "+AUDIO") count++;
    }
    return count;
}

// Waits up to five seconds for the condition.
bool eventually(const std::function<bool()>& condition) {
    for (auto end = Clock::now() + 5s; Clock::now() < end; std::this_thread::sleep_for(5ms))
        if (condition()) return true;
    return condition();
}

TEST(SynthMusic, OnePlayerRunsWhileAChannelPlaysAndLingersAfter) {
    SynthPtr synth = quiet_synth();
    EXPECT_EQ(player_threads(), 0);
    ASSERT_TRUE(synth->play("C", 0, 0, true, false));
    ASSERT_TRUE(synth->play("E", 1, 0, true, false));
    EXPECT_TRUE(eventually([] { return player_threads() == 1; }));
    EXPECT_TRUE(eventually([&] { return synth->channelVoices(0) > 0 && synth->channelVoices(1) > 0; }));
    ASSERT_TRUE(synth->stopPlay(0));
    ASSERT_TRUE(synth->stopPlay(1));
    std::this_thread::sleep_for(250ms);
    EXPECT_EQ(player_threads(), 1);
    EXPECT_TRUE(eventually([] { return player_threads() == 0; })) << "the player did not end";
}

TEST(SynthMusic, ChannelsOutOfRangeAreRefused) {
    SynthPtr synth = quiet_synth();
    for (int channel : {-1, 2}) {
        EXPECT_FALSE(synth->play("C", channel, 0, false, false));
        EXPECT_FALSE(synth->stopPlay(channel));
    }
    EXPECT_EQ(player_threads(), 0);
}

TEST(SynthMusic, APlayWhileThePlayerWindsDownIsHeard) {
    SynthPtr synth = quiet_synth();
    // A short pause ends the string well before the player's last sleep.
    ASSERT_TRUE(synth->play("P64", 0, 0, false, false));
    ASSERT_TRUE(eventually([&] { return !synth->channelPlaying(0); }));
    std::this_thread::sleep_for(50ms);
    ASSERT_EQ(player_threads(), 1);
    ASSERT_TRUE(synth->play("C", 0, 0, false, false));
    EXPECT_TRUE(eventually([&] { return synth->channelVoices(0) > 0; })) << "the note-on never arrived";
}

TEST(SynthMusic, HeldBackMusicStartsAtInspire) {
    SynthPtr synth = quiet_synth();
    ASSERT_TRUE(synth->play("C", 1, 0, false, true));
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(player_threads(), 0);
    EXPECT_EQ(synth->channelVoices(1), 0);
    synth->inspire();
    EXPECT_TRUE(eventually([&] { return synth->channelVoices(1) > 0; }));
}

// A looping string held back while another thread keeps unlocking the
// driver (so calling inspire): stop must neither wait on it for ever nor
// leave it to start afterwards.
TEST(SynthMusic, StopEndsHeldBackMusicWhileAnotherThreadInspires) {
    SynthPtr synth = quiet_synth();
    ASSERT_TRUE(synth->play("CDEFG", 1, 0, true, false));
    ASSERT_TRUE(synth->play("C", 0, 0, true, true));
    std::atomic<bool> unlocking{true};
    // The unlocks begin once stop waits for the player of channel 1.
    std::thread driver([&] {
        std::this_thread::sleep_for(50ms);
        while (unlocking) {
            synth->inspire();
            std::this_thread::sleep_for(1ms);
        }
    });
    auto started = Clock::now();
    auto stopped = std::async(std::launch::async, [&] { synth->stop(); });
    if (stopped.wait_for(10s) != std::future_status::ready) {
        std::fprintf(stderr, "stop() still waits after 10 s\n");
        std::_Exit(1);
    }
    auto took = Clock::now() - started;
    EXPECT_LT(took, 700ms);
    std::this_thread::sleep_for(100ms);
    EXPECT_FALSE(synth->channelPlaying(0));
    EXPECT_FALSE(synth->channelPlaying(1));
    unlocking = false;
    driver.join();
    EXPECT_TRUE(eventually([] { return player_threads() == 0; }));
}

}  // namespace
