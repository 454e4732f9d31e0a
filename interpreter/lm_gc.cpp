// The cycle collector. Reference counting frees every record that no cycle
// keeps alive; records that lose a holder but keep one become candidates, and
// a collection frees the candidates that nothing reachable holds.
//
// Reachable means held, directly or through other records, by a variable of a
// scope on the root's chain or a fork's chain, by a scope's intermediate
// value, by a statement that set a value aside (FOR ... IN, variadic
// arguments, values a statement-level function popped), or by a host's alive
// checker. Every one of those holders is a root: a candidate that the marking
// misses would be emptied while still in use.
#include <cstring>

#include "lm_internal.h"

// Every counted record starts with its reference header.
static _ref_t* _header_of(_object_t* obj) { return (_ref_t*)(void*)obj->data.list; }
static _ref_t* _header_of_value(const lm_value_t* value) { return (_ref_t*)(void*)value->value.list; }

// Lookups go through an index once a table is large, so the cost of each
// stays flat however many records a collection handles.
_ht_node_t* _gc_create_table(void) {
    _ht_node_t* table = _ht_create(_HT_BUCKETS, _ht_cmp_ref, _ht_hash_ref, _do_nothing_on_object);
    if (table) _ht_set_fine_hash(table, _ht_fine_hash_ref);
    return table;
}

// Registering candidates.

static void _forget_known_candidate(_gc_t* gc, _ref_t* ref) {
    if (gc->known_candidate == ref) gc->known_candidate = nullptr;
}

static void _drop_candidate(_gc_t* gc, _ht_node_t* target, _ref_t* ref) {
    _forget_known_candidate(gc, ref);
    _ht_remove(target, ref, nullptr);
}

static void _set_candidate(_gc_t* gc, _ht_node_t* target, _ref_t* ref, void* record) {
    if (target != gc->table) {
        _ht_set_or_insert(target, ref, record);
        return;
    }
    if (ref == gc->known_candidate && record == gc->known_candidate_record) return;
    if (!_ht_set_or_insert(target, ref, record)) return;
    gc->known_candidate = ref;
    gc->known_candidate_record = record;
}

void _gc_add(_ref_t* ref, void* record, _gc_t* gc) {
    if (!ref->count) return;
    if (gc->collected_table && gc->collected_table->count) _ht_remove(gc->collected_table, ref, nullptr);
    _ht_node_t* target = gc->collecting ? gc->recursive_table : gc->table;
    if (!target) return;
    if (gc->valid_table && _ht_find(gc->valid_table, ref)) {
        _drop_candidate(gc, target, ref);
        return;
    }
    if (*ref->count >= 2) _set_candidate(gc, target, ref, record);
    else _drop_candidate(gc, target, ref);
}

// Only a collection needs to know what counting freed while it ran: outside
// one, a freed address may come back as a new record, which must not be taken
// for the old one.
void _gc_note_released(_ref_t* ref, _gc_t* gc) {
    if (gc->collecting && gc->collected_table) _ht_set_or_insert(gc->collected_table, ref, ref);
}

static bool _was_released(_gc_t* gc, void* record) { return gc->collected_table && _ht_find(gc->collected_table, record); }

bool _gc_was_released(_gc_t* gc, void* record) { return _was_released(gc, record); }

// Marking. Containers are scanned from a work list rather than by recursion,
// so a deeply nested structure cannot exhaust the native stack.

typedef struct _marking_t {
    lm_interpreter_t* s;
    _ht_node_t* reachable;
    _ls_node_t* pending;  // containers marked but not yet scanned
} _marking_t;

static _marking_t* _current_marking;

static bool _marked(_ht_node_t* reachable, void* record) { return _ht_find(reachable, record) != nullptr; }

// Marks a container and queues it for scanning; false when already marked.
static bool _mark_container(_marking_t* m, _ref_t* ref) {
    if (_marked(m->reachable, ref)) return false;
    _ht_set_or_insert(m->reachable, ref, ref);
    _ls_pushback(m->pending, ref);
    return true;
}

static void _mark_usertype_ref(_marking_t* m, _usertype_ref_t* ur) {
    _ht_set_or_insert(m->reachable, &ur->ref, ur);
    if (!ur->alive_checker) return;
    lm_value_t value;
    memset(&value, 0, sizeof(value));
    value.type = LM_TYPE_USERTYPE_REF;
    value.value.usertype_ref = ur;
    ur->alive_checker(m->s, m->reachable, value, _gc_alive_marker);
}

