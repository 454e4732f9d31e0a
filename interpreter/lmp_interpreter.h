#pragma once
// The object wrapper around one interpreter. Hosts and libraries hold an
// LMPInterpreter* instead of the bare interpreter: it owns the interpreter,
// the printer and inputer, the debug entry the main thread posts, the run
// flags, the import search directories and the slots of the services a host
// attaches. Every function taking an LMPInterpreter* accepts null and then
// does nothing and answers its neutral result.
#include <cstddef>
#include <new>
#include <string>
#include <utility>

#include "lm_api.h"

struct LMPInterpreter;

// The import search directories: the ';'-separated list as given, and its
// entries, each ending in '/'.
struct LMPImportingDirs {
    char* joined;
    char** dirs;
    int count;
    int capacity;
};

// Process-wide start and end, around every interpreter of the process.
void lmp_init(void);
void lmp_dispose(void);

// Life cycle.
int lmp_open(LMPInterpreter** out);
int lmp_close(LMPInterpreter** p);
int lmp_reset(LMPInterpreter** p, bool flag);
void lmp_purge(LMPInterpreter** p);
bool lmp_purging(LMPInterpreter* p);
int lmp_load_string(LMPInterpreter* p, const char* code, bool finish);
int lmp_load_file(LMPInterpreter* p, const char* path);
int lmp_run(LMPInterpreter* p);
char* lmp_get_code_buffer(LMPInterpreter* p);

// Between the wrapper and the interpreter it owns.
lm_interpreter_t* lmp_get_interpreter(LMPInterpreter* p);
LMPInterpreter* lmp_get_interpreter_plus(lm_interpreter_t* s);
int lmp_get_forked_root(lm_interpreter_t* s, lm_interpreter_t** root);

// Printer, inputer and the host's own pointer.
lm_print_func_t lmp_get_printer(LMPInterpreter* p);
int lmp_set_printer(LMPInterpreter* p, lm_print_func_t printer);
lm_input_func_t lmp_get_inputer(LMPInterpreter* p);
int lmp_set_inputer(LMPInterpreter* p, lm_input_func_t inputer);
int lmp_set_userdata(LMPInterpreter* p, void* data);
void* lmp_get_userdata(LMPInterpreter* p);

// Service slots: the wrapper keeps the pointers and never calls through them.
void* lmp_get_audio(LMPInterpreter* p);
void lmp_set_audio(LMPInterpreter* p, void* audio);
void* lmp_get_co_dispatcher(LMPInterpreter* p);
void lmp_set_co_dispatcher(LMPInterpreter* p, void* dispatcher);
bool lmp_get_co_dispatch_on_stepped(LMPInterpreter* p);
bool lmp_set_co_dispatch_on_stepped(LMPInterpreter* p, bool on);
void* lmp_get_data_sequence(LMPInterpreter* p);
void lmp_set_data_sequence(LMPInterpreter* p, void* sequence);
void* lmp_get_file_pather(LMPInterpreter* p);
void lmp_set_file_pather(LMPInterpreter* p, void* pather);
void* lmp_get_memory_block(LMPInterpreter* p);
void lmp_set_memory_block(LMPInterpreter* p, void* block);
void* lmp_get_network_manager(LMPInterpreter* p);
void lmp_set_network_manager(LMPInterpreter* p, void* manager);
void* lmp_get_persist(LMPInterpreter* p, void** second);
void lmp_set_persist(LMPInterpreter* p, void* first, void* second);
void* lmp_get_plugin_api(LMPInterpreter* p);
void lmp_set_plugin_api(LMPInterpreter* p, void* api);
void* lmp_get_work_queue(LMPInterpreter* p);
void lmp_set_work_queue(LMPInterpreter* p, void* queue);
bool lmp_get_async(LMPInterpreter* p);
void lmp_set_async(LMPInterpreter* p, bool on);
bool lmp_get_multithreaded(LMPInterpreter* p);
void lmp_set_multithreaded(LMPInterpreter* p, bool on);
int lmp_get_output_shown(LMPInterpreter* p);
void lmp_set_output_shown(LMPInterpreter* p, int shown);

// The debug entry and run flags: the wire between the main thread and the
// interpreter thread.
void lmp_debug_set_entry(LMPInterpreter* p, const char* dir, const char* file, const char* code);
bool lmp_debug_get_entry(LMPInterpreter* p, char* dir, size_t dir_size, char* file, size_t file_size, char* code,
                         size_t code_size);
// Returns once an entry is posted after the call began, or after `ms`
// milliseconds at most.
void lmp_debug_wait_entry(LMPInterpreter* p, int ms);
int lmp_debug_get_line_pointer(LMPInterpreter* p);
void lmp_debug_set_line_pointer(LMPInterpreter* p, int line);
bool lmp_debug_get_paused(LMPInterpreter* p);
void lmp_debug_set_paused(LMPInterpreter* p, bool on);
bool lmp_debug_get_stopped(LMPInterpreter* p);
void lmp_debug_set_stopped(LMPInterpreter* p, bool on);
bool lmp_debug_get_quitted(LMPInterpreter* p);
void lmp_debug_set_quitted(LMPInterpreter* p, bool on);
// Breakpoints are not kept: these answer false or do nothing.
bool lmp_debug_is_breakpoint(LMPInterpreter* p, const char* file, int line);
void lmp_debug_schedule_breakpoint(LMPInterpreter* p, const char* file, int line);
void lmp_debug_set_breakpoint(LMPInterpreter* p, const char* file, int line);
void lmp_debug_delete_breakpoint(LMPInterpreter* p, const char* file, int line);
void lmp_debug_clear_breakpoints(LMPInterpreter* p);
void lmp_debug_get_breakpoints(LMPInterpreter* p, const char* file, int* lines, int* count);

// Memory every component allocates its records with.
char* lmp_pop_mem(unsigned int size);
// Zeroed memory, given back with lmp_push_mem: a large block comes straight
// from fresh pages the kernel has zeroed, so only the pages used are touched.
char* lmp_pop_zeroed_mem(unsigned int size);
void lmp_push_mem(char* p);
void lmp_compact_mem(void);

template <typename T, typename... Args>
T* lmp_new(Args&&... args) {
    char* memory = lmp_pop_mem((unsigned int)sizeof(T));
    return memory ? new (memory) T(std::forward<Args>(args)...) : nullptr;
}

template <typename T>
void lmp_delete(T*& p) {
    if (!p) return;
    p->~T();
    lmp_push_mem((char*)p);
    p = nullptr;
}

// Time.
unsigned long long lmp_timestamp(void);
double lmp_ulltime_to_dsecond(unsigned long long ns);
unsigned long long lmp_dsecond_to_ulltime(double seconds);
unsigned long lmp_ticks(void);
void lmp_sleep(int ms);
void lmp_srand(void);
unsigned int lmp_cpu_core_count(void);

// Importing.
LMPImportingDirs* lmp_set_importing_directories(LMPInterpreter* p, const char* list);
const char* lmp_get_importing_directories(LMPInterpreter* p);
void lmp_destroy_importing_directories(LMPInterpreter* p);
unsigned char lmp_try_import(LMPInterpreter* p, const char* name,
                             bool (*loader)(LMPInterpreter* p, const char* text, void* arg), void* arg);
std::string lmp_importing(LMPInterpreter* p);
