// Scopes: the chain of name tables from the innermost scope out to the
// root, name lookup along it, and what happens when a scope is left.
#include <cstring>

#include "lm_internal.h"

_running_context_t* _create_running_context(bool with_table) {
    _running_context_t* scope = (_running_context_t*)lm_malloc(sizeof(_running_context_t));
    memset(scope, 0, sizeof(_running_context_t));
    scope->calc_depth = -1;
    if (with_table) scope->var_dict = _ht_create(_HT_BUCKETS, _ht_cmp_string, _ht_hash_string, nullptr);
    // The record may stand where a freed one stood, which names remember.
    _names_changed();
    return scope;
}

_var_t* _create_var(_object_t** obj, const char* name, unsigned length) {
    _var_t* var = (_var_t*)lm_malloc(sizeof(_var_t));
    memset(var, 0, sizeof(_var_t));
    if (!length) length = (unsigned)strlen(name);
    var->name = (char*)lm_malloc(length + 1);
    memcpy(var->name, name, length);
    var->name[length] = '\0';
    for (unsigned i = 0; i < length && var->dots < 2; ++i) var->dots += name[i] == '.';
    var->data = _create_object();
    _object_t* wrapper = *obj;
    if (wrapper) {
        _dispose_object(wrapper);
    } else {
        wrapper = _create_object();
    }
    wrapper->type = _KIND_VAR;
    wrapper->data.variable = var;
    wrapper->is_ref = 0;
    *obj = wrapper;
    return var;
}

// A record standing for target, a spare one when there is one. A spare
// keeps what it stood for when it was last entered and the names it
// remembers, which still hold as long as entering it changes nothing.
_running_context_t* _new_reference_scope(lm_interpreter_t* s, _running_context_t* target) {
    _running_context_t* scope = (_running_context_t*)_ps_pop_above(&s->spare_ref_scopes, 0);
    if (!scope) {
        scope = _create_running_context(false);
    } else {
        _renew_reference_scope(scope);
        scope->var_dict = nullptr;
    }
    scope->meta = _SCOPE_REF;
    scope->ref = target->meta == _SCOPE_REF ? target->ref : target;
    scope->ref->reached_unlinked = true;
    return scope;
}

bool _scope_on_chain(lm_interpreter_t* s, _running_context_t* p) {
    for (_running_context_t* c = s->running_context; c; c = c->prev)
        if (c == p || c->ref == p) return true;
    return false;
}

// A reference scope that holds no table and that no lambda refers to is a
// bare record, kept for reuse while there is room.
static void _retire_reference_scope(lm_interpreter_t* s, _running_context_t* scope) {
    bool bare = !scope->var_dict && !scope->referred_lambdas;
    if (!(bare && s->spare_ref_scopes.count < _MAX_SPARE_RECORDS && _ps_push(&s->spare_ref_scopes, scope)))
        _destroy_scope(scope);
}

_running_context_t* _push_scope_by_routine(lm_interpreter_t* s, _running_context_t* p) {
    return _enter_scope_for(s, p);
}

// Releases what a local holds when its scope is left: references lose a
// holder, while numbers and strings keep their values for the next call.
static void _lose_value(_object_t* obj, _running_context_t* scope) {
    switch (obj->type) {
    case _KIND_VAR:
        if (obj->data.variable->data) _lose_value(obj->data.variable->data, scope);
        return;
    case _KIND_USERTYPE_REF:
    case _KIND_LIST:
    case _KIND_DICT:
    case _KIND_ARRAY:
    case _KIND_CLASS:
    case _KIND_ROUTINE:
        if (_holds_counted_record(obj)) _dispose_object(obj);
        else memset(obj, 0, sizeof(_object_t));
        return;
    case _KIND_LIST_ITERATOR:
    case _KIND_DICT_ITERATOR: {
        bool locked = obj->type == _KIND_LIST_ITERATOR ? obj->data.list_it->locking : obj->data.dict_it->locking;
        bool returned = scope->intermediate_value.type == _internal_type_to_public_type(obj->type) &&
                        scope->intermediate_value.value.list_it == obj->data.list_it;
        if ((obj->is_ref && locked) || returned) return;
        _dispose_object(obj);
        return;
    }
    default: return;
    }
}

static _running_context_t* _losing_scope;

