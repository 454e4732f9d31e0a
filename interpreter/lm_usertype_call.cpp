// The member call on a user-type reference: r.f(...) calls the registered
// function named after the last dot with the reference r as its first
// argument, in an expression (x = b.pop_u8()) and as a statement
// (b.push_u16(v)) alike.
#include <cstring>

#include "lm_internal.h"

// The function a dotted name ends with, or null when the name has no dot or
// no function of that name is registered.
static lm_func_t _member_func(lm_interpreter_t* s, const char* name, const char** func_name) {
    const char* dot = strrchr(name, '.');
    if (!dot || !dot[1]) return nullptr;
    lm_func_t fn = _find_func(s, dot + 1, nullptr);
    if (fn) *func_name = dot + 1;
    return fn;
}

bool _try_call_func_on_usertype_ref(lm_interpreter_t* s, _ls_node_t** l, _object_t* token, _object_t* named,
                                    int* result) {
    if (!token || token->type != _KIND_VAR || !named || named->type != _KIND_VAR) return false;
    _object_t* value = _follow_var(named);
    if (!value || value->type != _KIND_USERTYPE_REF) return false;
    const char* func_name = nullptr;
    lm_func_t fn = _member_func(s, token->data.variable->name, &func_name);
    if (!fn) return false;
    // The function's first pop takes the reference, with a holder of its
    // own; the position stays on the token, before the call's bracket, as
    // it stands before any native call.
    _running_context_t* scope = s->running_context;
    int depth = scope->calc_depth;
    scope->calc_depth = -1;
    s->pending_argument = named;
    _ps_push(&s->call_trace, (void*)func_name);
    *result = fn(s, (void**)l);
    _ps_pop_above(&s->call_trace, 0);
    // A function that popped nothing leaves the reference waiting: no later
    // pop may take it.
    s->pending_argument = nullptr;
    s->running_context->calc_depth = depth;
    return true;
}