// An iterator reaches its collection only while the collection lives.
static void _mark_iterated(_marking_t* m, const _ref_t* weak, _ref_t* collection) {
    if (!_collection_gone(weak)) _mark_container(m, collection);
}

int _gc_add_reachable(void* data, void* extra, void* reachable) {
    (void)extra;
    _object_t* obj = (_object_t*)data;
    _marking_t* m = _current_marking;
    if (!obj || _is_shared_object(obj) || !m || m->reachable != reachable) return 0;
    switch (obj->type) {
    case _KIND_USERTYPE_REF: _mark_usertype_ref(m, obj->data.usertype_ref); break;
    case _KIND_VAR:
        if (obj->data.variable->data) _gc_add_reachable(obj->data.variable->data, nullptr, reachable);
        break;
    case _KIND_ARRAY: _ht_set_or_insert(m->reachable, &obj->data.array->ref, obj->data.array); break;
    case _KIND_LIST: _mark_container(m, &obj->data.list->ref); break;
    case _KIND_LIST_ITERATOR: _mark_iterated(m, &obj->data.list_it->weak_ref, &obj->data.list_it->list->ref); break;
    case _KIND_DICT: _mark_container(m, &obj->data.dict->ref); break;
    case _KIND_DICT_ITERATOR: _mark_iterated(m, &obj->data.dict_it->weak_ref, &obj->data.dict_it->dict->ref); break;
    case _KIND_CLASS: _mark_container(m, &obj->data.instance->ref); break;
    case _KIND_ROUTINE:
        if (obj->data.routine->type == _ROUTINE_LAMBDA) _mark_container(m, &obj->data.routine->ref);
        break;
    default: break;
    }
    return 0;
}

static void _mark_record(_marking_t* m, _ref_t* ref) {
    if (ref->type == _KIND_USERTYPE_REF) _mark_usertype_ref(m, (_usertype_ref_t*)(void*)ref);
    else _mark_container(m, ref);
}

static void _mark_object(_marking_t* m, _object_t* obj) { _gc_add_reachable(obj, nullptr, m->reachable); }

// A scope's table is keyed by names, a dictionary's by objects.
static void _mark_table(_marking_t* m, _ht_node_t* table, bool object_keys) {
    if (!table || !table->array) return;
    for (unsigned i = 0; i < table->array_size; ++i)
        for (_ls_node_t* node = _ls_front(table->array[i]); node; node = node->next) {
            _mark_object(m, (_object_t*)node->data);
            if (object_keys) _mark_object(m, (_object_t*)node->extra);
        }
}

static void _mark_list_elements(_marking_t* m, _ls_node_t* elements) {
    for (_ls_node_t* node = _ls_front(elements); node; node = node->next) _mark_object(m, (_object_t*)node->data);
}

// A lambda's own scope and every captured scope of its chain, each captured
// scope's record marked with it.
static void _mark_lambda_scope(_running_context_t* scope, _outer_scope_t* outer, void* extra) {
    _marking_t* m = (_marking_t*)extra;
    if (outer) _ht_set_or_insert(m->reachable, &outer->ref, outer);
    if (scope) _mark_table(m, scope->var_dict, false);
}

static void _scan_container(_marking_t* m, _ref_t* ref) {
    switch (ref->type) {
    case _KIND_LIST: _mark_list_elements(m, ((_list_t*)ref)->list); break;
    case _KIND_DICT: _mark_table(m, ((_dict_t*)ref)->dict, true); break;
    case _KIND_CLASS:
        _traverse_class((_class_t*)ref, _gc_add_reachable, _add_class_meta_reachable, -1, true, m->reachable, nullptr);
        break;
    case _KIND_ROUTINE: _walk_lambda_scopes((_routine_t*)ref, _mark_lambda_scope, m); break;
    default: break;
    }
}

static void _drain(_marking_t* m) {
    while (!_ls_empty(m->pending)) _scan_container(m, (_ref_t*)_ls_popback(m->pending));
}

void _gc_alive_marker(lm_interpreter_t* s, void* table, lm_value_t value) {
    (void)s;
    _marking_t* m = _current_marking;
    if (!m || m->reachable != table) return;
    _object_t obj;
    memset(&obj, 0, sizeof(obj));
    _public_value_to_internal_object(&value, &obj);
    _mark_object(m, &obj);
    _drain(m);
}

