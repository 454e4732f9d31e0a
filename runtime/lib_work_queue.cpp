// sleep, and the async functions that are registered and at once removed
// again, so that scripts cannot reach them.
#include "lib_work_queue.h"

namespace {

// Waits in short slices so that a stop or quit asked from the main thread
// ends the wait early.
void sleep_noticing_stop(LMPInterpreter* p, int ms) {
    enum { SLICE_MS = 10 };
    unsigned long long until = (unsigned long long)lmp_ticks() + (unsigned long long)ms;
    for (;;) {
        if (lmp_debug_get_stopped(p) || lmp_debug_get_quitted(p)) return;
        unsigned long long now = lmp_ticks();
        if (now >= until) return;
        unsigned long long left = until - now;
        lmp_sleep(left < SLICE_MS ? (int)left : SLICE_MS);
    }
}

// sleep(seconds): waits on the interpreter thread, or, with the async flag
// set, gives a TASK that waits on a worker instead.
int sleep_seconds(lm_interpreter_t* s, void** l) {
    float seconds = 0;
    int result = lm_attempt_open_bracket(s, l);
    if (result == LM_FUNC_OK) result = lm_pop_real(s, l, &seconds);
    if (result == LM_FUNC_OK) result = lm_attempt_close_bracket(s, l);
    if (result != LM_FUNC_OK) return result;
    LMPInterpreter* p = lmp_get_interpreter_plus(s);
    if (!lmp_get_async(p)) {
        sleep_noticing_stop(p, task_seconds_to_ms(seconds));
        return LM_FUNC_OK;
    }
    TaskSleep* t = lmp_new<TaskSleep>(s, seconds);
    lm_value_t out = lmp_nil();
    task_make_value(s, l, t, &out, nullptr);
    return lm_push_value(s, l, out);
}

int unreachable(lm_interpreter_t*, void**) { return LM_FUNC_ERR; }

}  // namespace

void use_lib_work_queue(LMPInterpreter* p, bool) {
    lm_interpreter_t* s = lmp_get_interpreter(p);
    if (!s) return;
    lmp_register_ref_type_name(s, TASK_TYPE, "TASK");
    lm_register_func(s, "SLEEP", sleep_seconds);
    for (const char* name : {"ASYNC", "AWAIT", "COST"}) {
        lm_register_func(s, name, unreachable);
        lm_remove_func(s, name);
    }
}
