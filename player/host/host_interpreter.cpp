/*
 * Builds an interpreter from a fixed table of services, runs programs on it and takes it apart
 * again. Opening installs the hooks, walks the service table front to back and then registers the
 * script libraries; closing walks the table backwards before the interpreter itself goes. Each
 * stateful service is attached to the interpreter, and the open and close steps meet only through
 * it. A run leaves the services attached and clears what the program left behind.
 */
#include "host_interpreter.h"

#include <cstdio>

#include "audio.h"
#include "coroutine.h"
#include "driver.h"
#include "host_hooks.h"
#include "host_libs.h"
#include "network.h"
#include "host_steps.h"
#include "lib_database.h"
#include "lib_debug.h"
#include "lib_gui_script.h"
#include "lib_image.h"
#include "lib_memory.h"
#include "lib_persist.h"
#include "lib_system.h"
#include "synth.h"
#include "work_queue.h"

// The values follow the field order, stepped and then input. The extern declaration in the header
// gives this const external linkage, so the header must stay included here.
const HostHooks HOST_PLAYER_HOOKS = {host_on_stepped, host_on_input};

namespace {

// Each service is made, then attached; detaching clears the slot before the
// object goes, so nothing reaches an object half destroyed.
void open_audio(LMPInterpreter* p) { lmp_set_audio(p, audio_create()); }
// The pointer is taken out before the slot is cleared, or there would be nothing left to destroy.
void close_audio(LMPInterpreter* p) {
    Synth* audio = static_cast<Synth*>(lmp_get_audio(p));
    lmp_set_audio(p, nullptr);
    if (audio) audio_destroy(audio);
}

void open_coroutines(LMPInterpreter* p) { lmp_set_co_dispatcher(p, co_dispatcher_create(lmp_get_interpreter(p))); }
// Destroying the dispatcher takes the core interpreter too, so this has to run before lmp_close.
void close_coroutines(LMPInterpreter* p) {
    CoDispatcher* dispatcher = static_cast<CoDispatcher*>(lmp_get_co_dispatcher(p));
    lmp_set_co_dispatcher(p, nullptr);
    co_dispatcher_destroy(dispatcher, lmp_get_interpreter(p));
}

void open_data_sequence(LMPInterpreter* p) { lmp_set_data_sequence(p, database_data_sequence_create(p)); }
void close_data_sequence(LMPInterpreter* p) {
    void* sequence = lmp_get_data_sequence(p);
    lmp_set_data_sequence(p, nullptr);
    database_data_sequence_destroy(p, sequence);
}

// The main driver, when there is one, reserves what scripts PEEK and POKE.
void open_memory(LMPInterpreter* p) {
    // Either side may be missing: without a block, a driver manager or a main driver, no driver
    // allocation is made here.
    MemoryBlock* block = memory_attach(p);
    DriverManager* drivers = DriverManager::instance();
    Driver* main_driver = drivers ? drivers->getMain() : nullptr;
    if (block && main_driver) main_driver->allocate(block);
}
void close_memory(LMPInterpreter* p) { memory_detach(p); }

void open_network(LMPInterpreter* p) { lmp_set_network_manager(p, network_manager_create(p)); }
void close_network(LMPInterpreter* p) {
    NetworkManager* manager = static_cast<NetworkManager*>(lmp_get_network_manager(p));
    lmp_set_network_manager(p, nullptr);
    network_manager_destroy(p, manager);
}

// A "show_console" file asks for a console; this platform has nothing to
// redirect, so the answer changes nothing.
void open_console_marker(LMPInterpreter*) { system_try_redirect_io_to_console(); }

// One worker, started with the first task.
void open_work_queue(LMPInterpreter* p) { lmp_set_work_queue(p, work_queue_create_on_demand("INTERP", -1)); }
void close_work_queue(LMPInterpreter* p) {
    WorkQueue* queue = static_cast<WorkQueue*>(lmp_get_work_queue(p));
    lmp_set_work_queue(p, nullptr);
    work_queue_destroy(queue);
}

// The order counts both ways: audio is opened first and closed last, while the work queue is
// opened last and closed first, with the other services still attached. The console marker has a
// null close, so the way back skips it.
const HostStep<LMPInterpreter*> INTERPRETER_SERVICES[] = {
    {"audio", open_audio, close_audio},
    {"coroutines", open_coroutines, close_coroutines},
    {"data sequence", open_data_sequence, close_data_sequence},
    {"memory", open_memory, close_memory},
    {"network manager", open_network, close_network},
    {"console marker", open_console_marker, nullptr},
    {"work queue", open_work_queue, close_work_queue},
};

// Only the stepped and input handlers vary by host; the rest is the same for each interpreter. It
// runs before the services and libraries, so the error handler and the host's own functions are
// already in place when those open.
void install_hooks(LMPInterpreter* p, const HostHooks& hooks) {
    lm_interpreter_t* s = lmp_get_interpreter(p);
    lmp_add_alive_checker(p, host_check_alive);
    lmp_set_cond_evaluator(p, host_on_cond);
    lmp_set_multithreaded(p, true);
    lm_debug_set_stepped_handler(s, hooks.stepped);
    lm_set_error_handler(s, host_on_error);
    lmp_set_printer(p, host_on_print);
    lmp_set_inputer(p, hooks.input);
    lm_set_import_handler(s, host_on_import);
    host_register_functions(s);
}

// A name registered twice does not stop the opening; the first failure the
// core recorded is told once, after every library.
void report_library_failure(lm_interpreter_t* s) {
    lm_error_e error = lm_get_last_error(s, nullptr, nullptr, nullptr, nullptr);
    if (error == LM_SUCCESS) return;
    // A code without a description is printed as its number instead.
    if (const char* text = lm_get_error_desc(error))
        fprintf(stderr, "Error on opening libraries: %s.\n", text);
    else
        fprintf(stderr, "Error on opening libraries: %d.\n", (int)error);
}

}  // namespace

