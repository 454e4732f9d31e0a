// Lambdas: LAMBDA builds an anonymous routine while the program runs. Its
// body reaches the variables of the scopes around it through the scope
// chain while those scopes live; a scope that is left hands every lambda
// listed on it a copy of the variables it uses, in a captured scope that
// lives as long as the lambdas holding it.
#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "lm_internal.h"

enum { _LAMBDA_NAME_SIZE = 32 };

static _routine_t* _create_lambda(lm_interpreter_t* s) {
    _routine_t* lambda = (_routine_t*)lm_malloc(sizeof(_routine_t));
    memset(lambda, 0, sizeof(_routine_t));
    lambda->type = _ROUTINE_LAMBDA;
    _create_ref(&lambda->ref, _unref_routine, _KIND_ROUTINE, s);
    lambda->scope = _create_running_context(true);
    char name[_LAMBDA_NAME_SIZE];
    snprintf(name, sizeof name, "LAMBDA_0x%" PRIxPTR, (uintptr_t)lambda);
    lambda->name = lm_strdup(name);
    return lambda;
}

static void _drop_from(_ls_node_t* list, void* data) {
    if (list) _ls_try_remove(list, data, nullptr, nullptr);
}

// The lambda stands on the scope's list once, and notes the scope, so that
// whichever of the two goes first leaves the other no dangling pointer.
static void _refer(_running_context_t* scope, _routine_t* lambda) {
    if (!scope->referred_lambdas) scope->referred_lambdas = _ls_create();
    if (_ls_find(scope->referred_lambdas, lambda, nullptr)) return;
    _ls_pushback(scope->referred_lambdas, lambda);
    if (!lambda->referred_scopes) lambda->referred_scopes = _ls_create();
    _ls_pushback(lambda->referred_scopes, scope);
}

void _forget_refering_lambdas(_running_context_t* scope) {
    _ls_node_t* lambdas = scope->referred_lambdas;
    if (!lambdas) return;
    scope->referred_lambdas = nullptr;
    for (_ls_node_t* node = lambdas->next; node; node = node->next)
        _drop_from(((_routine_t*)node->data)->referred_scopes, scope);
    _ls_destroy(lambdas);
}

static void _forget_referred_scopes(_routine_t* lambda) {
    _ls_node_t* scopes = lambda->referred_scopes;
    if (!scopes) return;
    lambda->referred_scopes = nullptr;
    for (_ls_node_t* node = scopes->next; node; node = node->next)
        _drop_from(((_running_context_t*)node->data)->referred_lambdas, lambda);
    _ls_destroy(scopes);
}

void _destroy_lambda(_routine_t* lambda) {
    _forget_referred_scopes(lambda);
    _destroy_scope(lambda->scope);
    if (lambda->parameters) _ls_destroy(lambda->parameters);
    if (lambda->outer_scope) _unref(&lambda->outer_scope->ref, lambda->outer_scope);
    if (lambda->upvalues) _ht_destroy(lambda->upvalues);
    _ref_counters_cleanup(&lambda->ref);
    lm_free(lambda->name);
    lm_free(lambda);
}

// A lambda let go of while it runs takes a holder back for its calls, whose
// last one lets go of it.
void _unref_routine(_ref_t* ref, void* record) {
    if (*ref->count != 1) return;
    _routine_t* lambda = (_routine_t*)record;
    if (ref->s && _gc_lambda_running(ref->s, lambda)) {
        ++*ref->count;
        lambda->released_while_running = 1;
        return;
    }
    _destroy_lambda(lambda);
}

static int _invalid_lambda(lm_interpreter_t* s, _ls_node_t* at) {
    return _handle_error_at_node(s, LM_INVALID_LAMBDA, at, LM_FUNC_ERR);
}

