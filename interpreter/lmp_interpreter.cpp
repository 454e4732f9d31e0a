// The LMPInterpreter record: its life cycle around the interpreter it owns,
// printer and inputer, the service slots, and the debug entry and run flags
// that the main thread and the interpreter thread share.
#include <cstdio>
#include <cstring>

#include "lmp_record.h"

// Creates, runs and closes the record that wraps one core interpreter, and gives hosts access to
// its settings. Opening stores the record as the core's userdata, which is how a bare interpreter
// is later traced back to its wrapper. Closing and resetting both run the purging handlers before
// they touch the core. A debug entry is posted as three texts under one mutex with a counter that
// wakes waiters, while the run flags are atomics read without that lock. Process start comes
// before the first open, and process end after the last close.
void lmp_init(void) {
    lm_set_memory_manager(nullptr, nullptr);
    lm_init();
}

void lmp_dispose(void) { lm_dispose(); }

// *out must be null on entry: a pointer that already holds a record is refused, so a live one is
// not overwritten and lost.
int lmp_open(LMPInterpreter** out) {
    if (!out || *out) return LM_FUNC_ERR;
    LMPInterpreter* p = lmp_new<LMPInterpreter>();
    if (!p) return LM_FUNC_ERR;
    *out = p;
    int result = lm_open(&p->interpreter);
    // This is the back link that lmp_get_interpreter_plus reads.
    lm_set_userdata(p->interpreter, p);
    lmp_publish_watch(p);
    lm_set_alive_checker(p->interpreter, lmp_alive_checker);
    lmp_register_script_funcs(p);
    return result;
}

int lmp_close(LMPInterpreter** p) {
    if (!p || !*p) return LM_FUNC_ERR;
    LMPInterpreter* in = *p;
    lmp_push_mem(in->code_buffer);
    in->code_buffer = nullptr;
    // Purging handlers run while the core is still open, so they can still use it. The record is
    // deleted after lm_close, since the core's userdata points to it until then.
    lmp_purge(p);
    int result = lm_close(&in->interpreter);
    // lmp_delete clears just the local copy of the pointer, so the caller's pointer is cleared
    // separately.
    lmp_delete(in);
    *p = nullptr;
    return result;
}

int lmp_reset(LMPInterpreter** p, bool flag) {
    if (!p || !*p) return LM_FUNC_ERR;
    lmp_purge(p);
    return lm_reset(&(*p)->interpreter, flag);
}

// The flag is raised before the handlers run, so they already see lmp_purging answer true. It is
// not lowered here: it stays up until the next lmp_run.
void lmp_purge(LMPInterpreter** p) {
    if (!p || !*p) return;
    LMPInterpreter* in = *p;
    in->purging = true;
    lmp_dispatch(in->purging_handlers, [in](LMPPurgingHandler* h) { h->onPurging(in); });
}

bool lmp_purging(LMPInterpreter* p) { return p && p->purging; }

int lmp_load_string(LMPInterpreter* p, const char* code, bool finish) {
    if (!p || !code) return LM_FUNC_ERR;
    return lm_load_string(p->interpreter, code, finish);
}

int lmp_load_file(LMPInterpreter* p, const char* path) {
    if (!p || !path) return LM_FUNC_ERR;
    return lm_load_file(p->interpreter, path);
}

int lmp_run(LMPInterpreter* p) {
    if (!p) return LM_FUNC_ERR;
    p->purging = false;
    return lm_run(p->interpreter, true);
}

// Made at the first call, on the interpreter's thread: most hosts never ask
// for it, and mapping and unmapping a megabyte cost more than an empty run.
char* lmp_get_code_buffer(LMPInterpreter* p) {
    if (!p) return nullptr;
    if (!p->code_buffer) p->code_buffer = lmp_pop_zeroed_mem(LMP_CODE_BUFFER_SIZE);
    return p->code_buffer;
}

lm_interpreter_t* lmp_get_interpreter(LMPInterpreter* p) { return p ? p->interpreter : nullptr; }

// The cast relies on the userdata being the record that lmp_open stored there.
LMPInterpreter* lmp_get_interpreter_plus(lm_interpreter_t* s) {
    void* data = nullptr;
    if (!s || lm_get_userdata(s, &data) != LM_FUNC_OK) return nullptr;
    return (LMPInterpreter*)data;
}