static void _mark_value(_marking_t* m, lm_value_t* value) {
    _object_t obj;
    memset(&obj, 0, sizeof(obj));
    _public_value_to_internal_object(value, &obj);
    _mark_object(m, &obj);
}

static void _mark_scope(_marking_t* m, _running_context_t* scope) {
    _mark_table(m, scope->var_dict, false);
    if (scope->meta == _SCOPE_REF && scope->ref) _mark_table(m, scope->ref->var_dict, false);
    _mark_value(m, &scope->intermediate_value);
}

static void _mark_fork_chains(_marking_t* m, lm_interpreter_t* s) {
    if (!s->all_forked) return;
    for (_ls_node_t* node = _ls_front(s->all_forked); node; node = node->next) {
        lm_interpreter_t* fork = (lm_interpreter_t*)node->data;
        for (_running_context_t* scope = fork->running_context; scope && scope->prev; scope = scope->prev)
            _mark_scope(m, scope);
        _mark_list_elements(m, fork->var_args);
        _mark_fork_chains(m, fork);
    }
}

static void _mark_set_aside(_marking_t* m, _gc_t* gc) {
    _mark_list_elements(m, gc->roots);
    for (unsigned i = 0; i < gc->popped_count; ++i) _mark_record(m, gc->popped[i]);
    for (unsigned i = 0; i < gc->running_lambdas.count; ++i)
        _mark_container(m, &((_routine_t*)gc->running_lambdas.items[i])->ref);
    for (_ls_node_t* node = _ls_front(gc->saved_var_args); node; node = node->next)
        _mark_list_elements(m, (_ls_node_t*)node->data);
}

static void _mark_roots(_marking_t* m, lm_interpreter_t* root) {
    for (_running_context_t* scope = root->running_context; scope; scope = scope->prev) _mark_scope(m, scope);
    _mark_list_elements(m, root->var_args);
    _mark_set_aside(m, &root->gc);
    _mark_fork_chains(m, root);
    _drain(m);
    if (root->alive_checker) root->alive_checker(root, m->reachable, _gc_alive_marker);
    _drain(m);
}

// Sweeping. An emptied container re-registers what its elements held instead
// of releasing it: those holds are dropped by the next sweep, so no record is
// released twice.

static void _discard_element(_gc_t* gc, _object_t* obj) {
    if (!obj || _is_shared_object(obj)) return;
    if (_holds_counted_record(obj)) {
        _ref_t* ref = _header_of(obj);
        if (!_was_released(gc, ref)) _gc_add(ref, ref, gc);
    } else {
        _dispose_object(obj);
    }
    lm_free(obj);
}

static void _empty_list(_gc_t* gc, _list_t* coll) {
    for (_ls_node_t* node = _ls_front(coll->list); node; node = node->next) _discard_element(gc, (_object_t*)node->data);
    _ls_clear(coll->list);
    coll->count = 0;
    coll->cached_node = nullptr;
    coll->cached_index = 0;
}

static void _empty_dict(_gc_t* gc, _dict_t* coll) {
    _ht_node_t* table = coll->dict;
    if (!table->array) return;
    for (unsigned i = 0; i < table->array_size; ++i)
        for (_ls_node_t* node = _ls_front(table->array[i]); node; node = node->next) {
            _discard_element(gc, (_object_t*)node->data);
            _discard_element(gc, (_object_t*)node->extra);
        }
    _ht_clear(table);
}

// A captured scope's chain is emptied up to the first scope that something
// reachable still uses.
static void _empty_outer_chain(_gc_t* gc, _outer_scope_t* outer) {
    for (_outer_scope_t* o = outer; o; o = o->next) {
        if (o != outer && gc->valid_table && _ht_find(gc->valid_table, &o->ref)) break;
        if (o->scope) _gc_empty_scope(o->scope, gc, nullptr);
    }
}

// Instances go first, then every other kind, then captured scopes, so that
// what an instance's members held is handed back before the records that
// hold them are emptied.
enum { _SWEEP_CLASSES, _SWEEP_RECORDS, _SWEEP_OUTER_SCOPES };