// The parameters between the first brackets become variables of the own
// scope; a name given twice is one parameter.
static int _read_parameters(lm_interpreter_t* s, _ls_node_t** l, _routine_t* lambda) {
    int result = lm_attempt_open_bracket(s, (void**)l);
    if (result != LM_FUNC_OK) return result;
    lambda->parameters = _ls_create();
    _ls_node_t* ast = *l;
    for (; ast && !_is_func(_node_object(ast), _core_close_bracket); ast = ast->next) {
        _object_t* obj = _node_object(ast);
        if (_is_eol(obj) || _is_separator(obj, ',')) continue;
        if (_is_func(obj, _core_args)) {
            _append_var_args(lambda);
            ast = ast->next;
            break;
        }
        if (obj->type != _KIND_VAR) {
            *l = ast;
            return _invalid_lambda(s, ast);
        }
        const char* name = obj->data.variable->name;
        if (_ht_find(lambda->scope->var_dict, (void*)name)) continue;
        _object_t* owner = nullptr;
        _var_t* param = _create_var(&owner, name, 0);
        _ht_set_or_insert(lambda->scope->var_dict, param->name, owner);
        _add_parameter(lambda, param);
    }
    *l = ast;
    if (!ast) return _invalid_lambda(s, _ls_back(s->program));
    return lm_attempt_close_bracket(s, (void**)l);
}

// A name of the body that is no parameter: the scope that now holds it lists
// the lambda, so that leaving that scope hands the lambda a copy. A routine
// of a scope further out is reached by name at call time and never copied.
static void _note_upvalue(lm_interpreter_t* s, _routine_t* lambda, _object_t* token) {
    const char* name = token->data.variable->name;
    if (_ht_find(lambda->scope->var_dict, (void*)name)) return;
    if (lambda->upvalues && _ht_find(lambda->upvalues, (void*)name)) return;
    _running_context_t* where = nullptr;
    _ls_node_t* hit = _search_identifier_in_scope_chain(s, nullptr, name, 1, nullptr, &where);
    if (hit) {
        _object_t* found = _follow_var((_object_t*)hit->data);
        if (found && found->type == _KIND_ROUTINE && where != s->running_context) return;
        // The root scope is never left before the interpreter closes.
        if (where && where->meta != _SCOPE_ROOT) _refer(where, lambda);
    }
    if (!lambda->upvalues) lambda->upvalues = _ht_create(_HT_BUCKETS, _ht_cmp_string, _ht_hash_string, _ls_free_extra);
    _ht_set_or_insert(lambda->upvalues, lm_strdup(name), nullptr);
}

static bool _is_definition_keyword(_object_t* obj) {
    return _is_func(obj, _core_def) || _is_func(obj, _core_enddef) || _is_func(obj, _core_class) ||
           _is_func(obj, _core_endclass);
}

// The body runs from the node after its "(" to its matching ")", which the
// call treats as the end of the body.
static int _read_body(lm_interpreter_t* s, _ls_node_t** l, _routine_t* lambda, _ls_node_t* keyword) {
    _ls_node_t* ast = *l;
    while (ast && _is_eol(_node_object(ast))) ast = ast->next;
    if (!ast || !_is_func(_node_object(ast), _core_open_bracket)) return _invalid_lambda(s, ast ? ast : keyword);
    lambda->entry = ast->next;
    int depth = 1;
    _ls_node_t* node = ast->next;
    for (; node; node = node->next) {
        _object_t* obj = _node_object(node);
        if (_is_func(obj, _core_open_bracket)) ++depth;
        if (_is_func(obj, _core_close_bracket) && --depth == 0) break;
        if (_is_definition_keyword(obj)) {
            *l = node;
            return _invalid_lambda(s, node);
        }
        if (obj->type == _KIND_VAR) _note_upvalue(s, lambda, obj);
    }
    if (!node) return _invalid_lambda(s, _ls_back(s->program));
    lambda->end = node;
    *l = node->next;
    return LM_FUNC_OK;
}

// LAMBDA (params) (body): every evaluation makes a new lambda, whose only
// holder is the pushed result. A failed LAMBDA leaves no lambda behind.
int _core_lambda(lm_interpreter_t* s, void** l) {
    _ls_node_t* keyword = (_ls_node_t*)*l;
    _ls_node_t* ast = keyword;
    _routine_t* lambda = _create_lambda(s);
    int result = _read_parameters(s, &ast, lambda);
    if (result == LM_FUNC_OK) result = _read_body(s, &ast, lambda, keyword);
    *l = ast;
    if (result != LM_FUNC_OK) {
        _destroy_lambda(lambda);
        return result;
    }
    lm_value_t value;
    memset(&value, 0, sizeof(value));
    value.type = LM_TYPE_ROUTINE;
    value.value.routine = lambda;
    return lm_push_value(s, l, value);
}

