// Thin forms of embedding functions whose full forms are written alongside:
// the collector's entry points, routine lookup and host calls of scripted
// routines, and the call trace. The wrapper stands on these signatures; the
// full forms replace this file.
#include <cstring>

#include "lm_internal.h"

// Lets host code look up a routine by name, ask its type and call it, and also run a collection or
// read the call trace. lm_get_routine fills a public value that lm_get_routine_type and
// lm_eval_routine accept. lm_eval_routine builds a short token list, runs it through
// _eval_routine_call and takes the result from the running context's intermediate value. Entry
// points answer LM_FUNC_ERR for a null interpreter, except lm_get_routine_type, which ignores it.
int lm_set_alive_checker(lm_interpreter_t* s, lm_alive_checker_t checker) {
    if (!s) return LM_FUNC_ERR;
    s->alive_checker = checker;
    return LM_FUNC_OK;
}

int lm_gc(lm_interpreter_t* s, int* collected) {
    if (!s) return LM_FUNC_ERR;
    int64_t before = lmm_allocated_bytes();
    _gc_collect_garbage(s, 1);
    if (collected) *collected = (int)(lmm_allocated_bytes() - before);
    return LM_FUNC_OK;
}

// An unknown name is no error: the answer is LM_FUNC_OK with out left zeroed, so callers must
// check out->type before using the routine. A name that holds something else raises
// LM_ROUTINE_EXPECTED.
int lm_get_routine(lm_interpreter_t* s, void** l, const char* name, lm_value_t* out) {
    if (!s || !name || !out) return LM_FUNC_ERR;
    memset(out, 0, sizeof(lm_value_t));
    _ls_node_t* hit = _search_identifier_in_scope_chain(s, s->running_context, name, 0, nullptr, nullptr);
    if (!hit) return LM_FUNC_OK;
    _object_t* obj = (_object_t*)hit->data;
    if (!obj || obj->type != _KIND_ROUTINE)
        return _handle_error_on_obj(s, LM_ROUTINE_EXPECTED, s->source_file,
                                    l ? _node_object((_ls_node_t*)*l) : nullptr, LM_FUNC_ERR);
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

int lm_debug_get_stack_trace(lm_interpreter_t* s, void** l, char** names, unsigned max) {
    (void)l;
    if (!s) return LM_FUNC_ERR;
    if (!names || !max) return LM_FUNC_OK;
    unsigned depth = s->call_trace ? (unsigned)_ls_count(s->call_trace) : 0;
    // When the trace is deeper than max, one slot is held back for the "..." mark. With depth 5
    // and max 3, room is 2: two names, then "...". With depth 2 and max 4, two names are followed
    // by two nulls.
    unsigned room = depth > max ? max - 1 : max;
    unsigned i = 0;
    // Walks from the back of the list towards its head, which carries no name and so ends the
    // walk. The pointers are handed out uncopied, so the caller must not free them.
    for (_ls_node_t* node = depth ? _ls_back(s->call_trace) : nullptr; node && node != s->call_trace && i < room;
         node = node->prev)
        names[i++] = (char*)node->data;
    for (unsigned j = i; j < max; ++j) names[j] = nullptr;
    if (depth > max) names[max - 1] = (char*)"...";
    return LM_FUNC_OK;
}

// The call reads its arguments as a call in the program text would: the
// routine's token, its brackets and one value token per argument.
static _object_t* _token_func(const char* name, lm_func_t fn) {
    _object_t* obj = _create_object();
    obj->type = _KIND_FUNC;
    obj->data.func = (_func_t*)lm_malloc(sizeof(_func_t));
    obj->data.func->name = lm_strdup(name);
    obj->data.func->pointer = fn;
    return obj;
}

static _object_t* _token_separator(char c) {
    _object_t* obj = _create_object();
    obj->type = _KIND_SEPARATOR;
    obj->data.separator = c;
    return obj;
}

// Two arguments give seven tokens: routine, "(", first, comma, second, ")" and a line end.
static _ls_node_t* _call_tokens(lm_value_t routine, lm_value_t* args, unsigned argc) {
    _ls_node_t* tokens = _ls_create();
    _object_t* head = _create_object();
    head->type = _KIND_ROUTINE;
    head->data.routine = routine.value.routine;
    head->is_ref = 1;
    _ls_pushback(tokens, head);
    _ls_pushback(tokens, _token_func("(", _core_open_bracket));
    for (unsigned i = 0; i < argc; ++i) {
        if (i) _ls_pushback(tokens, _token_separator(','));
        _object_t* arg = nullptr;
        _create_internal_object_from_public_value(&args[i], &arg);
        _ls_pushback(tokens, arg);
    }
    _ls_pushback(tokens, _token_func(")", _core_close_bracket));
    _object_t* eol = _create_object();
    eol->type = _KIND_EOL;
    _ls_pushback(tokens, eol);
    return tokens;
}

// Argument tokens do not own counted payloads: the caller keeps its holders.
static int _forget_token(void* data, void* extra) {
    (void)extra;
    _object_t* obj = (_object_t*)data;
    // Retagging as nil keeps _destroy_object from releasing the routine or other payloads the
    // caller still holds. Function tokens keep their kind because _token_func allocated their
    // payload.
    if (obj->type != _KIND_STRING && obj->type != _KIND_FUNC) obj->type = _KIND_NIL;
    return _destroy_object(obj, nullptr);
}

int lm_eval_routine(lm_interpreter_t* s, void** l, lm_value_t routine, lm_value_t* args, unsigned argc,
                    lm_value_t* ret) {
    if (!s || !l) return LM_FUNC_ERR;
    if (routine.type != LM_TYPE_ROUTINE || !routine.value.routine)
        return _handle_error_on_obj(s, LM_ROUTINE_EXPECTED, s->source_file, _node_object((_ls_node_t*)*l),
                                    LM_FUNC_ERR);
    // Taken before the call, so the result is read from the caller's scope whatever the running
    // context is afterwards.
    _running_context_t* scope = s->running_context;
    _ls_node_t* tokens = _call_tokens(routine, args, args ? argc : 0);
    // The call moves this cursor, while tokens keeps the list head for the cleanup; the caller's
    // *l is not advanced.
    _ls_node_t* at = tokens->next;
    int result = _eval_routine_call(s, &at, routine.value.routine);
    if (ret) {
        memset(ret, 0, sizeof(lm_value_t));
        // Swapping with the zeroed ret moves the result out and leaves the slot empty, even when
        // the call failed.
        _swap_public_value(ret, &scope->intermediate_value);
    }
    _ls_foreach(tokens, _forget_token);
    _ls_destroy(tokens);
    return result;
}
