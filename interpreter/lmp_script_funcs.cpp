// The script functions every interpreter gets from its wrapper: ticks,
// cpu_core_count, now, trace, raise, gc, beep and TYPEOF.
#include <climits>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "lmp_record.h"

static int lmp_func_ticks(lm_interpreter_t* s, void** l) {
    if (int result = lm_attempt_open_bracket(s, l)) return result;
    if (int result = lm_attempt_close_bracket(s, l)) return result;
    // The millisecond count is cut to 32 bits, so it turns negative once it passes 2147483647 ms,
    // about 24.8 days after the first call. Scripts should work with differences of two counts.
    return lm_push_int(s, l, (int)(unsigned int)lmp_ticks());
}

static int lmp_func_cpu_core_count(lm_interpreter_t* s, void** l) {
    if (int result = lm_attempt_func_begin(s, l)) return result;
    if (int result = lm_attempt_func_end(s, l)) return result;
    // Gives 0 when the standard library cannot tell how many cores there are.
    return lm_push_int(s, l, (int)lmp_cpu_core_count());
}

// asctime_r writes 24 characters of date and time, a newline and a terminator, which makes 26
// bytes. A formatted time may have up to 79 characters beside its terminator.
enum { LMP_NOW_BUFFER_SIZE = 80, LMP_ASCTIME_BUFFER_SIZE = 26 };

// The local time as text; a time the system cannot break down, or a format
// whose result does not fit, gives an empty text.
static std::string lmp_format_now(const std::string* format) {
    time_t now = time(nullptr);
    tm local;
    if (!localtime_r(&now, &local)) return "";
    if (!format) {
        char text[LMP_ASCTIME_BUFFER_SIZE];
        return asctime_r(&local, text) ? text : "";
    }
    char text[LMP_NOW_BUFFER_SIZE];
    // strftime returns 0 when the result does not fit and leaves the buffer's content unspecified,
    // so the text is built from the returned length and not from the terminator.
    size_t length = strftime(text, sizeof text, format->c_str(), &local);
    return std::string(text, length);
}

static int lmp_func_now(lm_interpreter_t* s, void** l) {
    if (int result = lm_attempt_open_bracket(s, l)) return result;
    std::string format;
    // Kept apart from the text itself, because no argument selects the asctime form while a popped
    // text is used as a strftime format.
    bool formatted = lm_has_arg(s, l);
    if (formatted) {
        if (int result = lmp_pop_stdstring(s, l, &format)) return result;
    }
    if (int result = lm_attempt_close_bracket(s, l)) return result;
    std::string text = lmp_format_now(formatted ? &format : nullptr);
    // The pushed text becomes the core's to free, so it gets a copy of its own; text ends with
    // this call.
    return lm_push_string(s, l, lm_strdup(text.c_str()));
}

enum { LMP_TRACE_DEPTH = 16 };

// Innermost first; the first frame is trace itself and is not shown.
static int lmp_func_trace(lm_interpreter_t* s, void** l) {
    if (int result = lm_attempt_open_bracket(s, l)) return result;
    if (int result = lm_attempt_close_bracket(s, l)) return result;
    // Zeroed so that slots the stack trace leaves unfilled stay null and the loop skips them.
    char* names[LMP_TRACE_DEPTH] = {};
    if (int result = lm_debug_get_stack_trace(s, l, names, LMP_TRACE_DEPTH)) return result;
    lm_print_func_t print = lmp_get_printer(lmp_get_interpreter_plus(s));
    if (!print) print = printf;
    bool first = true;
    for (int i = 1; i < LMP_TRACE_DEPTH; ++i) {
        if (!names[i]) continue;
        // With names holding trace, F and G, this prints "F <- G". The flag, not the index,
        // decides about the arrow, since names[1] may be null.
        print(first ? "%s" : " <- %s", names[i]);
        first = false;
    }
    return LM_FUNC_OK;
}