int _lose_object(void* data, void* extra) {
    (void)extra;
    _object_t* obj = (_object_t*)data;
    // An array or class declared in the scope is the declaration itself,
    // which the program's tokens keep naming on the next call.
    if (obj->type == _KIND_ARRAY || obj->type == _KIND_CLASS) return 0;
    if (!_is_shared_object(obj)) _lose_value(obj, _losing_scope);
    return 0;
}

static void _out_of_scope(lm_interpreter_t* s, _running_context_t* scope, bool lose) {
    _capture_for_lambdas(s, scope, nullptr);
    if (lose && scope->var_dict) {
        _running_context_t* outer = _losing_scope;
        _losing_scope = scope;
        _ht_foreach(scope->var_dict, _lose_object);
        _losing_scope = outer;
    }
}

void _leave_scope_record(lm_interpreter_t* s, _running_context_t* scope, bool tidy) {
    if (scope->meta == _SCOPE_REF)
        _retire_reference_scope(s, scope);
    else if (tidy)
        _out_of_scope(s, scope, true);
}

// A reference scope stands for its target: what its own table (an
// activation's parameter copies) does not hold is the target's, with a
// table or without, since the target itself may be entered on another chain
// only, such as a suspended coroutine's inside a lambda.
static _ls_node_t* _find_in_scope(_running_context_t* scope, const char* name, _ht_node_t** table_out,
                                  _running_context_t** scope_out) {
    if (scope->var_dict) {
        _ls_node_t* hit = _ht_find(scope->var_dict, (void*)name);
        if (hit) {
            if (table_out) *table_out = scope->var_dict;
            if (scope_out) *scope_out = scope;
            return hit;
        }
    }
    if (scope->meta == _SCOPE_REF && scope->ref && scope->ref->var_dict) {
        _ls_node_t* hit = _ht_find(scope->ref->var_dict, (void*)name);
        if (hit) {
            if (table_out) *table_out = scope->ref->var_dict;
            if (scope_out) *scope_out = scope->ref;
            return hit;
        }
    }
    return nullptr;
}

// Inside a method the instance comes first, before the method's own locals.
static _ls_node_t* _search_current_instance(lm_interpreter_t* s, const char* name, _ht_node_t** table_out,
                                            _running_context_t** scope_out) {
    _routine_t* running = s->last_routine;
    if (!running || !running->instance) return nullptr;
    return _search_identifier_in_class(s, running->instance, name, table_out, scope_out);
}

static _ls_node_t* _search_plain(lm_interpreter_t* s, _running_context_t* scope, const char* name,
                                 _ht_node_t** table_out, _running_context_t** scope_out) {
    _ls_node_t* hit = _search_current_instance(s, name, table_out, scope_out);
    if (hit) return hit;
    for (_running_context_t* c = scope ? scope : s->running_context; c; c = c->prev) {
        hit = _find_in_scope(c, name, table_out, scope_out);
        if (hit) return hit;
    }
    return nullptr;
}

static _class_t* _class_of(_object_t* obj) {
    _object_t* value = _follow_var(obj);
    return value && value->type == _KIND_CLASS ? value->data.instance : nullptr;
}

// Copies the next dot-separated piece of a path into piece and moves rest
// past it (to null after the last piece); false when the piece is too long.
static bool _next_path_piece(const char** rest, char* piece) {
    const char* dot = strchr(*rest, '.');
    size_t length = dot ? (size_t)(dot - *rest) : strlen(*rest);
    if (length >= _SYMBOL_BUFFER_SIZE) return false;
    memcpy(piece, *rest, length);
    piece[length] = '\0';
    *rest = dot ? dot + 1 : nullptr;
    return true;
}

// Walks the pieces of rest as members of the classes reached from hit. A
// variable holding a user-type reference ends the walk, since the rest
// belongs to that type.
static _ls_node_t* _walk_members(lm_interpreter_t* s, _ls_node_t* hit, const char* rest, _ht_node_t** table_out,
                                 _running_context_t** scope_out) {
    char piece[_SYMBOL_BUFFER_SIZE];
    _class_t* cls = nullptr;
    for (;;) {
        _object_t* obj = (_object_t*)hit->data;
        if (obj->type == _KIND_VAR && obj->data.variable->data &&
            obj->data.variable->data->type == _KIND_USERTYPE_REF)
            return hit;
        if (_class_of(obj)) cls = _class_of(obj);
        if (!rest) return hit;
        if (!cls || !_next_path_piece(&rest, piece)) return nullptr;
        hit = _search_identifier_in_class(s, cls, piece, table_out, scope_out);
        if (!hit) return nullptr;
    }
}

