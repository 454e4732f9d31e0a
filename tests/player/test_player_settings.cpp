// The player's per-disk settings file: what a first run takes, what the
// command line overrides, what a save writes and when it writes at all.
#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "driver_sdl.h"
#include "lib_system.h"
#include "lmp_interpreter.h"
#include "platform_fixture.h"
#include "player.h"
#include "player_paths.h"

namespace {

class PlayerSettingsFile : public PlatformTest {
protected:
    static void SetUpTestSuite() { lmp_init(); }
    static void TearDownTestSuite() { lmp_dispose(); }

    void SetUp() override {
        PlatformTest::SetUp();
        path = root + "/persistence_player.json";
        player_set_persist_file_path(path);
    }

    // A fresh record over a driver that is never powered on (no window).
    PlayerStates load(DriverConfig config = {}) {
        driver = std::make_unique<DriverSdl>(false, nullptr, nullptr, &config);
        PlayerStates states;
        states.config = config;
        states.loadPlayerPersist(driver.get());
        return states;
    }

    std::filesystem::file_time_type stamp() { return std::filesystem::last_write_time(path); }

    std::string path;
    std::unique_ptr<DriverSdl> driver;
};

}  // namespace

TEST_F(PlayerSettingsFile, AFirstRunTakesTheDefaultsAndSavesEveryKey) {
    system_set_api_sys_enabled(true);
    PlayerStates s = load();
    EXPECT_FALSE(s.settings.fixCanvasRatio);
    EXPECT_TRUE(s.settings.pauseOnFocusLost);
    EXPECT_EQ(s.settings.onscreenGamepadScale, 1.0f);
    EXPECT_EQ(s.settings.onscreenGamepadPaddingX, 8.0f);
    EXPECT_EQ(s.settings.onscreenGamepadPaddingY, 12.0f);
    EXPECT_EQ(s.settings.onscreenKeyboardSize, 25.0f);
    EXPECT_FALSE(s.settings.apiSysEnabled);
    EXPECT_FALSE(system_get_api_sys_enabled());
    const SDL_Scancode keys[] = {SDL_SCANCODE_A, SDL_SCANCODE_D, SDL_SCANCODE_W,
                                 SDL_SCANCODE_S, SDL_SCANCODE_J, SDL_SCANCODE_K};
    DriverButton* pad = driver->gamepad(0);
    for (int b = 0; b < 6; ++b) {
        EXPECT_EQ(pad[b].kind, 2) << b;
        EXPECT_EQ(pad[b].code, keys[b]) << b;
    }
    EXPECT_FALSE(exists(path));
    s.savePlayerPersist(driver.get());
    std::string text = read(path);
    for (const char* key : {"\"maximize_window\":false", "\"fix_canvas_ratio\":false", "\"full_screen\":false",
                            "\"display_x\":0", "\"display_width\":0", "\"monitor_index\":0", "\"show_stat\":false",
                            "\"pause_on_focus_lost\":true", "\"onscreen_gamepad_scale\":1.0",
                            "\"onscreen_gamepad_padding_y\":12.0", "\"onscreen_keyboard_size\":25.0",
                            "\"api_sys_enabled\":false", "\"button_0_2_value\":26", "\"button_7_5_dev\":0"})
        EXPECT_NE(text.find(key), std::string::npos) << key << " in " << text;
}

// The file is left alone when nothing differs from what it held, and
// rewritten, atomically, when something does.
TEST_F(PlayerSettingsFile, ASaveWritesOnlyWhatChanged) {
    load().savePlayerPersist(driver.get());
    PlayerStates same = load();
    std::filesystem::last_write_time(path, stamp() - std::chrono::hours(1));
    auto before = stamp();
    same.savePlayerPersist(driver.get());
    EXPECT_EQ(stamp(), before);
    PlayerStates moved = load();
    moved.settings.displayX = 40;
    moved.savePlayerPersist(driver.get());
    EXPECT_NE(stamp(), before);
    EXPECT_NE(read(path).find("\"display_x\":40"), std::string::npos);
    PlayerStates again = load();
    EXPECT_EQ(again.settings.displayX, 40);
    again.savePlayerPersist(driver.get());
}

