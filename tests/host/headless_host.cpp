// The headless host's opening, running and closing of an interpreter,
// shared by lmrun and the fuzz target that runs programs the same way.
#include "headless_host.h"

#include <atomic>
#include <csignal>
#include <string>

#include "coroutine.h"
#include "driver.h"
#include "encoding.h"
#include "file.h"
#include "headless_driver.h"
#include "host_hooks.h"
#include "host_interpreter.h"
#include "host_libs.h"
#include "host_plugins.h"
#include "lib_gui.h"
#include "network_mongoose.h"
#include "path.h"
#include "platform.h"
#include "player_paths.h"
#include "player_services.h"
#include "work_queue.h"

namespace {

// What the stepping callback reads to tell that nothing is pending: the
// dispatcher's flag and the queue's count of tasks not yet taken back, or,
// with no services attached, a flag and a count that never rise. A stopping
// signal points the first at a flag that is always up, so the callback
// hears it at the next statement at no cost to the others (a relaxed load
// of a pointer is a plain load).
const bool never_pending = false;
const bool always_pending = true;
const std::atomic<unsigned long long> never_pushed{0};
std::atomic<const bool*> co_pending{&never_pending};
const std::atomic<unsigned long long>* tasks_pushed = &never_pushed;
volatile std::sig_atomic_t stopping_signal = 0;
static_assert(std::atomic<const bool*>::is_always_lock_free, "a signal handler stores the pointer");

// The interpreter being run (its coroutines' forks share its services),
// kept at hand for the stepping callback, which runs after every statement.
LMPInterpreter* stepping = nullptr;

// After every statement, as the host's stepping callback does: a dispatch
// pass (at most one per interval) and one finished background task; after
// a stopping signal, the program leaves.
[[gnu::noinline]] int serve_stepped(LMPInterpreter* p) {
    if (stopping_signal) return LM_FUNC_BYE;
    CoDispatcher* dispatcher = static_cast<CoDispatcher*>(lmp_get_co_dispatcher(p));
    if (co_has_pending(dispatcher) && lmp_get_co_dispatch_on_stepped(p)) co_dispatch_pending(dispatcher, false);
    WorkQueue* queue = static_cast<WorkQueue*>(lmp_get_work_queue(p));
    if (queue && !queue->idle()) queue->update();
    return LM_FUNC_OK;
}

void watch_services(LMPInterpreter* p) {
    stepping = p;
    CoDispatcher* dispatcher = static_cast<CoDispatcher*>(lmp_get_co_dispatcher(p));
    WorkQueue* queue = static_cast<WorkQueue*>(lmp_get_work_queue(p));
    co_pending = stopping_signal ? &always_pending : dispatcher ? co_pending_flag(dispatcher) : &never_pending;
    tasks_pushed = queue ? queue->pushedCount() : &never_pushed;
}

void unwatch_services() {
    stepping = nullptr;
    co_pending = &never_pending;
    tasks_pushed = &never_pushed;
}

// The first signal asks the program to leave; a second one ends the process
// at once, as the signal would have without the handler.
void on_stopping_signal(int signal) {
    if (stopping_signal) {
        std::signal(signal, SIG_DFL);
        std::raise(signal);
        return;
    }
    stopping_signal = signal;
    co_pending.store(&always_pending);
}

// Scripts read INPUT from standard input, so golden scripts can feed it.
const HostHooks HEADLESS_HOOKS = {headless_on_stepped, lm_gets};

// The pather of the one interpreter open at a time.
FilePather disk_pather;

LMPAPI* plugin_table = nullptr;

}  // namespace

int headless_on_stepped(lm_interpreter_t* s, void** l, const char* file, int pos, unsigned short row,
                        unsigned short col) {
    (void)s, (void)l, (void)file, (void)pos, (void)row, (void)col;
    // Nothing pending is the common case, asked first with neither a call
    // nor a frame.
    if ((*co_pending.load(std::memory_order_relaxed) || tasks_pushed->load() != 0) && stepping)
        return serve_stepped(stepping);
    return LM_FUNC_OK;
}

void headless_stop_on_signals(void) {
    struct sigaction action = {};
    action.sa_handler = on_stopping_signal;
    sigemptyset(&action.sa_mask);
    // No SA_RESTART: a program waiting for INPUT gets its answer cut short
    // and so reaches its next statement.
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

int headless_stopping_signal(void) { return stopping_signal; }

void headless_open_process(void) {
    player_install_host_services();
    lmp_init();
    // As the host does at start-up: settings come from "config.json".
    file_set_config_getter(player_read_config);
    host_libs_open();
    // The network registry and the kit, as the host's start-up opens them.
    network_open();
    network_mongoose_open();
    driver_open(nullptr);
    // The built-in plugins only, after the driver manager the table points at.
    plugin_table = host_plugins_open(false, nullptr);
    // The GUI library registers its shell's creator with the first
    // interpreter, as it does in the player.
    gui_open();
}

void headless_close_process(void) {
    gui_close();
    host_plugins_close();
    driver_close();
    network_mongoose_close();
    network_close();
    host_libs_close();
    lmp_clear_error_message();
    lmp_dispose();
}

LMPInterpreter* headless_open(bool first, const char* disk) {
    LMPInterpreter* p = nullptr;
    host_open_interpreter(&p, first, HEADLESS_HOOKS);
    if (!p) return nullptr;
    lmp_set_plugin_api(p, plugin_table);
    if (disk) {
        std::string folder = Encoding::fromOs(platform_absolute_of(Encoding::toOs(disk)).c_str());
        disk_pather = player_file_pather(folder.c_str());
        lmp_set_file_pather(p, &disk_pather);
        player_set_persist_file_path(player_persist_file_path_of(folder.c_str()));
        host_confine_imports(p, Path::combine(folder.c_str(), "content").c_str());
    } else {
        player_set_persist_file_path("persistence_player.json");
    }
    headless_driver_open(p, disk != nullptr);
    watch_services(p);
    return p;
}

void headless_run(LMPInterpreter* p) { host_run(p, nullptr); }

void headless_close(LMPInterpreter*& p) {
    unwatch_services();
    lmp_destroy_importing_directories(p);
    lmp_set_file_pather(p, nullptr);
    host_close_interpreter(&p);
    headless_driver_close();
}

bool headless_error_reported(void) { return host_errors_reported() != 0; }
