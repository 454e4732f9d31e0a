// What the core asks of its object wrapper, answered as if no wrapper were
// installed: conditions on user types hold, and collections may run.
#include "lm_internal.h"

int lmp_on_cond(lm_interpreter_t* s, lm_value_t* value, int* result) {
    (void)s;
    (void)value;
    *result = 1;
    return 0;
}

bool lmp_gc_now(lm_interpreter_t* s) {
    (void)s;
    return true;
}

void lmp_on_prepare_gc(lm_interpreter_t* s, void* table) {
    (void)s;
    (void)table;
}

void lmp_on_prev_gc(lm_interpreter_t* s, void* table) {
    (void)s;
    (void)table;
}

void lmp_on_post_gc(lm_interpreter_t* s, void* table) {
    (void)s;
    (void)table;
}