TEST_F(PlayerSettingsFile, FullScreenOrMaximizedKeepsTheWindowedGeometry) {
    write(path, R"({"display_x": 10, "display_y": 20, "display_width": 700, "display_height": 600})");
    for (bool fullScreen : {true, false}) {
        PlayerStates s = load();
        (fullScreen ? s.settings.fullScreen : s.settings.maximizeWindow) = true;
        s.settings.displayX = 0;
        s.settings.displayWidth = 1920;
        s.savePlayerPersist(driver.get());
        PlayerStates again = load();
        EXPECT_EQ(again.settings.displayX, 10) << fullScreen;
        EXPECT_EQ(again.settings.displayY, 20) << fullScreen;
        EXPECT_EQ(again.settings.displayWidth, 700) << fullScreen;
        EXPECT_EQ(again.settings.displayHeight, 600) << fullScreen;
        EXPECT_EQ(fullScreen ? again.fullScreenPending : (int)again.maximizePending, 1) << fullScreen;
        again.savePlayerPersist(driver.get());
        write(path, R"({"display_x": 10, "display_y": 20, "display_width": 700, "display_height": 600})");
    }
}

TEST_F(PlayerSettingsFile, StoredSwitchesAndBindingsComeBack) {
    write(path, R"({"api_sys_enabled": true, "button_0_4_dev": 1, "button_0_4_index": 2, "button_0_4_value": 9,
                    "button_3_1_dev": 2, "button_3_1_value": 80, "show_stat": true})");
    PlayerStates s = load();
    EXPECT_TRUE(s.settings.apiSysEnabled);
    EXPECT_TRUE(system_get_api_sys_enabled());
    EXPECT_FALSE(system_get_api_get_clipboard_text_enabled());
    EXPECT_TRUE(s.settings.showStat);
    DriverButton a = driver->gamepad(0)[4], right = driver->gamepad(3)[1];
    EXPECT_EQ(a.kind, 1);
    EXPECT_EQ(a.joystick, 2);
    EXPECT_EQ(a.code, 9);
    EXPECT_EQ(right.kind, 2);
    EXPECT_EQ(right.code, 80);
    s.savePlayerPersist(driver.get());
    system_set_api_sys_enabled(false);
}

// A window size on the command line at or above 640 x 512 wins over the
// stored one; a monitor of 0 or less there leaves the stored monitor.
TEST_F(PlayerSettingsFile, TheCommandLineOverridesTheStoredWindow) {
    write(path, R"({"display_width": 900, "display_height": 700, "monitor_index": 2})");
    struct Case {
        int width, height, monitor;
        int expectedWidth, expectedHeight, expectedMonitor;
    } cases[] = {
        {800, 600, 0, 800, 600, 2},
        {320, 200, -1, 900, 700, 2},
        {640, 512, 1, 640, 512, 1},
        {0, 0, 0, 900, 700, 2},
    };
    for (const Case& c : cases) {
        DriverConfig config;
        config.width = c.width, config.height = c.height, config.monitor = c.monitor;
        PlayerStates s = load(config);
        EXPECT_EQ(s.settings.displayWidth, c.expectedWidth) << c.width;
        EXPECT_EQ(s.settings.displayHeight, c.expectedHeight) << c.width;
        EXPECT_EQ(s.settings.monitorIndex, c.expectedMonitor) << c.width;
        EXPECT_EQ(s.restoreWidth, c.expectedWidth) << c.width;
        s.savePlayerPersist(driver.get());
        write(path, R"({"display_width": 900, "display_height": 700, "monitor_index": 2})");
    }
}

// A file that is not JSON is not written over with defaults unseen: the
// store moves it aside first.
TEST_F(PlayerSettingsFile, ABrokenFileIsKeptAside) {
    write(path, "{\"show_stat\": tru");
    PlayerStates s = load();
    EXPECT_FALSE(s.settings.showStat);
    s.savePlayerPersist(driver.get());
    EXPECT_EQ(read(path + ".corrupt"), "{\"show_stat\": tru");
    EXPECT_NE(read(path).find("\"show_stat\":false"), std::string::npos);
}
