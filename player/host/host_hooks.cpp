/*
 * Ties a running script to its host. The step hooks first turn the interpreter's stop, pause and
 * quit flags into a status code, and only then run waiting coroutines and queued work. Errors go
 * to the interpreter's printer and the main driver, while printed text goes to standard output and
 * the driver. host_confine_imports must run before a script imports, since it stores the folder
 * list that the guard and the refusal report later read back. The dispatcher, work queue and main
 * driver are looked up on use and may be null.
 */
#include "host_hooks.h"

#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <strings.h>
#include <string>
#include <vector>

#include "coroutine.h"
#include "disk.h"
#include "driver.h"
#include "encoding.h"
#include "network.h"
#include "json.h"
#include "lib_persist.h"
#include "lm_memory.h"
#include "platform.h"
#include "synth.h"
#include "work_queue.h"

namespace {

constexpr int PAUSE_POLL_MS = 30;
constexpr std::size_t CURRENT_FILE_CAPACITY = 4096;
constexpr char ESCAPE = 27;

// Starts zeroed, so CURRENT_FILE gives an empty string until host_set_current_file runs.
char current_script_file[CURRENT_FILE_CAPACITY];
std::atomic<unsigned> errors_reported{0};

Driver* main_driver() {
    DriverManager* drivers = DriverManager::instance();
    return drivers ? drivers->getMain() : nullptr;
}

CoDispatcher* dispatcher_of(LMPInterpreter* p) { return static_cast<CoDispatcher*>(lmp_get_co_dispatcher(p)); }
WorkQueue* queue_of(LMPInterpreter* p) { return static_cast<WorkQueue*>(lmp_get_work_queue(p)); }

void update_queue(LMPInterpreter* p) {
    if (WorkQueue* queue = queue_of(p)) queue->update();
}

void dispatch_coroutines(LMPInterpreter* p, bool force) {
    if (CoDispatcher* dispatcher = dispatcher_of(p)) co_dispatch_pending(dispatcher, force);
}

// While paused the script stands still, but the driver keeps exchanging
// frames, input and the GUI with it; the persisted values are saved once, in
// case the player is closed from the pause.
void wait_while_paused(LMPInterpreter* p) {
    persist_touch_down(p, true);
    Driver* driver = main_driver();
    // Quitting also ends the wait; honour_run_flags then tests that flag again and leaves the
    // program.
    while (lmp_debug_get_paused(p) && !lmp_debug_get_quitted(p)) {
        // The sleep does not depend on a driver, so a pause without one does not spin.
        lmp_sleep(PAUSE_POLL_MS);
        if (driver) driver->sync(p);
    }
    if (driver) driver->resume();
}

// 4 leaves the program when it was stopped or the window closed; a pause
// waits first.
int honour_run_flags(LMPInterpreter* p) {
    // Tested before the pause, so a script that is both stopped and paused leaves without waiting.
    if (lmp_debug_get_stopped(p)) return LM_FUNC_BYE;
    if (lmp_debug_get_paused(p)) wait_while_paused(p);
    if (lmp_debug_get_quitted(p)) return LM_FUNC_BYE;
    return LM_FUNC_OK;
}

// An extended abort shows its registry number and that number's text;
// number 1 shows the interpreter's one-off message, else "User raised".
const char* shown_message(LMPInterpreter* p, int shown, const char* message) {
    const char* text = shown == LMP_ERROR_ONE_OFF ? lmp_get_one_off_error_message(p) : lmp_get_error_message(shown);
    if (text) return text;
    // The caller's message comes second, so the fixed fallback shows only when both texts are
    // null; an empty text counts as present.
    if (message) return message;
    return shown == LMP_ERROR_ONE_OFF ? "User raised" : "";
}

// What the report says after the column: nothing without a file, else the
// file (or, for a function that was wrongly reached, its name).
const char* place_label(lm_error_e code) {
    if (code == LM_WRONG_FUNCTION_REACHED) return " in Func: ";
    if (code == LM_OPEN_FILE_FAILED) return " with File: ";
    return " in File: ";
}

bool load_imported(LMPInterpreter* p, const char* text, void*) {
    return lm_load_string(lmp_get_interpreter(p), text, false) == LM_FUNC_OK;
}

// The match ignores case, and the size test keeps the pointer from starting before the string.
bool ends_with_bas(const std::string& name) {
    return name.size() >= 4 && strcasecmp(name.c_str() + name.size() - 4, ".bas") == 0;
}

// Splits the list at semicolons and drops empty pieces, so "a;;b" gives "a" and "b".
std::vector<std::string> importing_directories(LMPInterpreter* p) {
    const char* joined = lmp_get_importing_directories(p);
    std::string list = joined ? joined : "";
    std::vector<std::string> dirs;
    for (std::size_t start = 0; start < list.size();) {
        // For "disk;libs" the ends are 4 and 9, and the next start, 10, stops the loop. Without
        // the clamp, a missing semicolon would give npos, and adding one would wrap start back to
        // 0.
        std::size_t end = std::min(list.find(';', start), list.size());
        if (end > start) dirs.push_back(list.substr(start, end - start));
        start = end + 1;
    }
    return dirs;
}

// One matching folder is enough; an empty list refuses every path.
bool inside_importing_directories(lm_interpreter_t* s, const char* path) {
    for (const std::string& dir : importing_directories(lmp_get_interpreter_plus(s)))
        if (platform_resolves_inside(path, dir.c_str())) return true;
    return false;
}

// Whether some file the search for name would try is there but was kept
// closed by the import guard.
bool refused_by_guard(lm_interpreter_t* s, const std::string& name) {
    std::vector<std::string> candidates = {name};
    for (const std::string& dir : importing_directories(lmp_get_interpreter_plus(s)))
        candidates.push_back(dir + "/" + name);
    // With an error code, exists reports a failed lookup as absent instead of throwing into the
    // interpreter.
    std::error_code error;
    for (const std::string& path : candidates)
        if (std::filesystem::exists(path, error) && !lm_import_allowed(s, path.c_str())) return true;
    return false;
}

void check_alive(lm_interpreter_t* s, void* table, lm_alive_marker_t mark) {
    if (CoDispatcher* dispatcher = dispatcher_of(lmp_get_interpreter_plus(s)))
        co_mark_alive(dispatcher, s, table, mark);
}

// Opens and closes the call without taking an argument. A nonzero status returns before the text
// is duplicated. Pushing a duplicate means a later change to current_script_file does not alter a
// value the script already holds.
int push_copy(lm_interpreter_t* s, void** l, const char* text) {
    if (int result = lm_attempt_func_begin(s, l)) return result;
    if (int result = lm_attempt_func_end(s, l)) return result;
    return lm_push_string(s, l, lm_strdup(text));
}

int script_version(lm_interpreter_t* s, void** l) { return push_copy(s, l, lmh_ver_string()); }
int script_current_file(lm_interpreter_t* s, void** l) { return push_copy(s, l, current_script_file); }

}  // namespace