// A dotted path: the first piece is an ordinary name, every further piece a
// member of the class the path has reached. first_out, when given, is what
// the first piece named.
static _ls_node_t* _search_identifier_accessor(lm_interpreter_t* s, _running_context_t* scope, const char* path,
                                               _ht_node_t** table_out, _running_context_t** scope_out,
                                               _object_t** first_out) {
    char piece[_SYMBOL_BUFFER_SIZE];
    const char* rest = path;
    if (!_next_path_piece(&rest, piece)) return nullptr;
    _ls_node_t* hit = _search_plain(s, scope, piece, table_out, scope_out);
    if (first_out) *first_out = hit ? (_object_t*)hit->data : nullptr;
    return hit ? _walk_members(s, hit, rest, table_out, scope_out) : nullptr;
}

_object_t* _search_member_path(lm_interpreter_t* s, _class_t* cls, const char* path) {
    char piece[_SYMBOL_BUFFER_SIZE];
    const char* rest = path;
    if (!_next_path_piece(&rest, piece)) return nullptr;
    _ls_node_t* hit = _search_identifier_in_class(s, cls, piece, nullptr, nullptr);
    if (hit) hit = _walk_members(s, hit, rest, nullptr, nullptr);
    return hit ? (_object_t*)hit->data : nullptr;
}

_ls_node_t* _search_identifier_in_scope_chain(lm_interpreter_t* s, _running_context_t* scope, const char* name,
                                              int path_mode, _ht_node_t** table_out,
                                              _running_context_t** scope_out) {
    if (path_mode && strchr(name, '.')) {
        _ls_node_t* hit = _search_identifier_accessor(s, scope, name, table_out, scope_out, nullptr);
        if (hit) return hit;
    }
    return _search_plain(s, scope, name, table_out, scope_out);
}

// A path of two pieces whose first piece holds an instance is remembered
// with that instance, since the path names something else once the first
// piece holds another one. A longer path goes through more values and is
// looked up every time.
static _object_t* _look_up_path(lm_interpreter_t* s, _var_t* var, int path_mode, uint64_t now) {
    _object_t* first = nullptr;
    _ls_node_t* hit = path_mode ? _search_identifier_accessor(s, nullptr, var->name, nullptr, nullptr, &first) : nullptr;
    if (!hit) hit = _search_plain(s, nullptr, var->name, nullptr, nullptr);
    _object_t* found = hit ? (_object_t*)hit->data : nullptr;
    _class_t* via = first ? _class_of(first) : nullptr;
    if (path_mode && var->dots == 1 && via) var->cache = {now, s, s->running_context, s->last_routine, found, first, via};
    return found;
}

// Whether what a scope remembers of names still holds.
static bool _scope_names_hold(lm_interpreter_t* s, const _scope_names_t* names, uint64_t now) {
    return names->generation == now && names->owner == s && names->routine == s->last_routine;
}

// What the innermost scope remembers of a plain name, when that still holds;
// the variable then remembers it too.
static bool _scope_recalls(lm_interpreter_t* s, _var_t* var, uint64_t now, _object_t** found) {
    _running_context_t* scope = s->running_context;
    if (var->dots || !scope || !_scope_names_hold(s, &scope->names, now)) return false;
    for (unsigned i = 0; i < _SCOPE_NAMES; ++i)
        if (scope->names.names[i] == var) {
            *found = scope->names.found[i];
            _remember_plain_name(var, s, now, scope, s->last_routine, *found);
            return true;
        }
    return false;
}

// The scope forgets what no longer holds before it remembers the name.
static void _scope_remember(lm_interpreter_t* s, _scope_names_t* names, uint64_t now, _var_t* var,
                            _object_t* found) {
    if (!_scope_names_hold(s, names, now)) {
        memset(names, 0, sizeof(_scope_names_t));
        names->generation = now;
        names->owner = s;
        names->routine = s->last_routine;
    }
    names->names[names->next] = var;
    names->found[names->next] = found;
    names->next = (names->next + 1) % _SCOPE_NAMES;
}

// What a name the variable and the innermost scope no longer remember
// names, found by a search; out of line, so that a remembered name costs
// its caller only the checks.
_LM_OUT_OF_LINE static _object_t* _look_up_afresh(lm_interpreter_t* s, _var_t* var, int path_mode, uint64_t now) {
    if (var->dots) return _look_up_path(s, var, path_mode, now);
    _ls_node_t* hit = _search_plain(s, nullptr, var->name, nullptr, nullptr);
    _object_t* found = hit ? (_object_t*)hit->data : nullptr;
    if (s->running_context) _scope_remember(s, &s->running_context->names, now, var, found);
    _remember_plain_name(var, s, now, s->running_context, s->last_routine, found);
    return found;
}

