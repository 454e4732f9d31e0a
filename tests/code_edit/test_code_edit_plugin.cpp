// A plugin built apart opens the code-edit control through host-function
// slots 170 and 171 on a headless driver and drives it.
#include <SDL.h>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include "driver_sdl.h"
#include "host_plugins.h"
#include "lmp_interpreter.h"

// Brings up SDL video, the interpreter, a headless driver and the host table in that order, and
// passes the table to the plugin's load_plugin. The plugin then writes its findings into one text
// buffer, compared as a whole. Teardown runs in the reverse order, the plugin first.
TEST(CodeEditPlugin, OpensTheControlThroughTheHostTable) {
    // Has to come before SDL_Init, which reads this variable to choose the video driver.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0);
    lmp_init();
    DriverSdl driver{false, nullptr, nullptr, nullptr};
    ASSERT_TRUE(driver.openHeadless());
    LMPAPI* api = host_plugins_open(false, nullptr);
    ASSERT_NE(api, nullptr);
    void* plugin = dlopen(CODE_EDIT_PLUGIN, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(plugin, nullptr) << dlerror();
    reinterpret_cast<void (*)(LMPAPI*)>(dlsym(plugin, "load_plugin"))(api);
    auto run = reinterpret_cast<void (*)(Driver*, char*, size_t)>(dlsym(plugin, "code_edit_fixture_run"));
    ASSERT_NE(run, nullptr);
    char report[512] = {0};
    run(&driver, report, sizeof report);
    EXPECT_STREQ(report,
                 "windows=a\\r\\nb(4) macos=a\\rb(3) unix=a\\nb(3) lang=C typed=xa\\nb(4) changed undone=a\\nb(3)");
    dlclose(plugin);
    host_plugins_close();
    driver.closeHeadless();
    lmp_dispose();
    SDL_Quit();
}