void host_open_interpreter(LMPInterpreter** out, bool first, const HostHooks& hooks) {
    lmp_srand();
    if (lmp_open(out) != LM_FUNC_OK || !*out) return;
    LMPInterpreter* p = *out;
    install_hooks(p, hooks);
    host_open_steps(INTERPRETER_SERVICES, p);
    host_libs_use(p, first);
    report_library_failure(lmp_get_interpreter(p));
}

void host_close_interpreter(LMPInterpreter** p) {
    if (!p || !*p) return;
    // The close functions read their objects from the interpreter and some pass it on, so they
    // must finish before lmp_close.
    host_close_steps(INTERPRETER_SERVICES, *p);
    lmp_close(p);
}

void host_booted_interpreter(LMPInterpreter* p) {
    booted_lib_debug(p);
    booted_lib_gui_imgui(p);
    booted_lib_image(p);
    booted_lib_memory(p);
}

int host_run(LMPInterpreter* p, Driver* driver) {
    lmp_debug_set_stopped(p, false);
    // The result is kept aside so that the cleanup below runs the same way after a failed program
    // as after a good one.
    int result = lmp_run(p);
    // Saving, emptying and aborting come before lmp_reset, while the interpreter is still as the
    // program left it.
    persist_touch_down(p, false);
    database_data_sequence_clear(p, lmp_get_data_sequence(p));
    co_abort_all(static_cast<CoDispatcher*>(lmp_get_co_dispatcher(p)));
    // The address is that of the local parameter, so the caller's own pointer is not changed by
    // this call.
    lmp_reset(&p, false);
    lm_interpreter_t* s = lmp_get_interpreter(p);
    // Collection is switched on before the explicit pass, so it is on afterwards whatever state
    // the program left it in.
    lm_set_gc_enabled(s, true);
    lm_gc(s, nullptr);
    if (Synth* audio = static_cast<Synth*>(lmp_get_audio(p))) audio->stop();
    if (driver) driver->evaluating(false);
    // Set last, so the interpreter counts as stopped only once the cleanup is done.
    lmp_debug_set_stopped(p, true);
    return result;
}