// Capture.

static _outer_scope_t* _create_outer_scope(lm_interpreter_t* s) {
    _outer_scope_t* outer = (_outer_scope_t*)lm_malloc(sizeof(_outer_scope_t));
    memset(outer, 0, sizeof(_outer_scope_t));
    _create_ref(&outer->ref, _unref_outer_scope, _KIND_OUTER_SCOPE, s);
    outer->scope = _create_running_context(true);
    return outer;
}

// Kinds whose payload is a counted record, without reading the record: it
// may be freed.
static bool _may_hold_record(const _object_t* obj) {
    switch (obj->type) {
    case _KIND_USERTYPE_REF:
    case _KIND_LIST:
    case _KIND_DICT:
    case _KIND_ARRAY:
    case _KIND_CLASS: return true;
    case _KIND_ROUTINE: return !obj->is_ref;
    default: return false;
    }
}

// A captured scope freed while a collection sweeps may still name records
// the sweep has freed already; those are forgotten, never released again.
static void _forget_swept_values(lm_interpreter_t* s, _running_context_t* scope) {
    _ht_node_t* table = scope->var_dict;
    if (!s || !table || !table->array) return;
    _gc_t* gc = &_root_interpreter(s)->gc;
    if (!gc->collecting) return;
    for (unsigned i = 0; i < table->array_size; ++i)
        for (_ls_node_t* node = _ls_front(table->array[i]); node; node = node->next) {
            _object_t* obj = (_object_t*)node->data;
            bool in_var = obj->type == _KIND_VAR && !obj->data.variable->is_me;
            _object_t* value = in_var ? obj->data.variable->data : obj;
            if (value && _may_hold_record(value) && _gc_was_released(gc, value->data.list))
                memset(value, 0, sizeof(_object_t));
        }
}

void _unref_outer_scope(_ref_t* ref, void* record) {
    if (*ref->count != 1) return;
    _outer_scope_t* outer = (_outer_scope_t*)record;
    _outer_scope_t* next = outer->next;
    _forget_swept_values(ref->s, outer->scope);
    _destroy_scope(outer->scope);
    _ref_counters_cleanup(ref);
    lm_free(outer);
    if (next) _unref(&next->ref, next);
}

// A captured scope joins a lambda's chain once: a chain that other lambdas
// share may already lead to it, and linking it again would close a loop.
static void _append_outer_scope(_routine_t* lambda, _outer_scope_t* outer) {
    _outer_scope_t* last = lambda->outer_scope;
    if (!last) {
        lambda->outer_scope = outer;
        _ref(&outer->ref, outer);
        return;
    }
    for (;;) {
        if (last == outer) return;
        if (!last->next) break;
        last = last->next;
    }
    last->next = outer;
    _ref(&outer->ref, outer);
}

static void _mark_captured_tokens(_routine_t* lambda, const char* name) {
    for (_ls_node_t* node = lambda->entry; node && node != lambda->end; node = node->next) {
        _object_t* obj = _node_object(node);
        if (obj->type == _KIND_VAR && strcmp(obj->data.variable->name, name) == 0) obj->data.variable->path = 3;
    }
}

static _object_t* _captured_source(lm_interpreter_t* s, _running_context_t* scope, _class_t* cls, const char* name) {
    _ls_node_t* hit = nullptr;
    if (cls)
        hit = _search_identifier_in_class(s, cls, name, nullptr, nullptr);
    else if (scope->var_dict)
        hit = _ht_find(scope->var_dict, (void*)name);
    _object_t* obj = hit ? (_object_t*)hit->data : nullptr;
    // An instance's ME is the instance itself, which is being released.
    if (!obj || _is_shared_object(obj) || (obj->type == _KIND_VAR && obj->data.variable->is_me)) return nullptr;
    return obj;
}

