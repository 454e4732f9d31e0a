/*
 * A script's integer argument becomes the call-stack threshold of its own interpreter, through a
 * function registered and later removed under one name.
 */
#include "lib_debug.h"

#include "lmp_hooks.h"

static int debug_set_call_stack_threshold(lm_interpreter_t* s, void** l) {
    int depth = 0;
    if (int result = lm_attempt_open_bracket(s, l)) return result;
    if (int result = lm_pop_int(s, l, &depth)) return result;
    if (int result = lm_attempt_close_bracket(s, l)) return result;
    // A negative depth is passed on as 0; cast directly, -1 would wrap to the largest unsigned
    // threshold.
    lmp_set_call_stack_threshold(lmp_get_interpreter_plus(s), depth < 0 ? 0u : (unsigned int)depth);
    return LM_FUNC_OK;
}

int debug_print(const char*, ...) { return 0; }

void use_lib_debug(LMPInterpreter* p, bool) {
    lm_interpreter_t* s = lmp_get_interpreter(p);
    if (s) lm_register_func(s, "set_call_stack_threshold", debug_set_call_stack_threshold);
}

void booted_lib_debug(LMPInterpreter* p) {
    lm_interpreter_t* s = lmp_get_interpreter(p);
    if (s) lm_remove_func(s, "set_call_stack_threshold");
}
