// Routine records: a DEF's routine with its own scope, the copy a class
// instance gets of its class's routine (sharing the scope and the
// parameters), and their destruction. Lambdas have their own records
// (lm_lambda.cpp).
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

_routine_t* _clone_routine(_routine_t* routine, _class_t* instance) {
    _routine_t* copy = (_routine_t*)lm_malloc(sizeof(_routine_t));
    memcpy(copy, routine, sizeof(_routine_t));
    memset(&copy->ref, 0, sizeof(copy->ref));
    copy->name = lm_strdup(routine->name);
    copy->instance = instance;
    copy->is_cloned = 1;
    copy->spare_frames = nullptr;
    copy->spare_frame_count = 0;
    return copy;
}

void _destroy_routine(_routine_t* routine) {
    if (routine->type == _ROUTINE_LAMBDA) {
        _destroy_lambda(routine);
        return;
    }
    lm_free(routine->name);
    if (!routine->is_cloned) {
        if (routine->scope) _destroy_scope(routine->scope);
        if (routine->parameters) _ls_destroy(routine->parameters);
    }
    _destroy_spare_frames(routine);
    lm_free(routine);
}
