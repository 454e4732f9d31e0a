// The headless host's opening, running and closing of an interpreter,
// shared by lmrun and the fuzz target that runs programs the same way.
#include "headless_host.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>

#include "driver.h"
#include "encoding.h"
#include "file.h"
#include "headless_driver.h"
#include "host_libs.h"
#include "lib_co.h"
#include "lib_database.h"
#include "lib_memory.h"
#include "lib_persist.h"
#include "lib_work_queue.h"
#include "lmp_hooks.h"
#include "platform.h"
#include "player_paths.h"

namespace {

bool error_reported = false;

int print_to_stdout(const char* format, ...) {
    va_list args;
    va_start(args, format);
    int written = vprintf(format, args);
    va_end(args);
    return written;
}

const char* place_label(lm_error_e err) {
    if (err == LM_WRONG_FUNCTION_REACHED) return "in Func";
    if (err == LM_OPEN_FILE_FAILED) return "with File";
    return "in File";
}

// An extended abort shows its number and the text registered for it; number
// 1 shows the interpreter's one-off message.
const char* extended_message(lm_interpreter_t* s, int shown, const char* message) {
    const char* text = shown == LMP_ERROR_ONE_OFF ? lmp_get_one_off_error_message(lmp_get_interpreter_plus(s))
                                                  : lmp_get_error_message(shown);
    if (text) return text;
    if (message) return message;
    return shown == LMP_ERROR_ONE_OFF ? "User raised" : "";
}

CoDispatcher* dispatcher_of(lm_interpreter_t* s) {
    return (CoDispatcher*)lmp_get_co_dispatcher(lmp_get_interpreter_plus(s));
}

void report_error(lm_interpreter_t* s, lm_error_e err, const char* message, const char* file, int pos,
                  unsigned short row, unsigned short col, int abort_code) {
    (void)pos;
    if (err == LM_SUCCESS) return;
    error_reported = true;
    if (err == LM_EXTENDED_ABORT) {
        abort_code -= LM_EXTENDED_ABORT_BASE;
        message = extended_message(s, abort_code, message);
    }
    printf("Error:\n    Ln %d, Col %d", row ? row : 1, col ? col : 1);
    if (file) printf(" %s: %s", place_label(err), file);
    printf("\n    Code %d, Abort Code %d\n    Message: %s.\n", (int)err, abort_code, message);
    // A failing coroutine stays suspended where it failed; the program goes on.
    co_dispatch_to_main(dispatcher_of(s));
}

// The services the host attaches to each interpreter it opens.
struct HostServices {
    LMPInterpreter* plus = nullptr;
    CoDispatcher* dispatcher = nullptr;
    WorkQueue* queue = nullptr;
    void* data_sequence = nullptr;
    FilePather pather;
    LMPAliveChecker queued_coroutines;
};

// The services of the interpreter being run (its coroutines' forks share
// them), kept at hand for the stepping callback, which runs after every
// statement.
HostServices* stepping_host = nullptr;

// What the stepping callback reads to tell that nothing is pending: the
// dispatcher's flag and the queue's count of tasks not yet taken back, or,
// with no services attached, a flag and a count that never rise.
const bool never_pending = false;
const std::atomic<unsigned long long> never_pushed{0};
const bool* co_pending = &never_pending;
const std::atomic<unsigned long long>* tasks_pushed = &never_pushed;

// After every statement, as the host's stepping callback does: a dispatch
// pass (at most one per interval) and one finished background task.
[[gnu::noinline]] void serve_stepped(HostServices* host) {
    if (co_has_pending(host->dispatcher) && lmp_get_co_dispatch_on_stepped(host->plus))
        co_dispatch_pending(host->dispatcher, false);
    if (host->queue && !host->queue->idle()) host->queue->update();
}

void attach_services(LMPInterpreter* p, HostServices* host) {
    lm_interpreter_t* s = lmp_get_interpreter(p);
    host->plus = p;
    host->dispatcher = co_dispatcher_create(s);
    lmp_set_co_dispatcher(p, host->dispatcher);
    host->data_sequence = database_data_sequence_create(p);
    lmp_set_data_sequence(p, host->data_sequence);
    host->queue = work_queue_create_on_demand("INTERP", -1);
    lmp_set_work_queue(p, host->queue);
    stepping_host = host;
    co_pending = host->dispatcher ? co_pending_flag(host->dispatcher) : &never_pending;
    tasks_pushed = host->queue ? host->queue->pushedCount() : &never_pushed;
    CoDispatcher* d = host->dispatcher;
    host->queued_coroutines = [d](lm_interpreter_t* in, void* table, lm_alive_marker_t mark) {
        co_mark_alive(d, in, table, mark);
    };
    lmp_add_alive_checker(p, host->queued_coroutines);
    lm_debug_set_stepped_handler(s, headless_on_stepped);
}

// The queue goes first, then the coroutines, before the interpreter closes.
void detach_services(LMPInterpreter* p, HostServices* host) {
    stepping_host = nullptr;
    co_pending = &never_pending;
    tasks_pushed = &never_pushed;
    work_queue_destroy(host->queue);
    lmp_set_work_queue(p, nullptr);
    database_data_sequence_destroy(p, host->data_sequence);
    lmp_set_data_sequence(p, nullptr);
    lmp_remove_alive_checker(p, host->queued_coroutines);
    co_dispatcher_destroy(host->dispatcher, lmp_get_interpreter(p));
    lmp_set_co_dispatcher(p, nullptr);
}

// The main driver, when there is one, reserves what scripts PEEK and POKE.
void give_memory_block(LMPInterpreter* p) {
    MemoryBlock* block = memory_attach(p);
    DriverManager* drivers = DriverManager::instance();
    Driver* main_driver = drivers ? drivers->getMain() : nullptr;
    if (block && main_driver) main_driver->allocate(block);
}

// The one interpreter open at a time, with its services.
HostServices* open_host = nullptr;

}  // namespace

