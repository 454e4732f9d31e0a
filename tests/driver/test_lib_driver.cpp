// The driver's script functions and verbs as scripts call them, through the
// headless host over a disk the test writes: the sprites that load_blank
// makes, what PLAY and STOP do to a sprite, the flips. The sprites are read
// back from the script's variables after the run.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "driver.h"
#include "driver_records.h"
#include "headless_host.h"
#include "image.h"
#include "lmp_types.h"
#include "player_services.h"

namespace {

constexpr unsigned long long SECOND = 1000000000ull;

class ScriptedDriver : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        disk = std::filesystem::temp_directory_path() / ("orvane-lib-driver-" + std::to_string(::getpid()));
        std::filesystem::create_directories(disk / "content");
        std::string colours;
        for (int i = 0; i < 16; ++i) colours += std::string(i ? "," : "") + "[1, 2, 3, 255]";
        std::ofstream(disk / "content" / "main.palette") << "{\"colors\": [" << colours << "]}";
        // Four frames of a third of a second, tagged a to d.
        std::string frames;
        for (char tag = 'a'; tag <= 'd'; ++tag)
            frames += std::string(tag > 'a' ? "," : "") + "{\"interval\": 0.333, \"tag\": \"" + tag +
                      "\", \"data\": {\"width\": 1, \"height\": 1, \"depth\": 4, \"data\": [1]}}";
        std::ofstream(disk / "content" / "tags.sprite") << "{\"frames\": [" << frames << "]}";
        headless_open_process();
    }
    static void TearDownTestSuite() {
        headless_close_process();
        std::filesystem::remove_all(disk);
    }

    // Runs the program and hands each listed variable's sprite to `look`
    // before the interpreter closes.
    template <typename Look>
    void run(const std::string& program, const std::vector<const char*>& names, Look look) {
        LMPInterpreter* p = headless_open(first, disk.c_str());
        first = false;
        ASSERT_NE(p, nullptr);
        if (DriverManager* manager = DriverManager::instance()) {
            Color4B* colours = driver_palette_create(256);
            manager->getMain()->addPalette(colours);  // index 1
        }
        ASSERT_EQ(lmp_load_string(p, program.c_str(), true), LM_FUNC_OK) << program;
        // Run without the host's clean-up after the run, which resets the
        // program and so its variables.
        lmp_debug_set_stopped(p, false);
        lmp_run(p);
        lmp_debug_set_stopped(p, true);
        lm_interpreter_t* s = lmp_get_interpreter(p);
        std::vector<DriverSprite*> sprites;
        for (const char* name : names) {
            lm_value_t value = lmp_nil();
            lm_get_global_value_by_name(s, name, &value);
            sprites.push_back(driver_sprite_from_value(s, nullptr, &value));
            ASSERT_NE(sprites.back(), nullptr) << name << " in " << program;
        }
        look(sprites);
        headless_close(p);
    }

    static std::filesystem::path disk;
    static bool first;
};

std::filesystem::path ScriptedDriver::disk;
bool ScriptedDriver::first = true;

// The frames a sprite shows now and after each of four steps of 0.4 s,
// each long enough for one frame of 0.333 s.
std::vector<int> shown(DriverSprite* sprite) {
    auto* impl = static_cast<DriverSpriteImpl*>(sprite);
    std::vector<int> frames;
    impl->advance(false, SECOND);  // the first step counts no time
    for (int step = 0; step < 5; ++step) {
        if (step) impl->advance(false, SECOND + step * 4 * SECOND / 10);
        int index = -1;
        frames.push_back(impl->current(&index) ? index : -1);
    }
    return frames;
}

}  // namespace

TEST_F(ScriptedDriver, BlankSpritesAreCutTo512FramesAndTakeBitsFromThePalette) {
    run("S = load_blank(\"sprite\", 8, 8, 1000)\nT = load_blank(\"sprite\", 16, 16, 1, 1)\n"
        "U = load_blank(\"sprite\", 16, 16, 2, 0)\nV = load_blank(\"Sprite\", 16, 16, -3)\n",
        {"S", "T", "U", "V"}, [](const std::vector<DriverSprite*>& sprites) {
            EXPECT_EQ(sprites[0]->frameCount(), 512);
            EXPECT_FLOAT_EQ(sprites[0]->frame(511)->interval(), 0.333f);
            EXPECT_EQ(sprites[1]->frame(0)->image()->bits(), 8) << "a palette of 256 colours";
            EXPECT_EQ(sprites[1]->reference(), 1);
            EXPECT_EQ(sprites[2]->frameCount(), 2);
            EXPECT_EQ(sprites[2]->frame(1)->image()->bits(), 4) << "a palette of 16 colours";
            EXPECT_EQ(sprites[3]->frameCount(), 0);
        });
}

