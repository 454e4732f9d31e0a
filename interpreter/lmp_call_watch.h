#pragma once
// The wrapper's call hooks as the core runs them on every call: the common
// answers come from the watch the wrapper keeps in step with its handlers
// and depth limit, read in place; the rest goes out of line to
// lmp_hooks.cpp.
#include "lm_internal.h"
#include "lmp_hooks.h"

// The depth limit's refusal: error 66 with the one-off message "Call stack
// overflow".
int lmp_refuse_deep_call(lm_interpreter_t* s, void** l);
// Each handler of several in turn, until one answers non-zero.
int lmp_dispatch_prev_call(lm_interpreter_t* s, void** l, void* routine);
int lmp_dispatch_post_call(lm_interpreter_t* s, void** l, void* routine);

// Before a call: the depth limit, which hears the depth the call trace has
// now, then the handlers.
_LM_INLINE inline int lmp_watched_prev_call(const _wrapper_watch_t* watch, lm_interpreter_t* s, void** l, void* routine,
                                            unsigned int depth) {
    unsigned threshold = watch->call_stack_threshold;
    if (threshold && (unsigned long long)depth + 1 > threshold) return lmp_refuse_deep_call(s, l);
    if (watch->sole_call_handler) return watch->sole_call_handler->onPrevCall(s, l, routine);
    return watch->several_call_handlers ? lmp_dispatch_prev_call(s, l, routine) : LM_FUNC_OK;
}

_LM_INLINE inline int lmp_watched_post_call(const _wrapper_watch_t* watch, lm_interpreter_t* s, void** l,
                                            void* routine) {
    if (watch->sole_call_handler) return watch->sole_call_handler->onPostCall(s, l, routine);
    return watch->several_call_handlers ? lmp_dispatch_post_call(s, l, routine) : LM_FUNC_OK;
}

// What the core calls: the watch published for the interpreter, else
// whatever record its userdata names now.
_LM_INLINE inline int lmp_hear_prev_call(lm_interpreter_t* s, void** l, void* routine, unsigned int depth) {
    const _wrapper_watch_t* watch = s->wrapper_watch;
    return watch ? lmp_watched_prev_call(watch, s, l, routine, depth) : lmp_on_prev_call(s, l, routine, depth);
}

_LM_INLINE inline int lmp_hear_post_call(lm_interpreter_t* s, void** l, void* routine) {
    const _wrapper_watch_t* watch = s->wrapper_watch;
    return watch ? lmp_watched_post_call(watch, s, l, routine) : lmp_on_post_call(s, l, routine);
}