// A deep copy: texts, arrays, lists and dictionaries are the lambda's own,
// instances and lambdas are shared with one more holder.
static void _capture_variable(lm_interpreter_t* s, _running_context_t* into, const char* name, _object_t* source) {
    _object_t* owner = nullptr;
    _var_t* var = _create_var(&owner, name, 0);
    _clone_object(s, source, var->data, false, true);
    var->path = source->type == _KIND_VAR ? source->data.variable->path : 0;
    _ht_set_or_insert(into->var_dict, var->name, owner);
}

static void _capture_names(lm_interpreter_t* s, _running_context_t* scope, _class_t* cls, _outer_scope_t* outer,
                           _routine_t* lambda) {
    _ht_node_t* upvalues = lambda->upvalues;
    if (!upvalues || !upvalues->array) return;
    _ls_node_t* noted = _ls_create();
    for (unsigned i = 0; i < upvalues->array_size; ++i) {
        for (_ls_node_t* node = _ls_front(upvalues->array[i]); node; node = node->next) {
            const char* name = (const char*)node->extra;
            if (_ht_find(outer->scope->var_dict, (void*)name)) continue;
            _object_t* source = _captured_source(s, scope, cls, name);
            if (!source) continue;
            _capture_variable(s, outer->scope, name, source);
            _mark_captured_tokens(lambda, name);
            _ls_pushback(noted, node->extra);
        }
    }
    while (void* name = _ls_popback(noted)) _ht_remove(upvalues, name, _ls_cmp_extra_string);
    _ls_destroy(noted);
    if (_ht_count(upvalues) == 0) {
        _ht_destroy(upvalues);
        lambda->upvalues = nullptr;
    }
}

void _capture_for_lambdas(lm_interpreter_t* s, _running_context_t* scope, _class_t* cls) {
    _ls_node_t* lambdas = scope->referred_lambdas;
    if (!lambdas) return;
    scope->referred_lambdas = nullptr;
    _outer_scope_t* outer = _create_outer_scope(s);
    for (_ls_node_t* node = lambdas->next; node; node = node->next) {
        _routine_t* lambda = (_routine_t*)node->data;
        _drop_from(lambda->referred_scopes, scope);
        _capture_names(s, scope, cls, outer, lambda);
        _append_outer_scope(lambda, outer);
    }
    _ls_destroy(lambdas);
    if (*outer->ref.count == 1) _unref_outer_scope(&outer->ref, outer);
}

// Calls. The captured scopes are entered outermost first, then the own
// scope; a scope already on the chain (a nested or recursive call) is
// entered through a reference scope, so each activation has its own
// parameters.

// The list runs from the innermost captured scope out; the outermost is
// entered first. A list is as long as lambdas are nested in the text.
static unsigned _push_outer_scopes(lm_interpreter_t* s, _outer_scope_t* o) {
    if (!o) return 0;
    unsigned count = _push_outer_scopes(s, o->next);
    _push_scope_by_routine(s, o->scope);
    return count + 1;
}

_running_context_t* _link_captured_scope_chain(lm_interpreter_t* s, _routine_t* lambda, unsigned* links) {
    *links = _push_outer_scopes(s, lambda->outer_scope);
    return _push_scope_by_routine(s, lambda->scope);
}

// Lambdas made while a captured scope was entered take their copies from it
// as it is left; its own variables stay for the next call.
void _unlink_captured_scopes(lm_interpreter_t* s, unsigned links) {
    for (unsigned i = 0; i < links && s->running_context; ++i) {
        _running_context_t* scope = s->running_context;
        if (scope->meta != _SCOPE_REF) _capture_for_lambdas(s, scope, nullptr);
        _pop_scope(s, false);
    }
}

// The collector's side.

void _walk_lambda_scopes(_routine_t* lambda, _lambda_scope_visit_t visit, void* extra) {
    visit(lambda->scope, nullptr, extra);
    for (_outer_scope_t* o = lambda->outer_scope; o; o = o->next) visit(o->scope, o, extra);
}

static void _gc_release_value(_object_t* obj, _gc_t* gc);

