// The collector's bookkeeping. Reference counting alone frees every record
// that no cycle keeps alive; the cycle collector fills these in.
#include "lm_internal.h"

void _gc_add(_ref_t* ref, void* record, _gc_t* gc) {
    (void)ref;
    (void)record;
    (void)gc;
}

void _gc_remove(_ref_t* ref, void* record, _gc_t* gc) {
    (void)ref;
    (void)record;
    (void)gc;
}

void _gc_collect_garbage(lm_interpreter_t* s, int depth) {
    (void)s;
    (void)depth;
}
