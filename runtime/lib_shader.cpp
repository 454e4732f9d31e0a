/*
 * Creates and frees the record that selects the drawing backend, sets its version once a file
 * proves to open, and registers a script function that only raises an error.
 */
#include "lib_shader.h"

#include <cstdio>

#include "lmp_hooks.h"

Effects* shader_open() { return lmp_new<Effects>(); }

void shader_close(Effects* effects) { lmp_delete(effects); }

bool shader_load(Effects* effects, const char* path) {
    FILE* file = path ? fopen(path, "rb") : nullptr;
    if (!file) return false;
    fclose(file);
    if (effects) effects->version = 330;
    return true;
}

static int shader_refuse(lm_interpreter_t* s, void** l) { return lmp_func_raise_string(s, l, "Reserved"); }

void use_lib_shader(LMPInterpreter* p, bool) {
    lm_interpreter_t* s = lmp_get_interpreter(p);
    if (s) lm_register_func(s, "shader", shader_refuse);
}
