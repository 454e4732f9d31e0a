// sleep, and the async functions that are registered and at once removed
// again, so that scripts cannot reach them.
#include "lib_work_queue.h"

#include "run_wait.h"

namespace {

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
        run_wait_sleep(p, seconds);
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