// A const object would be local to this source by default; the header's extern declaration gives
// it external linkage.
const LMPAliveChecker host_check_alive = check_alive;

unsigned lmh_ver() { return LMH_VERSION; }
// Must change together with LMH_VERSION, where 0x01050004 packs 1, 5 and 4; neither is derived
// from the other.
const char* lmh_ver_string() { return "1.5.4"; }

int host_on_step(lm_interpreter_t* s, const char*, unsigned short, unsigned short, bool dispatch, bool force) {
    LMPInterpreter* p = lmp_get_interpreter_plus(s);
    // Relies on LM_FUNC_OK being zero. A leaving script skips both coroutines and queue, while one
    // resumed from a pause carries on with this same step.
    if (int result = honour_run_flags(p)) return result;
    if (dispatch) dispatch_coroutines(p, force);
    update_queue(p);
    return LM_FUNC_OK;
}

int host_on_stepped(lm_interpreter_t* s, void**, const char*, int position, unsigned short row, unsigned short) {
    // Such a call leaves the line pointer, run flags, coroutines and queue untouched.
    if (position == -1) return LM_FUNC_OK;
    LMPInterpreter* p = lmp_get_interpreter_plus(s);
    // Set before the flags are honoured, so during a pause the pointer already names this row.
    lmp_debug_set_line_pointer(p, row);
    // Read before a possible pause, so a change made while paused takes effect from the next
    // statement.
    bool dispatch = lmp_get_co_dispatch_on_stepped(p);
    if (int result = honour_run_flags(p)) return result;
    if (dispatch) dispatch_coroutines(p, false);
    update_queue(p);
    return LM_FUNC_OK;
}

