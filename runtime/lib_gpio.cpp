/*
 * Registers one script function that reads no arguments itself and answers with a raised message.
 */
#include "lib_gpio.h"

#include "lmp_hooks.h"

static int gpio_refuse(lm_interpreter_t* s, void** l) { return lmp_func_raise_string(s, l, "GPIO is not available on this platform"); }

void use_lib_gpio(LMPInterpreter* p, bool) {
    lm_interpreter_t* s = lmp_get_interpreter(p);
    if (s) lm_register_func(s, "gpio", gpio_refuse);
}