int headless_on_stepped(lm_interpreter_t* s, void** l, const char* file, int pos, unsigned short row,
                        unsigned short col) {
    (void)s, (void)l, (void)file, (void)pos, (void)row, (void)col;
    // Nothing pending is the common case, asked first with neither a call
    // nor a frame.
    if ((*co_pending || tasks_pushed->load() != 0) && stepping_host) serve_stepped(stepping_host);
    return LM_FUNC_OK;
}

void headless_open_process(void) {
    lmp_init();
    // As the host does at start-up: settings come from "config.json".
    file_set_config_getter(player_read_config);
    host_libs_open();
    driver_open(nullptr);
}

void headless_close_process(void) {
    driver_close();
    host_libs_close();
    lmp_clear_error_message();
    lmp_dispose();
}

LMPInterpreter* headless_open(bool first, const char* disk) {
    LMPInterpreter* p = nullptr;
    if (lmp_open(&p) != LM_FUNC_OK) return nullptr;
    lm_set_error_handler(lmp_get_interpreter(p), report_error);
    lmp_set_printer(p, print_to_stdout);
    host_libs_use(p, first);
    open_host = new HostServices;
    if (disk) {
        std::string folder = Encoding::fromOs(platform_absolute_of(Encoding::toOs(disk)).c_str());
        open_host->pather = player_file_pather(folder.c_str());
        lmp_set_file_pather(p, &open_host->pather);
        player_set_persist_file_path(player_persist_file_path_of(folder.c_str()));
    } else {
        player_set_persist_file_path("persistence_player.json");
    }
    attach_services(p, open_host);
    headless_driver_open(p, disk != nullptr);
    give_memory_block(p);
    return p;
}

void headless_run(LMPInterpreter* p) {
    lmp_debug_set_stopped(p, false);
    lmp_run(p);
    lmp_debug_set_stopped(p, true);
    persist_touch_down(p, false);
    database_data_sequence_clear(p, open_host->data_sequence);
    co_abort_all(open_host->dispatcher);
}

void headless_close(LMPInterpreter*& p) {
    memory_detach(p);
    detach_services(p, open_host);
    lmp_set_file_pather(p, nullptr);
    delete open_host;
    open_host = nullptr;
    lmp_close(&p);
    headless_driver_close();
}

bool headless_error_reported(void) { return error_reported; }