struct PlayCase {
    const char* verbs;
    std::vector<int> shown;
};

TEST_F(ScriptedDriver, PlayCountsFramesFromOneOrNamesThemByTag) {
    const PlayCase cases[] = {
        {"PLAY(P)", {0, 1, 2, 3, 0}},
        {"PLAY(P, 2, 4, 0)", {1, 2, 3, 3, 3}},
        {"PLAY(P, 0, 0)", {0, 1, 2, 3, 0}},
        {"PLAY(P, -1, 2)", {0, 1, 0, 1, 0}},
        {"PLAY(P, \"b\", \"c\")", {1, 2, 1, 2, 1}},
        {"PLAY(P, \"b\")", {0, 1, 2, 3, 0}},
        {"PLAY(P, \"b\", 3)", {0, 1, 2, 0, 1}},
        {"PLAY(P, \"c\", \"none\", 0)", {2, 3, 3, 3, 3}},
        {"PLAY(P, 3, 4)\nPLAY(P, 3, 4, 1, 1)", {2, 3, 2, 3, 2}},
        {"PLAY(P, 2, 3)\nSTOP(P)", {0, 0, 0, 0, 0}},
    };
    for (const PlayCase& c : cases)
        run(std::string("P = load_resource(\"tags.sprite\")\n") + c.verbs + "\n", {"P"},
            [&](const std::vector<DriverSprite*>& sprites) { EXPECT_EQ(shown(sprites[0]), c.shown) << c.verbs; });
}

TEST_F(ScriptedDriver, FlipsAndTheirConditions) {
    run("P = load_blank(\"sprite\", 2, 2)\nflip_x(P, 1)\nflip_y(P, 0)\nset_flip_condition(P, 0, -1)\n", {"P"},
        [](const std::vector<DriverSprite*>& sprites) {
            DriverSprite* sprite = sprites[0];
            EXPECT_TRUE(sprite->flipX());
            EXPECT_FALSE(sprite->flipY());
            sprite->move(5.0f, -3.0f);
            EXPECT_TRUE(sprite->flipX()) << "no condition on x";
            EXPECT_TRUE(sprite->flipY()) << "moving up with condition -1";
        });
}

// The plugin block's script-frame hook takes each pass first, after its
// sync: while it lets the pass go on the routine runs without a second
// sync; once it stops a pass with an exit code the loop ends there.
namespace {

struct HookCalls {
    int calls = 0;
    std::vector<float> elapsed;
} hook_calls;

int third_pass_ends(Driver*, int* exitCode, bool* continueFlag, float elapsed) {
    hook_calls.elapsed.push_back(elapsed);
    if (++hook_calls.calls == 3) {
        *exitCode = 7;
        *continueFlag = false;
    }
    return LM_FUNC_OK;
}

}  // namespace

TEST_F(ScriptedDriver, TheFrameHookRunsBeforeEachPassAndMayEndTheLoop) {
    LMPInterpreter* p = headless_open(first, disk.c_str());
    first = false;
    ASSERT_NE(p, nullptr);
    LMPAPI_Internal block{};
    block.frameHook = third_pass_ends;
    LMPAPI table{};
    table.internal = &block;
    lmp_set_plugin_api(p, &table);
    const char* program = "N = 0\nS = 0\nDEF update(delta)\n  N = N + 1\n  S = S + delta\nENDDEF\nR = update_with(driver())\n";
    ASSERT_EQ(lmp_load_string(p, program, true), LM_FUNC_OK);
    lmp_debug_set_stopped(p, false);
    lmp_run(p);
    lmp_debug_set_stopped(p, true);
    lm_interpreter_t* s = lmp_get_interpreter(p);
    lm_value_t n = lmp_nil(), total = lmp_nil();
    lm_get_global_value_by_name(s, "N", &n);
    lm_get_global_value_by_name(s, "S", &total);
    EXPECT_EQ(n.type, LM_TYPE_INTEGER);
    EXPECT_EQ(n.value.integer, 2) << "the routine ran in the two passes the hook let go on";
    ASSERT_EQ(hook_calls.elapsed.size(), 3u);
    // The disk's frame rates pace the script at 30 frames a second; the
    // routine gets the same seconds as the hook, from the pass's one sync.
    for (float e : hook_calls.elapsed) EXPECT_GE(e, 1 / 30.0f - 0.002f);
    EXPECT_FLOAT_EQ(total.value.real, hook_calls.elapsed[0] + hook_calls.elapsed[1]);
    lmp_set_plugin_api(p, nullptr);
    headless_close(p);
}