static void _sweep_one(_gc_t* gc, _ref_t* ref, int pass) {
    switch (ref->type) {
    case _KIND_CLASS:
        if (pass != _SWEEP_CLASSES) return;
        _gc_release_class((_class_t*)ref, gc);
        break;
    case _KIND_LIST:
        if (pass != _SWEEP_RECORDS) return;
        _empty_list(gc, (_list_t*)ref);
        break;
    case _KIND_DICT:
        if (pass != _SWEEP_RECORDS) return;
        _empty_dict(gc, (_dict_t*)ref);
        break;
    case _KIND_ROUTINE:
        if (pass != _SWEEP_RECORDS) return;
        _gc_release_lambda((_routine_t*)ref, gc);
        break;
    case _KIND_USERTYPE_REF:
    case _KIND_ARRAY:
        if (pass != _SWEEP_RECORDS) return;
        break;
    case _KIND_OUTER_SCOPE:
        if (pass != _SWEEP_OUTER_SCOPES) return;
        _empty_outer_chain(gc, (_outer_scope_t*)ref);
        break;
    default: return;
    }
    // Emptying may have let go of the last holder already: a lambda kept
    // only in a captured scope that nothing else keeps goes with that scope.
    if (!_was_released(gc, ref)) _unref(ref, ref);
}

// The candidate table does not change while it is swept: registrations go to
// the recursive table during a collection.
static void _sweep(_gc_t* gc) {
    _ht_node_t* table = gc->table;
    for (int pass = _SWEEP_CLASSES; pass <= _SWEEP_OUTER_SCOPES && table->array; ++pass)
        for (unsigned i = 0; i < table->array_size; ++i)
            for (_ls_node_t* node = _ls_front(table->array[i]); node; node = node->next) {
                _ref_t* ref = (_ref_t*)node->extra;
                if (!_was_released(gc, ref)) _sweep_one(gc, ref, pass);
            }
    _ht_clear(gc->table);
}

static void _forget_reachable(_gc_t* gc, _ht_node_t* reachable) {
    if (!reachable->array) return;
    for (unsigned i = 0; i < reachable->array_size; ++i)
        for (_ls_node_t* node = _ls_front(reachable->array[i]); node; node = node->next) {
            _ht_remove(gc->table, node->extra, nullptr);
            _ht_remove(gc->recursive_table, node->extra, nullptr);
        }
}

// The next collection that a push starts waits for as many candidates as
// half the records this one found reachable: the marking it repeats is then
// paid for by the registrations it waits for, and a program that builds a
// large structure costs time in proportion to its size.
static void _schedule_next(lm_interpreter_t* root, _ht_node_t* reachable) {
    unsigned half = _ht_count(reachable) / 2;
    root->gc_due_count = half > (unsigned)_GC_LEAST_DUE ? half : (unsigned)_GC_LEAST_DUE;
}

// What a collection leaves behind is only what the program holds: the
// tables give their buckets back, so MEM falls by what the collection
// freed, the first collection as much as any other.
static void _give_back_bookkeeping(_gc_t* gc) {
    _ht_release_buckets(gc->table);
    _ht_release_buckets(gc->recursive_table);
    _ht_release_buckets(gc->collected_table);
}

void _gc_collect_garbage(lm_interpreter_t* s, int mode) {
    lm_interpreter_t* root = _root_interpreter(s);
    _gc_t* gc = &root->gc;
    if (!gc->table || gc->disabled || gc->collecting) return;
    gc->collecting = 1;
    // The tables are emptied, pruned and exchanged below.
    gc->known_candidate = nullptr;
    lmp_on_prepare_gc(root, gc);
    _ht_node_t* reachable = _gc_create_table();
    if (mode != -1) gc->valid_table = reachable;
    _marking_t marking = {root, reachable, _ls_create()};
    _marking_t* outer = _current_marking;
    _current_marking = &marking;
    if (mode != -1) _mark_roots(&marking, root);
    _current_marking = outer;
    _ls_destroy(marking.pending);
    _forget_reachable(gc, reachable);
    lmp_on_prev_gc(root, gc);
    _sweep(gc);
    while (mode != 0 && _ht_count(gc->recursive_table)) {
        _ht_node_t* swap = gc->table;
        gc->table = gc->recursive_table;
        gc->recursive_table = swap;
        _sweep(gc);
    }
    lmp_on_post_gc(root, gc);
    _ht_clear(gc->collected_table);
    gc->valid_table = nullptr;
    _schedule_next(root, reachable);
    _ht_destroy(reachable);
    _give_back_bookkeeping(gc);
    gc->collecting = 0;
}

void _gc_collect_when_due(lm_interpreter_t* s) {
    lm_interpreter_t* root = _root_interpreter(s);
    if (root->gc.table && root->gc.table->count >= root->gc_due_count) _gc_collect_garbage(root, 1);
}

