// Routines the host registers and calls: native routines and the two
// argument sources they read from, routine values looked up by name, and
// calls from the host into any routine with its result handed back.
#include <cstring>

#include "lm_internal.h"

void _lend_value(lm_value_t* src, lm_value_t* out) {
    _object_t shown, held;
    memset(&shown, 0, sizeof(shown));
    memset(out, 0, sizeof(lm_value_t));
    if (_public_value_to_internal_object(src, &shown) != LM_FUNC_OK) return;
    _copy_borrowed(&shown, &held);
    _internal_object_to_public_value(&held, out);
}

static int _has_routine_lex_arg(lm_interpreter_t* s, void** l, lm_value_t* va, unsigned ca, unsigned* ia, void* r) {
    (void)va, (void)ca, (void)ia, (void)r;
    if (!s || !l) return 0;
    return lm_has_arg(s, l);
}

static int _pop_routine_lex_arg(lm_interpreter_t* s, void** l, lm_value_t* va, unsigned ca, unsigned* ia, void* r,
                                lm_value_t* out) {
    (void)va, (void)ca, (void)ia, (void)r;
    return lm_pop_value(s, l, out);
}

static int _has_routine_fun_arg(lm_interpreter_t* s, void** l, lm_value_t* va, unsigned ca, unsigned* ia, void* r) {
    (void)s, (void)l, (void)r;
    return va && ia && *ia < ca;
}

// An argument from the host's array is handed out as a popped one is, with
// its own holder of a counted record, so that the routine releases every
// argument the same way whoever called it.
static int _pop_routine_fun_arg(lm_interpreter_t* s, void** l, lm_value_t* va, unsigned ca, unsigned* ia, void* r,
                                lm_value_t* out) {
    (void)s, (void)l, (void)r;
    if (!out) return LM_FUNC_ERR;
    if (!va || !ia || *ia >= ca) {
        memset(out, 0, sizeof(lm_value_t));
        return LM_FUNC_ERR;
    }
    _lend_value(&va[*ia], out);
    ++*ia;
    return LM_FUNC_OK;
}

// No scope is entered: what the function pushes lands in the caller's scope.
int _call_native_routine(lm_interpreter_t* s, _ls_node_t** l, lm_value_t* va, unsigned ca, _routine_t* r) {
    _routine_t* saved_routine = s->last_routine;
    _ls_node_t* saved_args = s->var_args;
    s->last_routine = r;
    s->var_args = nullptr;
    _ps_push(&s->call_trace, r->name);
    int result = va ? r->native(s, (void**)l, va, ca, r, _has_routine_fun_arg, _pop_routine_fun_arg)
                    : r->native(s, (void**)l, nullptr, 0, r, _has_routine_lex_arg, _pop_routine_lex_arg);
    _ps_pop_above(&s->call_trace, 0);
    s->var_args = saved_args;
    s->last_routine = saved_routine;
    return result;
}

// A routine record keeps its scope even when native, so that a DEF of the
// same name in a loaded program still has a scope to read parameters into.
static void _give_body(_routine_t* r, lm_routine_func_t f) {
    r->native = f;
    r->type = f ? _ROUTINE_NATIVE : _ROUTINE_SCRIPT;
    r->entry = nullptr;
    r->in_place = 0;
}

static _object_t* _new_routine_object(lm_interpreter_t* s, const char* name, lm_routine_func_t f) {
    _routine_t* r = _create_routine(s, name, s->current_class);
    _give_body(r, f);
    _object_t* obj = _create_object();
    obj->type = _KIND_ROUTINE;
    obj->data.routine = r;
    return obj;
}

// A taken name with force: a variable takes the routine as its value, a
// routine is given the new body in place (tokens of loaded code point at the
// record, so it must not go away), anything else is replaced.
static void _replace_entry(lm_interpreter_t* s, _ht_node_t* table, _ls_node_t* hit, const char* name,
                           lm_routine_func_t f) {
    _object_t* obj = (_object_t*)hit->data;
    if (obj->type == _KIND_VAR && obj->data.variable->data) {
        _object_t* value = obj->data.variable->data;
        _dispose_object(value);
        _object_t* fresh = _new_routine_object(s, name, f);
        value->type = _KIND_ROUTINE;
        value->data.routine = fresh->data.routine;
        lm_free(fresh);
        return;
    }
    if (obj->type == _KIND_ROUTINE && !obj->is_ref && obj->data.routine->type != _ROUTINE_LAMBDA) {
        _give_body(obj->data.routine, f);
        return;
    }
    _ht_remove(table, hit->extra, _ls_cmp_extra);
    _destroy_object(obj, nullptr);
    _object_t* fresh = _new_routine_object(s, name, f);
    _ht_set_or_insert(table, fresh->data.routine->name, fresh);
}

