// Routines, lambdas and classes as far as loading needs them: a DEF makes a
// routine record with its own scope. Calling them, CLASS bodies, NEW,
// REFLECT and LAMBDA report "Not supported" until the language grows them.
#include <cstring>

#include "lm_internal.h"

_routine_t* _create_routine(lm_interpreter_t* s, const char* name, _class_t* owner) {
    _routine_t* routine = (_routine_t*)lm_malloc(sizeof(_routine_t));
    memset(routine, 0, sizeof(_routine_t));
    routine->name = lm_strdup(name);
    routine->instance = owner;
    routine->type = _ROUTINE_SCRIPT;
    routine->scope = _create_running_context(true);
    (void)s;
    return routine;
}

void _destroy_routine(_routine_t* routine) {
    lm_free(routine->name);
    if (routine->scope) _destroy_scope(routine->scope);
    lm_free(routine);
}

static int _not_supported(lm_interpreter_t* s, void** l) {
    return _handle_error_on_obj(s, LM_NOT_SUPPORTED, s->source_file, _node_object((_ls_node_t*)*l), LM_FUNC_ERR);
}

int _eval_routine_call(lm_interpreter_t* s, _ls_node_t** l, _routine_t* routine) {
    (void)routine;
    return _not_supported(s, (void**)l);
}

int _core_call(lm_interpreter_t* s, void** l) { return _not_supported(s, l); }
int _core_def(lm_interpreter_t* s, void** l) { return _not_supported(s, l); }
int _core_enddef(lm_interpreter_t* s, void** l) { return _not_supported(s, l); }
int _core_args(lm_interpreter_t* s, void** l) { return _not_supported(s, l); }
int _core_class(lm_interpreter_t* s, void** l) { return _not_supported(s, l); }
int _core_endclass(lm_interpreter_t* s, void** l) { return _not_supported(s, l); }
int _core_new(lm_interpreter_t* s, void** l) { return _not_supported(s, l); }
int _core_reflect(lm_interpreter_t* s, void** l) { return _not_supported(s, l); }
int _core_lambda(lm_interpreter_t* s, void** l) { return _not_supported(s, l); }
