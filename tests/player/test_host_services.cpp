// The order in which the host opens and closes its services, read from the
// steps as they run: the process-wide ones around the interpreter thread's
// library services, around the interpreter's own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "file.h"
#include "host_interpreter.h"
#include "host_libs.h"
#include "host_options.h"
#include "host_process.h"
#include "host_steps.h"
#include "lib_gui.h"
#include "stub_gui.h"

namespace {

// Global because the observer is a plain function that is handed only a name and a direction, so
// it has no other place to record into.
std::vector<std::string> steps;

void note(const char* name, bool opening) { steps.push_back(std::string(opening ? "open " : "close ") + name); }

}  // namespace

TEST(HostServices, OpenInTheirOrderAndCloseInTheReverseOrder) {
    // SDL starts without a display or a sound device.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // Observing starts before the first open and ends after the last close, so the record spans
    // the whole life of the services.
    host_observe_steps(note);
    HostOptions options;
    host_open_process(options);
    host_libs_open();
    LMPInterpreter* p = nullptr;
    host_open_interpreter(&p, true, HOST_PLAYER_HOOKS);
    // Stops the test here on failure, as the getters below need an open interpreter.
    ASSERT_NE(p, nullptr);
    EXPECT_NE(lmp_get_co_dispatcher(p), nullptr);
    EXPECT_NE(lmp_get_data_sequence(p), nullptr);
    EXPECT_NE(lmp_get_memory_block(p), nullptr);
    EXPECT_NE(lmp_get_network_manager(p), nullptr);
    EXPECT_NE(lmp_get_work_queue(p), nullptr);
    host_close_interpreter(&p);
    EXPECT_EQ(p, nullptr);
    host_libs_close();
    host_close_process(options);
    host_observe_steps(nullptr);

    // The closes mirror the opens, with two exceptions: "config" and "console marker" report an
    // opening but no closing. That makes 18 opens and 16 closes. A new service needs its entry in
    // both halves, at mirrored places.
    const std::vector<std::string> expected = {
        "open interpreter core", "open driver", "open sdl", "open config", "open gui", "open network", "open network mongoose",
        "open common", "open archive", "open file", "open web",
        "open audio", "open coroutines", "open data sequence", "open memory", "open network manager",
        "open console marker", "open work queue",
        "close work queue", "close network manager", "close memory", "close data sequence", "close coroutines",
        "close audio",
        "close web", "close file", "close archive", "close common",
        "close network mongoose", "close network", "close gui", "close sdl", "close driver", "close interpreter core",
    };
    EXPECT_EQ(steps, expected);
}

TEST(HostServices, TheConfigReaderIsInstalledUnlessTheOptionsSayNot) {
    // A writable array, since mkdtemp replaces the X's in place with the name it picked.
    char folder[] = "/tmp/orvane-host-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    std::filesystem::path here = std::filesystem::current_path();
    // The reader is expected to find config.json in the current directory, so the test moves into
    // its own folder and returns before deleting it.
    std::filesystem::current_path(folder);
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the host opens.
    std::ofstream("config.json") << R"({"player_program_dir": "games"})";
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    for (bool load : {false, true}) {
        // Clears any getter left from the round before, so that a value found below can only come
        // from this round's opening.
        file_set_config_getter(nullptr);
        HostOptions options;
        options.loadConfigAndPlugins = load;
        host_open_process(options);
        std::string value;
        EXPECT_EQ(file_get_config("player_program_dir", value), load);
        EXPECT_EQ(value, load ? "games" : "");
        host_close_process(options);
    }
    file_set_config_getter(nullptr);
    std::filesystem::current_path(here);
    std::filesystem::remove_all(folder);
}

// The GUI step alone, as a tool calls it: the creator table exists from
// lmh_open_gui to lmh_close_gui, and only then makes GUIs.
struct KindGui : StubGui {
    // The same number serves as the key in the creator table and as the answer of type(), so the
    // object and its registration agree.
    static constexpr unsigned KIND = 0x7A7A;
    unsigned type() const override { return KIND; }
};

TEST(HostServices, TheGuiStepOpensAndClosesTheCreatorTable) {
    constexpr unsigned KIND = KindGui::KIND;
    // Static so that the captureless lambda below can count in it and still convert to a plain
    // function pointer.
    static int destroyed = 0;
    auto create = []() -> Gui* { return new KindGui(); };
    auto destroy = [](Gui* gui) {
        ++destroyed;
        delete static_cast<KindGui*>(gui);
    };
    lmp_init();
    // Registering without a table has no lasting effect, which is why the same creator is added
    // again after the step opens.
    gui_add_creator(KIND, create, destroy);
    EXPECT_EQ(gui_create(KIND, nullptr), nullptr) << "no table before the step";
    lmh_open_gui();
    gui_add_creator(KIND, create, destroy);
    Gui* gui = gui_create(KIND, nullptr);
    ASSERT_NE(gui, nullptr);
    gui_destroy(gui);
    // Shows that gui_destroy went through the registered destroy function rather than deleting the
    // object by itself.
    EXPECT_EQ(destroyed, 1);
    lmh_close_gui();
    EXPECT_EQ(gui_create(KIND, nullptr), nullptr) << "the table went with the step";
    lmp_dispose();
}