void host_report_error(lm_interpreter_t* s, lm_error_e code, const char* message, const char* file, int position,
                       unsigned short row, unsigned short column, int abortCode, const char* driverFile,
                       bool fromProgram) {
    errors_reported.fetch_add(1);
    LMPInterpreter* p = lmp_get_interpreter_plus(s);
    // Zero is shown as 1, for the printer and the driver alike.
    unsigned short shown_row = row ? row : 1, shown_column = column ? column : 1;
    int shown_abort = abortCode;
    if (code == LM_EXTENDED_ABORT) {
        // An abort code of LM_EXTENDED_ABORT_BASE + 3 is shown as 3; other errors keep their abort
        // code unchanged.
        shown_abort = abortCode - LM_EXTENDED_ABORT_BASE;
        message = shown_message(p, shown_abort, message);
    }
    // Passing null to %s is undefined, so a missing message becomes empty text.
    if (!message) message = "";
    lm_print_func_t print = lmp_get_printer(p);
    print("Error:\n    Ln %d, Col %d%s%s\n    Code %d, Abort Code %d\n    Message: %s.\n", shown_row, shown_column,
          file ? place_label(code) : "", file ? file : "", (int)code, shown_abort, message);
    if (Driver* driver = main_driver())
        driver->onError(s, code, message, driverFile, position, shown_row, shown_column, shown_abort, fromProgram);
}

void host_on_error(lm_interpreter_t* s, lm_error_e code, const char* message, const char* file, int position,
                   unsigned short row, unsigned short column, int abortCode) {
    // Success leaves here, before the sound is stopped or the error count rises.
    if (code == LM_SUCCESS) return;
    LMPInterpreter* p = lmp_get_interpreter_plus(s);
    if (Synth* audio = static_cast<Synth*>(lmp_get_audio(p))) audio->stop();
    host_report_error(s, code, message, file, position, row, column, abortCode, file, true);
    if (CoDispatcher* dispatcher = dispatcher_of(p)) co_dispatch_to_main(dispatcher);
}

int host_on_import(lm_interpreter_t* s, const char* name) {
    LMPInterpreter* p = lmp_get_interpreter_plus(s);
    if (!p || !name) return LM_FUNC_ERR;
    // The converted name is used for the file lookups; the refusal report keeps the name as the
    // script wrote it.
    std::string os_name = Encoding::toOs(name);
    if (lmp_try_import(p, os_name.c_str(), load_imported, nullptr)) return LM_FUNC_OK;
    std::string with_bas = os_name + ".bas";
    // "util" is tried as "util" and then "util.bas", but "util.BAS" is tried only once.
    bool has_bas = ends_with_bas(os_name);
    if (!has_bas && lmp_try_import(p, with_bas.c_str(), load_imported, nullptr)) return LM_FUNC_OK;
    // Reached only after the attempts above failed. It decides whether a refusal is reported and
    // does not change the result.
    if (refused_by_guard(s, os_name) || (!has_bas && refused_by_guard(s, with_bas))) {
        std::vector<std::string> dirs = importing_directories(p);
        disk_report_outside("imported source", name, dirs.empty() ? std::string() : dirs.front());
    }
    return LM_FUNC_ERR;
}

