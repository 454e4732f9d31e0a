// Watching a run from the host: the trace of the calls now active and
// variables read and written by name. The stepped handler itself is called
// by the statement dispatcher.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "lm_internal.h"

#ifdef LM_CHECKED
void _lm_check_failed(const char* condition, const char* file, int line) {
    fprintf(stderr, "%s:%d: interpreter check failed: %s\n", file, line, condition);
    abort();
}
#endif

// Only a variable is read or written by name; an array, routine or class of
// that name is not a variable's value, so it is refused like a missing name.
static _var_t* _find_variable(lm_interpreter_t* s, const char* name) {
    _ls_node_t* hit = _search_identifier_in_scope_chain(s, nullptr, name, 0, nullptr, nullptr);
    _object_t* obj = hit ? (_object_t*)hit->data : nullptr;
    return obj && obj->type == _KIND_VAR ? obj->data.variable : nullptr;
}

static int _no_variable(lm_interpreter_t* s) {
    return _handle_error_on_obj(s, LM_INVALID_ID_USAGE, s->source_file, nullptr, LM_FUNC_ERR);
}

int lm_debug_get(lm_interpreter_t* s, const char* name, lm_value_t* out) {
    if (!s || !name) return LM_FUNC_ERR;
    lm_value_t scratch;
    if (!out) out = &scratch;
    memset(out, 0, sizeof(lm_value_t));
    _var_t* var = _find_variable(s, name);
    if (!var) return _no_variable(s);
    return var->data ? _internal_object_to_public_value(var->data, out) : LM_FUNC_OK;
}

int lm_debug_set(lm_interpreter_t* s, const char* name, lm_value_t val) {
    if (!s || !name) return LM_FUNC_ERR;
    _var_t* var = _find_variable(s, name);
    if (!var) return _no_variable(s);
    return _store_in_var(var, &val);
}

// Newest first; a trace longer than the room gives "..." in the last slot.
int lm_debug_get_stack_trace(lm_interpreter_t* s, void** l, char** names, unsigned max) {
    (void)l;
    if (!s) return LM_FUNC_ERR;
    if (!names || max == 0) return LM_FUNC_OK;
    static char ellipsis[] = "...";
    unsigned depth = s->call_trace.count;
    unsigned shown = depth > max ? max - 1 : depth;
    unsigned i = 0;
    for (; i < shown; ++i) names[i] = (char*)s->call_trace.items[depth - 1 - i];
    if (depth > max) names[i++] = ellipsis;
    for (; i < max; ++i) names[i] = nullptr;
    return LM_FUNC_OK;
}

int lmm_get_current_execution_context(void** l, void** prev, void** next, unsigned* kind, int* pos,
                                      unsigned short* row, unsigned short* col) {
    if (prev) *prev = nullptr;
    if (next) *next = nullptr;
    if (kind) *kind = 0;
    if (pos) *pos = 0;
    if (row) *row = 0;
    if (col) *col = 0;
    _ls_node_t* node = l ? (_ls_node_t*)*l : nullptr;
    _object_t* obj = _node_object(node);
    if (!obj) return 0;
    if (prev) *prev = node->prev;
    if (next) *next = node->next;
    if (kind) *kind = (unsigned)obj->type;
    if (pos) *pos = obj->source_pos;
    if (row) *row = obj->source_row;
    if (col) *col = obj->source_col;
    return 1;
}