// The abort code for an extended error number taken from a script: whole
// numbers from 0 up, reals truncated, as long as 201 + k stays an int.
static bool lmp_abort_code_of(const lm_value_t& arg, int* code) {
    long long k;
    if (arg.type == LM_TYPE_INTEGER) {
        k = arg.value.integer;
    } else if (arg.type == LM_TYPE_REAL && std::isfinite(arg.value.real)) {
        double whole = std::trunc((double)arg.value.real);
        // The range is checked while the number is still a double, because converting one that
        // does not fit is undefined. For example, 2.9 becomes 2 and -0.5 becomes 0, while -1.0 is
        // refused.
        if (whole < 0.0 || whole > (double)INT_MAX) return false;
        k = (long long)whole;
    } else {
        return false;
    }
    // Added in 64 bits so that a large k cannot overflow before the check. With a base of 201, k =
    // 2147483446 gives exactly INT_MAX and is the last one accepted.
    long long abort_code = (long long)LM_EXTENDED_ABORT_BASE + k;
    if (k < 0 || abort_code > INT_MAX) return false;
    *code = (int)abort_code;
    return true;
}

static int lmp_raise_with(lm_interpreter_t* s, void** l, bool given, const lm_value_t& arg) {
    if (!given) return lm_raise_error(s, l, LM_EXTENDED_ABORT, LMP_ABORT_USER);
    if (arg.type == LM_TYPE_STRING) {
        const char* message = arg.value.string;
        if (!message || !*message)
            return lm_raise_error(s, l, LM_EXTENDED_ABORT, LMP_ABORT_USER);
        // The text must be in place before the one-off code is raised, because the code itself
        // carries no message.
        lmp_set_one_off_error_message(lmp_get_interpreter_plus(s), message);
        return lm_raise_error(s, l, LM_EXTENDED_ABORT, LMP_ABORT_ONE_OFF);
    }
    int code = 0;
    if (!lmp_abort_code_of(arg, &code)) return lm_raise_error(s, l, LM_NUMBER_EXPECTED, LM_FUNC_ERR);
    return lm_raise_error(s, l, LM_EXTENDED_ABORT, code);
}

static int lmp_func_raise(lm_interpreter_t* s, void** l) {
    if (int result = lm_attempt_open_bracket(s, l)) return result;
    lm_value_t arg = lmp_nil();
    bool given = lm_has_arg(s, l);
    // From here on there is no early return: once a value is popped, its reference has to be given
    // back below, whether the bracket is missing or the raise has been done.
    int result = given ? lm_pop_value(s, l, &arg) : LM_FUNC_OK;
    if (result == LM_FUNC_OK) result = lm_attempt_close_bracket(s, l);
    if (result == LM_FUNC_OK) result = lmp_raise_with(s, l, given, arg);
    if (lmp_is_ref(arg)) {
        // A list passed to raise, for instance, ends as "number expected" and still loses its
        // popped reference. An error from the release replaces the earlier result.
        if (int released = lm_unref_value(s, l, arg)) result = released;
    }
    return result;
}

static int lmp_func_gc(lm_interpreter_t* s, void** l) {
    if (int result = lm_attempt_open_bracket(s, l)) return result;
    if (int result = lm_attempt_close_bracket(s, l)) return result;
    int collected = 0;
    if (int result = lm_gc(s, &collected)) return result;
    return lm_push_int(s, l, collected);
}

static int lmp_func_beep(lm_interpreter_t* s, void** l) {
    if (int result = lm_attempt_func_begin(s, l)) return result;
    if (int result = lm_attempt_func_end(s, l)) return result;
    fputc('\a', stdout);
    // No newline follows the bell, so a buffered stdout could hold it back without the flush.
    fflush(stdout);
    return LM_FUNC_OK;
}

int lmp_register_script_funcs(LMPInterpreter* p) {
    static const struct {
        const char* name;
        lm_func_t fn;
    } rows[] = {
        {"ticks", lmp_func_ticks}, {"cpu_core_count", lmp_func_cpu_core_count},
        {"now", lmp_func_now},     {"trace", lmp_func_trace},
        {"raise", lmp_func_raise}, {"gc", lmp_func_gc},
        {"beep", lmp_func_beep},   {"TYPEOF", lmp_func_typeof},
    };
    int registered = 0;
    // Sums what the core returns for the rows, and the caller gets that total.
    for (const auto& row : rows) registered += lm_register_func(p->interpreter, row.name, row.fn);
    return registered;
}