// Set-aside values.

void _gc_hold_root(lm_interpreter_t* s, _object_t* obj) { _ls_pushback(_root_interpreter(s)->gc.roots, obj); }

void _gc_release_root(lm_interpreter_t* s, _object_t* obj) {
    _ls_node_t* roots = _root_interpreter(s)->gc.roots;
    for (_ls_node_t* node = _ls_back(roots); node && node != roots; node = node->prev)
        if (node->data == obj) {
            _ls_remove(roots, node);
            return;
        }
}

bool _gc_lambda_running(lm_interpreter_t* s, _routine_t* lambda) {
    _ptr_stack_t* running = &_root_interpreter(s)->gc.running_lambdas;
    for (unsigned i = 0; i < running->count; ++i)
        if (running->items[i] == lambda) return true;
    return false;
}

// Coroutines interleave their calls, so the hold is not always on top. The
// last call of a lambda let go of while it ran lets go of it for good.
void _gc_release_held_lambda(lm_interpreter_t* s, _routine_t* lambda) {
    _ptr_stack_t* running = &_root_interpreter(s)->gc.running_lambdas;
    for (unsigned i = running->count; i-- > 0;) {
        if (running->items[i] != lambda) continue;
        if (i + 1 < running->count)
            memmove(&running->items[i], &running->items[i + 1], sizeof(void*) * (running->count - i - 1));
        --running->count;
        break;
    }
    if (!lambda->released_while_running || _gc_lambda_running(s, lambda)) return;
    lambda->released_while_running = 0;
    _unref(&lambda->ref, lambda);
}

void _gc_hold_var_args(lm_interpreter_t* s, _ls_node_t* args) {
    if (args) _ls_pushback(_root_interpreter(s)->gc.saved_var_args, args);
}

void _gc_release_var_args(lm_interpreter_t* s, _ls_node_t* args) {
    if (args) _ls_popback(_root_interpreter(s)->gc.saved_var_args);
}

// A function called as a statement may pop a collection and then call back
// into script, where a push may start a collection; the popped record keeps
// a hold of its own until the statement ends. The holds live in an array that
// only grows, so steady loops allocate nothing for them.
static bool _set_aside_held(_gc_t* gc, _ref_t* ref) {
    if (gc->disabled) return false;
    if (gc->popped_count == gc->popped_capacity) {
        unsigned capacity = gc->popped_capacity ? gc->popped_capacity * 2 : 16;
        _ref_t** grown = (_ref_t**)lm_malloc(sizeof(_ref_t*) * capacity);
        if (!grown) return false;
        if (gc->popped_count) memcpy(grown, gc->popped, sizeof(_ref_t*) * gc->popped_count);
        lm_free(gc->popped);
        gc->popped = grown;
        gc->popped_capacity = capacity;
    }
    _ref(ref, ref);
    gc->popped[gc->popped_count++] = ref;
    return true;
}

void _gc_hold_popped(lm_interpreter_t* s, lm_value_t* value) {
    if (value->type != LM_TYPE_USERTYPE_REF && value->type != LM_TYPE_LIST && value->type != LM_TYPE_DICT) return;
    _set_aside_held(&_root_interpreter(s)->gc, _header_of_value(value));
}

// The search's hold is on top of the set-aside ones when it ends: every
// statement the script ran gave back the holds it set aside.
_searched_hold_t _gc_hold_searched(lm_interpreter_t* s, _ref_t* ref) {
    _searched_hold_t hold = {ref, *ref->count > 1, false};
    hold.set_aside = s && _set_aside_held(&_root_interpreter(s)->gc, ref);
    if (!hold.set_aside) _ref(ref, ref);
    return hold;
}

bool _gc_release_searched(lm_interpreter_t* s, const _searched_hold_t* hold) {
    if (hold->set_aside) {
        _gc_t* gc = &_root_interpreter(s)->gc;
        if (gc->popped_count && gc->popped[gc->popped_count - 1] == hold->ref) --gc->popped_count;
    }
    if (hold->held_before && *hold->ref->count == 2) {
        _unref(hold->ref, hold->ref);
        return true;
    }
    --*hold->ref->count;
    return false;
}

void _gc_release_popped_above(lm_interpreter_t* s, unsigned mark) {
    _gc_t* gc = &_root_interpreter(s)->gc;
    while (gc->popped_count > mark) {
        _ref_t* ref = gc->popped[--gc->popped_count];
        _unref(ref, ref);
    }
}