// A content folder "disk" gives the list "disk;libs". The folder must not be null, because a
// std::string is built from it.
void host_confine_imports(LMPInterpreter* p, const char* contentFolder) {
    std::string list = std::string(contentFolder) + ";libs";
    lmp_set_importing_directories(p, Encoding::toOs(list.c_str()).c_str());
    lm_set_import_guard(lmp_get_interpreter(p), inside_importing_directories);
}

// The text is formatted once and written as it is, never used as a format
// again, so a percent sign in printed text reaches the output unchanged.
int host_on_print(const char* format, ...) {
    char small[2048];
    va_list args;
    va_start(args, format);
    va_list again;
    // The first vsnprintf uses up args, so a second formatting pass needs its own copy, which must
    // be ended on every path.
    va_copy(again, args);
    int length = vsnprintf(small, sizeof small, format, args);
    va_end(args);
    if (length < 0) {
        va_end(again);
        return length;
    }
    // Longer output is printed whole: cutting it would lose what the
    // program printed.
    std::vector<char> large;
    const char* text = small;
    // The length leaves out the terminator: 2047 characters still fit, while 2048 need a heap
    // buffer of 2049 bytes.
    if ((std::size_t)length >= sizeof small) {
        large.resize((std::size_t)length + 1);
        vsnprintf(large.data(), large.size(), format, again);
        text = large.data();
    }
    va_end(again);
    // Writes by length rather than up to a terminator, so a zero byte produced by the format does
    // not cut the output.
    fwrite(text, 1, (std::size_t)length, stdout);
    if (Driver* driver = main_driver()) driver->onPrint(text);
    return length;
}

int host_on_input(const char* prompt, char* buffer, int size) {
    if (!buffer || size <= 0) return 0;
    buffer[0] = '\0';
    Driver* driver = main_driver();
    int entered = driver ? driver->onInput(prompt, buffer, size) : 0;
    if (entered > 0) {
        // A line the user left with Escape ends in it; the script gets the
        // text without.
        if (buffer[entered - 1] == ESCAPE) buffer[--entered] = '\0';
        // A lone Escape returns 0 with an empty buffer, not the "(EMPTY)" text.
        return entered;
    }
    static const char EMPTY[] = "(EMPTY)";
    // The text needs 8 bytes with its terminator and returns 7; a smaller buffer gets 0.
    if (size < (int)sizeof EMPTY) return 0;
    memcpy(buffer, EMPTY, sizeof EMPTY);
    return (int)sizeof EMPTY - 1;
}

void host_on_cond(lm_interpreter_t* s, const lm_value_t* condition, lm_value_t* result) {
    bool truth = false;
    // Anything that is not a JSON boolean leaves the result as it was.
    if (!condition || !result || !json_bool_from_value(s, nullptr, *condition, &truth)) return;
    result->type = LM_TYPE_INTEGER;
    result->value.integer = truth ? 1 : 0;
}

void host_on_sync(LMPInterpreter* p) {
    network_manager_update(static_cast<NetworkManager*>(lmp_get_network_manager(p)));
}

void host_register_functions(lm_interpreter_t* s) {
    lm_register_func(s, "VERSION", script_version);
    lm_register_func(s, "CURRENT_FILE", script_current_file);
}

void host_set_current_file(const char* file) {
    memset(current_script_file, 0, sizeof current_script_file);
    // Copies at most 4095 characters, so the last zeroed byte always terminates the name; a longer
    // one is cut, and null clears it.
    strncpy(current_script_file, file ? file : "", sizeof current_script_file - 1);
}

unsigned host_errors_reported() { return errors_reported.load(); }