// Climbs from fork to parent until there is no parent: for C forked from B forked from A, the
// answer is A. An interpreter that is not a fork is its own root. *root is cleared first, so a
// failed call leaves null in it.
int lmp_get_forked_root(lm_interpreter_t* s, lm_interpreter_t** root) {
    if (!root) return LM_FUNC_ERR;
    *root = nullptr;
    if (!s) return LM_FUNC_ERR;
    lm_interpreter_t* from = nullptr;
    while (lm_get_forked_from(s, &from) == LM_FUNC_OK && from) s = from;
    *root = s;
    return LM_FUNC_OK;
}

// Falls back to printf when none is set, so for a non-null record the result can be called
// directly.
lm_print_func_t lmp_get_printer(LMPInterpreter* p) {
    if (!p) return nullptr;
    return p->printer ? p->printer : printf;
}

// The printer is kept here for the getter and also passed to the core, so both must be set
// together.
int lmp_set_printer(LMPInterpreter* p, lm_print_func_t printer) {
    if (!p) return LM_FUNC_ERR;
    p->printer = printer;
    return lm_set_printer(p->interpreter, printer);
}

lm_input_func_t lmp_get_inputer(LMPInterpreter* p) {
    if (!p) return nullptr;
    return p->inputer ? p->inputer : lm_gets;
}

int lmp_set_inputer(LMPInterpreter* p, lm_input_func_t inputer) {
    if (!p) return LM_FUNC_ERR;
    p->inputer = inputer;
    return lm_set_inputer(p->interpreter, inputer);
}

int lmp_set_userdata(LMPInterpreter* p, void* data) {
    if (!p) return LM_FUNC_ERR;
    p->userdata = data;
    return LM_FUNC_OK;
}

void* lmp_get_userdata(LMPInterpreter* p) { return p ? p->userdata : nullptr; }

// Generates a getter and setter pair per slot. The cast in the getter also reads atomic fields
// such as audio and output_shown, where it becomes an atomic load, and the assignment in the
// setter becomes an atomic store.
#define LMP_SLOT(NAME, FIELD, TYPE, NEUTRAL)                               \
    TYPE lmp_get_##NAME(LMPInterpreter* p) { return p ? (TYPE)p->FIELD : NEUTRAL; } \
    void lmp_set_##NAME(LMPInterpreter* p, TYPE value) {                   \
        if (p) p->FIELD = value;                                           \
    }
LMP_SLOT(audio, audio, void*, nullptr)
LMP_SLOT(co_dispatcher, co_dispatcher, void*, nullptr)
LMP_SLOT(data_sequence, data_sequence, void*, nullptr)
LMP_SLOT(file_pather, file_pather, void*, nullptr)
LMP_SLOT(memory_block, memory_block, void*, nullptr)
LMP_SLOT(network_manager, network_manager, void*, nullptr)
LMP_SLOT(plugin_api, plugin_api, void*, nullptr)
LMP_SLOT(work_queue, work_queue, void*, nullptr)
LMP_SLOT(async, async, bool, false)
LMP_SLOT(multithreaded, multithreaded, bool, false)
LMP_SLOT(output_shown, output_shown, int, 0)
#undef LMP_SLOT

bool lmp_get_co_dispatch_on_stepped(LMPInterpreter* p) { return p && p->co_dispatch_on_stepped; }

// Answers the previous setting, so a caller can switch it for a while and then put it back.
bool lmp_set_co_dispatch_on_stepped(LMPInterpreter* p, bool on) {
    if (!p) return false;
    bool before = p->co_dispatch_on_stepped;
    p->co_dispatch_on_stepped = on;
    return before;
}

// The second pointer is optional, and *second is left untouched when the record is null.
void* lmp_get_persist(LMPInterpreter* p, void** second) {
    if (!p) return nullptr;
    if (second) *second = p->persist_second;
    return p->persist_first;
}

void lmp_set_persist(LMPInterpreter* p, void* first, void* second) {
    if (!p) return;
    p->persist_first = first;
    p->persist_second = second;
}

