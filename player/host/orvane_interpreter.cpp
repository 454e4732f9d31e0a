// The interpreter thread: boot, the posted program, teardown.
#include <clocale>
#include <cstdio>
#include <cstring>
#include <string>

#include "driver.h"
#include "encoding.h"
#include "host_hooks.h"
#include "host_interpreter.h"
#include "host_libs.h"
#include "host_plugins.h"
#include "lmp_hooks.h"
#include "orvane.h"
#include "platform.h"
#include "work_queue.h"

namespace {

constexpr const char* BOOT_PROGRAM = "bootp.bas";
constexpr int ENTRY_POLL_MS = 100;
constexpr std::size_t ENTRY_TEXT_CAPACITY = 4096;
constexpr std::size_t CODE_CAPACITY = 1048576;

// The posted program: its folder, its file and its text; either of the last
// two may be empty.
struct Entry {
    char dir[ENTRY_TEXT_CAPACITY] = {};
    char file[ENTRY_TEXT_CAPACITY] = {};
    char* code = nullptr;

    bool read(LMPInterpreter* p) {
        return lmp_debug_get_entry(p, dir, sizeof dir, file, sizeof file, code, CODE_CAPACITY);
    }
};

bool readable(const char* path) {
    FILE* file = fopen(path, "rb");
    if (!file) return false;
    fclose(file);
    return true;
}

// A boot program that is missing or does not load leaves the player without
// boot code; it goes on either way.
void boot(LMPInterpreter* p) {
    if (!readable(BOOT_PROGRAM)) {
        fprintf(stderr, "Cannot boot with: %s.\n", BOOT_PROGRAM);
        return;
    }
    if (lmp_load_file(p, BOOT_PROGRAM) != LM_FUNC_OK) {
        lmp_reset(&p, false);
        fprintf(stderr, "Invalid file or wrong program.\n");
        return;
    }
    host_set_current_file(BOOT_PROGRAM);
    host_run(p, nullptr);
}

// Until the player posts a program or the window closes: woken as the
// program is posted, and looking again every poll interval (for the close,
// and for a program posted between a look and the wait).
void wait_for_entry(LMPInterpreter* p, Entry& entry) {
    while (!lmp_debug_get_quitted(p)) {
        if (entry.read(p)) return;
        lmp_debug_wait_entry(p, ENTRY_POLL_MS);
    }
}

// The program's folder first, then the shared "libs" folder; the disk's
// program imports from these two only.
void set_importing_directories(LMPInterpreter* p, const Entry& entry) {
    if (entry.dir[0]) host_confine_imports(p, entry.dir);
}

// A clean end closes the window; a program that does not load or ends with
// an error leaves it open on the error.
void run_entry(LMPInterpreter* p, Driver* driver, const Entry& entry) {
    if (!entry.file[0] && !entry.code[0]) {
        driver->quitting(true);
        return;
    }
    driver->usingClip();
    driver->usingCamera();
    bool loaded = entry.file[0] ? lmp_load_file(p, Encoding::toOs(entry.file).c_str()) == LM_FUNC_OK
                                : lmp_load_string(p, entry.code, true) == LM_FUNC_OK;
    int result = LM_FUNC_ERR;
    if (loaded)
        result = host_run(p, driver);
    else
        lmp_reset(&p, false);
    driver->clear();
    if (loaded && result == LM_FUNC_OK) driver->quitting(true);
}

void wait_for_quit(LMPInterpreter* p) {
    while (!lmp_debug_get_quitted(p)) lmp_sleep(ENTRY_POLL_MS);
}

}  // namespace

void* lmh_create(LMPInterpreter** out, bool loadConfigAndPlugins, const char* pluginList) {
    host_libs_open();
    LMPAPI* table = host_plugins_open(loadConfigAndPlugins, pluginList);
    lmh_open_interpreter(out);
    return table;
}

void lmh_open_interpreter(LMPInterpreter** out) { host_open_interpreter(out, true, HOST_PLAYER_HOOKS); }

void lmh_close_interpreter(LMPInterpreter** p) { host_close_interpreter(p); }

void lmh_destroy(LMPInterpreter** p) {
    lmp_destroy_importing_directories(*p);
    lmh_close_interpreter(p);
    lmp_clear_error_message();
    host_plugins_close();
    host_libs_close();
}

void lmh_booted_interpreter(LMPInterpreter* p) { host_booted_interpreter(p); }

void lmh_start_interpreter(const char* locale, bool loadConfigAndPlugins, const char* pluginList, bool threaded) {
    platform_set_thread_name(threaded ? "+INTERP" : "-INTERP");
    DriverManager* drivers = DriverManager::instance();
    drivers->driving().wait();
    Driver* driver = drivers->getMain();
    driver->usingSync(host_on_sync);
    LMPInterpreter* p = nullptr;
    void* table = lmh_create(&p, loadConfigAndPlugins, pluginList);
    lmp_set_plugin_api(p, table);
    printf("Current locale is %s.\n", locale ? locale : "nil");
    boot(p);
    host_booted_interpreter(p);
    // The splash waits for this: the boot has finished before the GUI shows.
    driver->interpreter(p);
    driver->interpreting().notify();
    Entry entry;
    entry.code = lmp_get_code_buffer(p);
    wait_for_entry(p, entry);
    if (WorkQueue* queue = static_cast<WorkQueue*>(lmp_get_work_queue(p))) queue->update();
    if (!entry.read(p)) entry.dir[0] = entry.file[0] = entry.code[0] = '\0';
    lmp_debug_set_entry(p, nullptr, nullptr, nullptr);
    set_importing_directories(p, entry);
    run_entry(p, driver, entry);
    wait_for_quit(p);
    lmh_destroy(&p);
    driver->interpreter(nullptr);
    // Releases the driver's last step, which waits for the teardown.
    driver->interpreting().notify();
    if (!threaded) drivers->driving().wait();
}
