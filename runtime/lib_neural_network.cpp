/*
 * Gives each interpreter it is called for a script function that raises an error before popping
 * any argument.
 */
#include "lib_neural_network.h"

#include "lmp_hooks.h"

static int neural_network_refuse(lm_interpreter_t* s, void** l) { return lmp_func_raise_string(s, l, "Reserved"); }

void use_lib_neural_network(LMPInterpreter* p, bool) {
    lm_interpreter_t* s = lmp_get_interpreter(p);
    if (s) lm_register_func(s, "neural", neural_network_refuse);
}