static void _gc_release_var(_object_t* obj, _gc_t* gc) {
    _var_t* var = obj->data.variable;
    if (var->is_me)
        lm_free(var->data);
    else if (var->data) {
        _gc_release_value(var->data, gc);
        lm_free(var->data);
    }
    lm_free(var->name);
    lm_free(var);
}

static _ref_t* _counted_ref(_object_t* obj) {
    switch (obj->type) {
    case _KIND_USERTYPE_REF: return &obj->data.usertype_ref->ref;
    case _KIND_LIST: return &obj->data.list->ref;
    case _KIND_DICT: return &obj->data.dict->ref;
    case _KIND_ARRAY: return obj->is_ref ? nullptr : &obj->data.array->ref;
    case _KIND_CLASS: return obj->is_ref ? nullptr : &obj->data.instance->ref;
    case _KIND_ROUTINE:
        return obj->is_ref || obj->data.routine->type != _ROUTINE_LAMBDA ? nullptr : &obj->data.routine->ref;
    default: return nullptr;
    }
}

// Releases what the object holds without freeing the object: counted
// referents go back to the collector, everything else is disposed.
static void _gc_release_value(_object_t* obj, _gc_t* gc) {
    // A record this collection has freed already (a lambda, or an instance
    // swept before the scope that held it) is not looked into.
    // A freed routine is not even asked whether it is a lambda.
    bool routine = obj->type == _KIND_ROUTINE && !obj->is_ref;
    bool released = routine && _gc_was_released(gc, obj->data.routine);
    _ref_t* ref = released ? nullptr : _counted_ref(obj);
    if (released || (ref && _gc_was_released(gc, ref))) {
        memset(obj, 0, sizeof(_object_t));
        return;
    }
    if (obj->type == _KIND_VAR && !obj->is_ref) {
        _gc_release_var(obj, gc);
    } else if (ref) {
        _gc_add(ref, obj->data.array, gc);
    } else if (obj->type != _KIND_ROUTINE) {
        _dispose_object(obj);
    } else if (!obj->is_ref && obj->data.routine->is_cloned) {
        _destroy_routine(obj->data.routine);
    }
    memset(obj, 0, sizeof(_object_t));
}

static void _gc_destroy_garbage(_object_t* obj, _gc_t* gc) {
    if (_is_shared_object(obj)) return;
    _gc_release_value(obj, gc);
    lm_free(obj);
}

// A class's own methods belong to its scope; what their scopes keep goes
// back to the collector before the routine is freed.
static bool _gc_release_method(_object_t* obj, _class_t* owner, _gc_t* gc) {
    if (!owner || obj->type != _KIND_ROUTINE || obj->is_ref) return false;
    _routine_t* routine = obj->data.routine;
    if (routine->type == _ROUTINE_LAMBDA || routine->is_cloned || routine->instance != owner) return false;
    if (routine->scope) _gc_empty_scope(routine->scope, gc, nullptr);
    _destroy_routine(routine);
    lm_free(obj);
    return true;
}

void _gc_empty_scope(_running_context_t* scope, _gc_t* gc, _class_t* owner) {
    _ht_node_t* table = scope->var_dict;
    if (!table || !table->array) return;
    for (unsigned i = 0; i < table->array_size; ++i)
        for (_ls_node_t* node = _ls_front(table->array[i]); node; node = node->next)
            if (!_gc_release_method((_object_t*)node->data, owner, gc))
                _gc_destroy_garbage((_object_t*)node->data, gc);
    _ht_clear(table);
}

void _gc_release_lambda(_routine_t* lambda, _gc_t* gc) {
    _gc_empty_scope(lambda->scope, gc, nullptr);
    _outer_scope_t* outer = lambda->outer_scope;
    if (!outer) return;
    lambda->outer_scope = nullptr;
    // The collector's table is keyed by reference header; a captured scope
    // that is itself a candidate is freed by the collector, and one an
    // earlier sweep of this collection freed is gone already: the lambda was
    // only a candidate of the sweep after.
    if ((gc->table && _ht_find(gc->table, &outer->ref)) || _gc_was_released(gc, &outer->ref)) return;
    _unref(&outer->ref, outer);
}