// All three texts change under one lock, so a reader never sees the directory of one entry with
// the code of another. Null texts become empty. Posting three empty texts withdraws the entry, yet
// still counts as a posting and wakes waiters.
void lmp_debug_set_entry(LMPInterpreter* p, const char* dir, const char* file, const char* code) {
    if (!p) return;
    std::lock_guard<std::mutex> lock(p->entry_mutex);
    p->entry_dir = dir ? dir : "";
    p->entry_file = file ? file : "";
    p->entry_code = code ? code : "";
    ++p->entry_postings;
    p->entry_posted.notify_all();
}

void lmp_debug_wait_entry(LMPInterpreter* p, int ms) {
    if (!p) return;
    std::unique_lock<std::mutex> lock(p->entry_mutex);
    // The count is taken under the lock, and waiting releases that lock so an entry can be posted.
    // With a count of 4, the wait ends early once it has become 5; a spurious wake-up or an entry
    // posted before the call does not end it.
    unsigned long postings = p->entry_postings;
    p->entry_posted.wait_for(lock, std::chrono::milliseconds(ms),
                             [p, postings] { return p->entry_postings != postings; });
}

// An empty text needs no room; it is still written as an empty text into a
// buffer that has room for the terminator.
static bool lmp_fits(const std::string& text, size_t size) { return text.empty() || text.size() < size; }

// The size must exceed the length to leave room for the terminator: "abc" needs 4 bytes. An empty
// text with size 0 writes nothing.
static void lmp_copy_entry_text(const std::string& text, char* buffer, size_t size) {
    if (!buffer || text.size() >= size) return;
    memcpy(buffer, text.c_str(), text.size() + 1);
}

// A program is handed out only when every part of it fits, so the
// interpreter thread never runs a directory, file or code text that is
// cut short or left over from an earlier entry.
bool lmp_debug_get_entry(LMPInterpreter* p, char* dir, size_t dir_size, char* file, size_t file_size, char* code,
                         size_t code_size) {
    if (!p) return false;
    std::lock_guard<std::mutex> lock(p->entry_mutex);
    // Three empty texts mean that nothing is posted.
    if (p->entry_dir.size() + p->entry_file.size() + p->entry_code.size() == 0) return false;
    // All sizes are checked before the first copy, so on failure the caller's buffers are
    // unchanged. A successful read does not consume the entry: asking again gives the same texts
    // until another is posted.
    if (!lmp_fits(p->entry_dir, dir_size) || !lmp_fits(p->entry_file, file_size) ||
        !lmp_fits(p->entry_code, code_size))
        return false;
    lmp_copy_entry_text(p->entry_dir, dir, dir_size);
    lmp_copy_entry_text(p->entry_file, file, file_size);
    lmp_copy_entry_text(p->entry_code, code, code_size);
    return true;
}

int lmp_debug_get_line_pointer(LMPInterpreter* p) { return p ? p->line_pointer.load() : 0; }

void lmp_debug_set_line_pointer(LMPInterpreter* p, int line) {
    if (p) p->line_pointer.store(line);
}

bool lmp_debug_get_paused(LMPInterpreter* p) { return p && p->paused.load(); }

void lmp_debug_set_paused(LMPInterpreter* p, bool on) {
    if (p) p->paused.store(on);
}

// A null record counts as stopped, and a new one also starts out stopped.
bool lmp_debug_get_stopped(LMPInterpreter* p) { return !p || p->stopped.load(); }

void lmp_debug_set_stopped(LMPInterpreter* p, bool on) {
    if (p) p->stopped.store(on);
}

// A null record counts as quitted, so a loop that runs until this is true ends.
bool lmp_debug_get_quitted(LMPInterpreter* p) { return !p || p->quitted.load(); }

void lmp_debug_set_quitted(LMPInterpreter* p, bool on) {
    if (p) p->quitted.store(on);
}

bool lmp_debug_is_breakpoint(LMPInterpreter*, const char*, int) { return false; }
void lmp_debug_schedule_breakpoint(LMPInterpreter*, const char*, int) {}
void lmp_debug_set_breakpoint(LMPInterpreter*, const char*, int) {}
void lmp_debug_delete_breakpoint(LMPInterpreter*, const char*, int) {}
void lmp_debug_clear_breakpoints(LMPInterpreter*) {}

// The count is set to 0 so a caller that walks the result reads no lines; the lines array is not
// written.
void lmp_debug_get_breakpoints(LMPInterpreter*, const char*, int*, int* count) {
    if (count) *count = 0;
}
