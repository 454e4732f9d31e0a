/*
 * Exercises several small runtime libraries: splitting the clock time, the call stack threshold
 * set from scripts, extended menu events, and the choice between fixed and shader pipelines. The
 * time tests pin TZ through a scoped guard, so the local fields can be recomputed from UTC by
 * plain arithmetic. The script tests run source text through their fixture and read the effect
 * back from the interpreter.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "lib_date_time.h"
#include "lib_debug.h"
#include "lib_event.h"
#include "lib_shader.h"
#include "script_fixture.h"

namespace {

// Sets TZ for the test's length, so local time is known in terms of UTC.
class TimeZone {
public:
    explicit TimeZone(const char* zone) {
        // The old value is copied before setenv, which may invalidate the pointer that getenv
        // returned.
        const char* old = getenv("TZ");
        had_ = old != nullptr;
        if (old) saved_ = old;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~TimeZone() {
        // An unset TZ is not the same as an empty one, so had_ decides between restoring and
        // removing it.
        if (had_)
            setenv("TZ", saved_.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    bool had_ = false;
    std::string saved_;
};

}  // namespace

TEST(DateTime, NowSplitsTheTimeInTheLocalZone) {
    // Offsets east of UTC in minutes; POSIX TZ strings count west.
    const std::pair<const char*, int> zones[] = {{"UTC0", 0}, {"XST-5:30", 330}, {"YST8", -480}};
    for (const auto& [zone, east] : zones) {
        TimeZone tz(zone);
        int hour = -1, minute = -1, second = -1;
        unsigned long now = date_time_now(&hour, &minute, &second);
        long long local = (long long)now + east * 60LL;
        // The second modulo keeps the result within 0 to 86399 when local is negative. With YST8
        // and now = 3600, local is -25200, which becomes 61200, or 17:00 on the day before.
        long long of_day = ((local % 86400) + 86400) % 86400;
        EXPECT_EQ(hour, of_day / 3600) << zone;
        EXPECT_EQ(minute, of_day / 60 % 60) << zone;
        EXPECT_EQ(second, of_day % 60) << zone;
    }
}

TEST(DateTime, NullPointersOnlyReturnTheTime) {
    unsigned long before = (unsigned long)time(nullptr);
    unsigned long now = date_time_now(nullptr, nullptr, nullptr);
    EXPECT_GE(now, before);
    // The clock may tick between the two reads, hence the slack of two seconds.
    EXPECT_LE(now, before + 2);
}

TEST(DateTime, NowStringIsTwoDigitsEach) {
    TimeZone tz("UTC0");
    // Read the clock on both sides so a second boundary in between shows up.
    for (int attempt = 0; attempt < 3; ++attempt) {
        int h, m, s;
        date_time_now(&h, &m, &s);
        std::string text = date_time_now_string();
        int h2, m2, s2;
        date_time_now(&h2, &m2, &s2);
        // If the readings differ, the text may belong to either second, so this attempt proves
        // nothing.
        if (h != h2 || m != m2 || s != s2) continue;
        char expected[16];
        snprintf(expected, sizeof expected, "%02d:%02d:%02d", h, m, s);
        EXPECT_EQ(text, expected);
        return;
    }
    FAIL() << "the clock kept moving across every attempt";
}

class DebugScripts : public ScriptTest {};

TEST_F(DebugScripts, ThresholdIsSetUntilTheBootProgramHasRun) {
    // Negative depths end up as 0 and a fraction is cut off, so 7.9 gives 7.
    const std::pair<const char*, unsigned int> cases[] = {{"-5", 0u}, {"0", 0u}, {"100", 100u}, {"7.9", 7u}};
    for (const auto& [depth, expected] : cases) {
        // This value matches none of the expected ones, so a script call that changed nothing
        // would fail the check.
        lmp_set_call_stack_threshold(p, 12345);
        EXPECT_EQ(run(std::string("set_call_stack_threshold(") + depth + ")\n"), 0) << depth;
        EXPECT_EQ(lmp_get_call_stack_threshold(p), expected) << depth;
    }
    booted_lib_debug(p);
    lmp_set_call_stack_threshold(p, 50);
    run("set_call_stack_threshold(3)\n");
    EXPECT_EQ(lmp_get_call_stack_threshold(p), 50u) << "after the boot program the name is gone";
    EXPECT_EQ(debug_print("%d", 1), 0);
}

TEST(Events, ExtendedEventArrivesWithItsKindAndCode) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    use_lib_event(nullptr, true);
    event_push(EVENT_EXTENDED_MENU, EVENT_DATA_MENU_OPTIONS);
    SDL_Event event;
    bool found = false;
    // Drains the whole queue, because other events may be waiting ahead of the pushed one.
    while (SDL_PollEvent(&event))
        if (event.type == 0x8002) {
            found = true;
            EXPECT_EQ(event.user.code, 4);
        }
    EXPECT_TRUE(found);
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

TEST(Shader, FixedPipelineBelowVersion300) {
    // 299 and 300 sit on either side of the switch.
    const std::pair<int, bool> cases[] = {{0, true}, {299, true}, {300, false}, {330, false}};
    for (const auto& [version, fixed] : cases) {
        Effects effects;
        effects.version = version;
        EXPECT_EQ(effects.fixedPipeline(), fixed) << version;
    }
}

TEST(Shader, AnEffectsFileThatOpensSelectsTheShaderPipeline) {
    // mkdtemp overwrites the X characters in place, so this must be a writable array.
    char pattern[] = "/tmp/orvane-shader-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    std::filesystem::path folder = pattern;
    std::string path = (folder / "effects.json").string();
    Effects* effects = shader_open();
    ASSERT_NE(effects, nullptr);
    EXPECT_EQ(effects->version, 0);
    EXPECT_FALSE(shader_load(effects, path.c_str()));
    EXPECT_TRUE(effects->fixedPipeline()) << "without the file the fixed pipeline stays";
    // The temporary stream closes at the end of this statement, so the file exists before the next
    // load.
    std::ofstream(path) << "";
    EXPECT_TRUE(shader_load(effects, path.c_str())) << "an empty file is enough";
    EXPECT_EQ(effects->version, 330);
    EXPECT_FALSE(effects->fixedPipeline());
    shader_close(effects);
    std::filesystem::remove_all(folder);
}