// What a name its variable no longer remembers names: what the innermost
// scope remembers, else a search.
_LM_INLINE static inline _object_t* _look_up_unremembered(lm_interpreter_t* s, _var_t* var,
                                                                      int path_mode) {
    uint64_t now = _name_generation_now();
    _object_t* found;
    return _scope_recalls(s, var, now, &found) ? found : _look_up_afresh(s, var, path_mode, now);
}

// A name token remembers the scope it was last looked up from; the scope
// remembers the last few names looked up from it.
_object_t* _look_up_var_name(lm_interpreter_t* s, _var_t* var, int path_mode) {
    _name_cache_t* cache = &var->cache;
    if (_name_cache_holds(s, cache)) return cache->found;
    return _look_up_unremembered(s, var, path_mode);
}

// ME in a method is the instance the method was called on.
_LM_OUT_OF_LINE static _object_t* _resolve_me(lm_interpreter_t* s, _object_t* token) {
    _ls_node_t* me = _search_current_instance(s, token->data.variable->name, nullptr, nullptr);
    return me ? (_object_t*)me->data : token;
}

// Only a token whose variable's memory failed comes here. A recursive
// routine's names mostly come from the innermost scope's memory, since each
// activation looks them up from a scope of its own.
_object_t* _resolve_name_afresh(lm_interpreter_t* s, _object_t* token) {
    _var_t* var = token->data.variable;
    // The token was read in the class body.
    if (var->is_me) return _resolve_me(s, token);
    return _named_or_token(_look_up_unremembered(s, var, var->path ? 1 : 0), token);
}

_running_context_t* _get_root_scope(_running_context_t* scope) {
    while (scope && scope->prev) scope = scope->prev;
    return scope;
}

void _destroy_scope(_running_context_t* scope) {
    if (scope->var_dict) {
        _ht_foreach(scope->var_dict, _destroy_object);
        _ht_destroy(scope->var_dict);
    }
    _forget_refering_lambdas(scope);
    lm_free(scope);
}

void _tidy_scope_chain(lm_interpreter_t* s) {
    _parsing_context_t* context = s->parsing_context;
    if (!context) {
        while (s->running_context && s->running_context->prev) _pop_scope(s, false);
        return;
    }
    while (context->routine_nesting && s->running_context && s->running_context->prev) {
        --context->routine_nesting;
        _pop_scope(s, false);
    }
    while (context->class_state) {
        if (context->routine_nesting) {
            _set_current_error(s, LM_INVALID_ROUTINE, s->source_file);
            _report_error(s, LM_FUNC_ERR);
        }
        context->class_state = 0;
        s->current_class = nullptr;
        // A definition that failed half-way may have pushed nothing; the
        // root scope always stays.
        if (s->running_context && s->running_context->prev) _pop_scope(s, false);
    }
}

static int _dispose_table_object(void* data, void* extra) {
    (void)extra;
    _object_t* obj = (_object_t*)data;
    if (_dispose_object(obj)) lm_free(obj);
    return 0;
}

void _clear_scope_table(_running_context_t* scope) {
    if (scope->var_dict) {
        _ht_foreach(scope->var_dict, _dispose_table_object);
        _ht_clear(scope->var_dict);
    }
    _forget_refering_lambdas(scope);
}

int _dispose_scope_chain(lm_interpreter_t* s) {
    int freed = 0;
    _running_context_t* scope = s->running_context;
    while (scope) {
        _running_context_t* outer = scope->prev;
        if (scope->var_dict) {
            _ht_foreach(scope->var_dict, _dispose_table_object);
            _ht_destroy(scope->var_dict);
        }
        _forget_refering_lambdas(scope);
        lm_free(scope);
        ++freed;
        scope = outer;
    }
    s->running_context = nullptr;
    _names_changed();
    return freed;
}

// VAR declares a class field at load time; at run time it only steps aside
// so that the assignment after it runs as it would alone.
int _core_var(lm_interpreter_t* s, void** l) {
    _ls_node_t* ast = (_ls_node_t*)*l;
    if (!s->current_class) _handle_error_at_node(s, LM_CLASS_EXPECTED, ast, LM_FUNC_OK);
    *l = ast->next;
    return LM_FUNC_IGNORE;
}
