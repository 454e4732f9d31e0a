/*
 * Registers a script function whose handler raises an error at once, without popping the call's
 * arguments.
 */
#include "lib_messaging.h"

#include "lmp_hooks.h"

static int messaging_refuse(lm_interpreter_t* s, void** l) { return lmp_func_raise_string(s, l, "Reserved"); }

void use_lib_messaging(LMPInterpreter* p, bool) {
    lm_interpreter_t* s = lmp_get_interpreter(p);
    if (s) lm_register_func(s, "messenger", messaging_refuse);
}