// A statement's result that nobody takes, when it may hold something: an
// iterator that does not lock its collection goes at once, a counted record
// loses the hold of the intermediate value and is freed now or, when a cycle
// holds it, by a collection.
void _release_dangling_value(lm_interpreter_t* s, _running_context_t* scope) {
    (void)s;
    lm_value_t* value = &scope->intermediate_value;
    // A list or dictionary, what collection functions give back, loses the
    // hold straight away.
    if (value->type == LM_TYPE_LIST || value->type == LM_TYPE_DICT) {
        _ref_t* ref = _header_of_value(value);
        _unref(ref, ref);
        memset(value, 0, sizeof(lm_value_t));
        return;
    }
    _assign_public_value_purge(value, true);
}

// The embedding interface.

int lm_gc(lm_interpreter_t* s, int* collected) {
    if (!s) return LM_FUNC_ERR;
    size_t before = lmm_allocated_bytes();
    _gc_collect_garbage(s, 1);
    if (collected) *collected = (int)((int64_t)lmm_allocated_bytes() - (int64_t)before);
    return LM_FUNC_OK;
}

bool lm_get_gc_enabled(lm_interpreter_t* s) { return s && !s->gc.disabled; }

int lm_set_gc_enabled(lm_interpreter_t* s, bool on) {
    if (!s) return LM_FUNC_ERR;
    s->gc.disabled = on ? 0 : 1;
    return LM_FUNC_OK;
}

int lm_set_alive_checker(lm_interpreter_t* s, lm_alive_checker_t checker) {
    if (!s) return LM_FUNC_ERR;
    s->alive_checker = checker;
    return LM_FUNC_OK;
}

// The record behind a value of a counted kind.
static _ref_t* _counted_record(const lm_value_t* value) {
    switch (value->type) {
    case LM_TYPE_USERTYPE_REF:
    case LM_TYPE_ARRAY:
    case LM_TYPE_LIST:
    case LM_TYPE_DICT:
    case LM_TYPE_CLASS:
    case LM_TYPE_ROUTINE: return value->value.list ? _header_of_value(value) : nullptr;
    default: return nullptr;
    }
}

static _gc_t* _gc_of(lm_interpreter_t* s, void* tables) {
    if (tables) return (_gc_t*)tables;
    return s ? &_root_interpreter(s)->gc : nullptr;
}

bool lmm_just_to_be_collected(lm_interpreter_t* s, void* tables, const lm_value_t* value) {
    _gc_t* gc = _gc_of(s, tables);
    _ref_t* ref = value ? _counted_record(value) : nullptr;
    if (!gc || !ref) return false;
    return (gc->table && _ht_find(gc->table, ref)) || (gc->recursive_table && _ht_find(gc->recursive_table, ref));
}

// A record that only a swept record holds, and that was never a candidate
// (the marking of an earlier collection reached it through that holder), is
// garbage all the same: the sweep takes it too, or it would go on holding
// what the sweep frees.
bool lmm_swept_unless_reachable(lm_interpreter_t* s, void* tables, const lm_value_t* value) {
    if (lmm_just_to_be_collected(s, tables, value)) return true;
    _gc_t* gc = _gc_of(s, tables);
    _ref_t* ref = value ? _counted_record(value) : nullptr;
    if (!gc || !ref || !gc->collecting || !gc->table) return false;
    if (gc->valid_table && _ht_find(gc->valid_table, ref)) return false;
    _ht_set_or_insert(gc->table, ref, ref);
    return true;
}

bool lmm_just_has_been_collected(lm_interpreter_t* s, void* tables, const lm_value_t* value) {
    _gc_t* gc = _gc_of(s, tables);
    _ref_t* ref = value ? _counted_record(value) : nullptr;
    return gc && ref && _was_released(gc, ref);
}

void lmm_force_gc_ref(lm_interpreter_t* s, lm_value_t value) {
    _gc_t* gc = _gc_of(s, nullptr);
    _ref_t* ref = _counted_record(&value);
    if (!gc || !ref || !ref->count) return;
    if (gc->valid_table) _ht_remove(gc->valid_table, ref, nullptr);
    _ht_node_t* target = gc->collecting ? gc->recursive_table : gc->table;
    _forget_known_candidate(gc, ref);
    if (target) _ht_set_or_insert(target, ref, ref);
}
