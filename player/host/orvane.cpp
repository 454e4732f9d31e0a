// The player's process: options, working directory, the process-wide
// services, the interpreter thread and the driver on the main thread.
#include "orvane.h"

#include <clocale>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "driver.h"
#include "driver_sdl.h"
#include "file.h"
#include "host_hooks.h"
#include "host_options.h"
#include "network_mongoose.h"
#include "host_process.h"
#include "lib_gui_imgui.h"
#include "lib_system.h"
#include "lmp_interpreter.h"
#include "player_paths.h"
#include "player_services.h"

namespace {

constexpr int DONE_POLL_MS = 10;

// The process's locale, set before any thread starts (threads that read it
// while it changes would see a torn state); answers the name now in force,
// or none when the name is not installed.
std::optional<std::string> set_process_locale(const char* name) {
    const char* answer = setlocale(LC_ALL, nullptr);
    if (name) answer = setlocale(LC_ALL, name);
    return answer ? std::optional<std::string>(answer) : std::nullopt;
}

// The player runs from the folder that holds "bootp.bas": when the current
// one does not, its parent is taken instead, unchecked.
void choose_working_directory() {
    if (FILE* boot = fopen("bootp.bas", "rb")) {
        fclose(boot);
        return;
    }
    system_set_current_directory("../");
}

std::thread start_interpreter_thread(std::atomic<bool>* done, std::optional<std::string> locale,
                                     bool loadConfigAndPlugins, const char* pluginList) {
    return std::thread([done, locale = std::move(locale), loadConfigAndPlugins, pluginList] {
        lmh_start_interpreter(locale ? locale->c_str() : nullptr, loadConfigAndPlugins, pluginList, true);
        done->store(true);
    });
}

// The GUI shell is the driver's one layer; the driver destroys it with its
// layers at power off.
Driver* create_driver(bool threaded, DriverConfig* config, void** thread) {
    Driver* driver = driver_sdl_create(threaded, true, thread, nullptr, nullptr, config);
    if (Gui* gui = driver ? gui_imgui_create(driver) : nullptr) driver->driven(gui);
    return driver;
}

// The driver has no destroy function registered for its type while the
// driver library is not opened, so the host destroys the driver it made.
void destroy_driver(Driver* driver) {
    if (DriverManager* drivers = DriverManager::instance()) drivers->remove(driver);
    driver_sdl_destroy(driver);
}

}  // namespace

void lmh_open_driver(const char* kind) {
    driver_open(host_on_step);
    if (strcmp(kind, "sdl") == 0)
        driver_sdl_open();
    else
        fprintf(stderr, "Unknown driver type: %s.\n", kind);
}

void lmh_close_driver(const char* kind) {
    if (strcmp(kind, "sdl") == 0)
        driver_sdl_close();
    else
        fprintf(stderr, "Unknown driver type: %s.\n", kind);
    driver_close();
}

void lmh_open_file(const char*, bool loadConfig) {
    if (loadConfig) file_set_config_getter(player_read_config);
}

// Empty by design: opening the file services only installs the
// configuration getter, which needs no closing.
void lmh_close_file() {}

void lmh_open_network(const char* kind) {
    network_open();
    if (strcmp(kind, "mongoose") == 0)
        network_mongoose_open();
    else
        fprintf(stderr, "Unknown network type: %s.\n", kind);
}

void lmh_close_network(const char* kind) {
    if (strcmp(kind, "mongoose") == 0)
        network_mongoose_close();
    else
        fprintf(stderr, "Unknown network type: %s.\n", kind);
    network_close();
}

std::thread lmh_start_threaded_interpreter(std::atomic<bool>* done, char* locale, bool loadConfigAndPlugins,
                                           const char* pluginList) {
    return start_interpreter_thread(done, set_process_locale(locale), loadConfigAndPlugins, pluginList);
}

void lmh_wait_threaded_interpreter(std::thread& thread, std::atomic<bool>& done) {
    while (!done.load()) lmp_sleep(DONE_POLL_MS);
    thread.detach();
}

void* lmh_start_driver(bool threaded, DriverConfig* config) {
    void* thread = nullptr;
    Driver* driver = create_driver(threaded, config, &thread);
    if (driver && !threaded) driver->run();
    return thread;
}

bool lmh_threaded_interpreter() { return true; }

int lmh_main(const char** args, int count) {
    player_install_host_services();
    HostOptions options = host_parse_options(args, count);
    std::optional<std::string> locale =
        set_process_locale(options.locale ? options.locale->c_str() : nullptr);
    choose_working_directory();
    host_open_process(options);
    std::atomic<bool> done{false};
    std::thread interpreter =
        start_interpreter_thread(&done, locale, options.loadConfigAndPlugins, options.pluginList.c_str());
    Driver* driver = create_driver(false, &options.config, nullptr);
    if (!driver) {
        // The interpreter thread waits for a driver that never powers on.
        fprintf(stderr, "Cannot create the driver.\n");
        interpreter.detach();
        return 1;
    }
    driver->run();
    lmh_wait_threaded_interpreter(interpreter, done);
    destroy_driver(driver);
    host_close_process(options);
    return 0;
}