int lm_set_routine(lm_interpreter_t* s, void** l, const char* name, lm_routine_func_t f, bool force) {
    if (!s || !name) return LM_FUNC_ERR;
    _ht_node_t* table = s->running_context->var_dict;
    _ls_node_t* hit = _ht_find(table, (void*)name);
    if (hit && !force) return lm_raise_error(s, l, LM_DUPLICATE_ROUTINE, LM_FUNC_ERR);
    if (hit) {
        _replace_entry(s, table, hit, name, f);
        return LM_FUNC_OK;
    }
    _object_t* obj = _new_routine_object(s, name, f);
    _ht_set_or_insert(table, obj->data.routine->name, obj);
    return LM_FUNC_OK;
}

int lm_get_routine(lm_interpreter_t* s, void** l, const char* name, lm_value_t* out) {
    if (!s || !name || !out) return LM_FUNC_ERR;
    memset(out, 0, sizeof(lm_value_t));
    _ls_node_t* hit = _search_identifier_in_scope_chain(s, nullptr, name, 0, nullptr, nullptr);
    if (!hit) return LM_FUNC_OK;
    _object_t* obj = (_object_t*)hit->data;
    if (obj->type != _KIND_ROUTINE) return lm_raise_error(s, l, LM_ROUTINE_EXPECTED, LM_FUNC_ERR);
    out->type = LM_TYPE_ROUTINE;
    out->value.routine = obj->data.routine;
    return LM_FUNC_OK;
}

int lm_get_routine_type(lm_interpreter_t* s, lm_value_t val, lm_routine_type_e* out) {
    (void)s;
    if (!out || val.type != LM_TYPE_ROUTINE || !val.value.routine) return LM_FUNC_ERR;
    *out = (lm_routine_type_e)val.value.routine->type;
    return LM_FUNC_OK;
}

void* lmm_get_routine_frame(lm_interpreter_t* s, lm_value_t val) {
    (void)s;
    if (val.type != LM_TYPE_ROUTINE || !val.value.routine) return nullptr;
    _routine_t* routine = val.value.routine;
    return routine->type == _ROUTINE_NATIVE ? nullptr : routine->scope;
}

void* lmm_get_calling_frame(lm_interpreter_t* s) { return s ? s->running_context : nullptr; }

// The routine's result moves to the host. An iterator is never handed over:
// its collection may have been a local that the call's end freed, so the
// host gets NIL and a fresh iterator is destroyed (a locking one stays with
// the variable that keeps it). A failed call hands over nothing. A counted
// record is not made a collection candidate here: no scope reaches the
// host's hold, so a collection would take it from under the host; it
// becomes one when the host gives its holder back.
static void _hand_result(lm_value_t* result, lm_value_t* ret, bool failed) {
    bool iterator = result->type == LM_TYPE_LIST_ITERATOR || result->type == LM_TYPE_DICT_ITERATOR;
    if (!ret || iterator || failed) {
        _assign_public_value_purge(result, true);
        return;
    }
    memcpy(ret, result, sizeof(lm_value_t));
    memset(result, 0, sizeof(lm_value_t));
}

// A call from outside any run is its own run as far as errors go: the
// handler hears a failure once, and the native stack is measured from here.
int lm_eval_routine(lm_interpreter_t* s, void** l, lm_value_t val, lm_value_t* args, unsigned argc,
                    lm_value_t* ret) {
    if (!s || !l) return LM_FUNC_ERR;
    if (ret) memset(ret, 0, sizeof(lm_value_t));
    if (val.type != LM_TYPE_ROUTINE || !val.value.routine) return lm_raise_error(s, l, LM_ROUTINE_EXPECTED, LM_FUNC_ERR);
    bool outermost = s->stack_base == nullptr;
    if (outermost) {
        _measure_stack_from(s, (char*)__builtin_frame_address(0));
        s->error_handled = false;
    }
    // What the caller's scope already holds (a native function's pushed
    // result) is kept aside, so the slot shows only this call's result.
    _running_context_t* scope = s->running_context;
    lm_value_t kept;
    memset(&kept, 0, sizeof(kept));
    _swap_public_value(&kept, &scope->intermediate_value);
    _ls_node_t* cursor = (_ls_node_t*)*l;
    int result = _eval_routine(s, &cursor, args, argc, val.value.routine);
    _hand_result(&scope->intermediate_value, ret, result != LM_FUNC_OK);
    _swap_public_value(&kept, &scope->intermediate_value);
    // A fork runs the call as a run of its own, so its error handler (when
    // it keeps one) hears the failure although the source's run goes on.
    if (outermost || s->forked_from) {
        if (result >= LM_EXTENDED_ABORT_BASE && s->last_error == LM_SUCCESS) s->last_error = LM_EXTENDED_ABORT;
        if (result != LM_FUNC_OK) _report_error(s, result);
    }
    if (outermost) _measure_stack_from(s, nullptr);
    return result;
}
