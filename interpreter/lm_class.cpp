// Classes: prototype-style records with a scope of fields and methods and an
// ordered list of bases. CLASS ... ENDCLASS sets a class up, NEW clones it
// into an instance with its own fields and per-instance method copies, and
// REFLECT describes it. The meta methods HASH, COMPARE and TO_STRING and the
// "_NAME" overrides let instances take part in the libraries' work.
#include <climits>
#include <cstdio>
#include <cstring>

#include "lm_internal.h"

// Base lists are made by programs, which may lead one back to itself; every
// walk over them stops at this depth.
enum { _MAX_CLASS_DEPTH = 64, _OVERRIDE_NAME_SIZE = 32 };

// Takes raw memory: the memset drops whatever was there without releasing it. The class leaves
// with one holder, which belongs to the caller, and with itself as its origin; _clone_class
// replaces that origin afterwards.
void _init_class(lm_interpreter_t* s, _class_t* c, const char* name) {
    memset(c, 0, sizeof(_class_t));
    _create_ref(&c->ref, _unref_class, _KIND_CLASS, s);
    _ref(&c->ref, c);
    c->name = lm_strdup(name);
    c->created_from = c;
    c->meta_list = _ls_create();
    c->scope = _create_running_context(true);
    // ME shows the class without holding it: the class owns its own scope.
    _object_t* owner = nullptr;
    _var_t* me = _create_var(&owner, "ME", 0);
    me->is_me = 1;
    me->path = 1;
    me->data->type = _KIND_CLASS;
    me->data->data.instance = c;
    me->data->is_ref = 1;
    _ht_set_or_insert(c->scope->var_dict, me->name, owner);
}

// Does nothing until the holder being dropped is the last one, so the count it tests still
// includes that holder. The teardown order matters: lambdas copy fields out of the scope before it
// is destroyed, and the record goes last because ref is stored inside it.
void _unref_class(_ref_t* ref, void* record) {
    if (*ref->count != 1) return;
    _class_t* c = (_class_t*)record;
    // Lambdas made in a method take their copies of the fields now.
    if (ref->s && ref->s->valid) _capture_for_lambdas(ref->s, c->scope, c);
    while (_class_t* base = (_class_t*)_ls_popback(c->meta_list)) _unref(&base->ref, base);
    _ls_destroy(c->meta_list);
    // Names can remember the variable they resolved to, so the change is announced before the
    // scope holding such variables is destroyed.
    _names_changed();
    _destroy_scope(c->scope);
    _ref_counters_cleanup(ref);
    lm_free(c->name);
    lm_free(c);
}

// Errors that do not stop the work: recorded and reported at once.
static void _report_now(lm_interpreter_t* s, lm_error_e err, _ls_node_t* at) {
    _handle_error_at_node(s, err, at, LM_FUNC_ERR);
    _report_error(s, LM_FUNC_ERR);
}

// List order is search order, so a new base goes to the end. The list owns one holder of the base,
// given back in _unref_class. A duplicate is reported at once and answered with false; the caller
// may carry on, as _read_bases does.
static bool _link_base(lm_interpreter_t* s, _ls_node_t* list, _class_t* base, _ls_node_t* at) {
    if (_ls_find(list, base, nullptr)) {
        _report_now(s, LM_INVALID_CLASS, at);
        return false;
    }
    _ls_pushback(list, base);
    _ref(&base->ref, base);
    _names_changed();
    return true;
}

// There is no source position to offer here, so a duplicate is reported against a null node.
bool _link_meta_class(lm_interpreter_t* s, _ls_node_t* list, _class_t* base) {
    return _link_base(s, list, base, nullptr);
}

// Searches depth first: the class's own scope, then each base together with that base's ancestors.
// With C based on A and B, and A based on D, the order is C, A, D, B, and the first hit wins. The
// depth limit makes a looping base list end in a miss instead of endless recursion. On a miss the
// two out parameters keep the values they had.
static _ls_node_t* _search_in_class(_class_t* c, const char* name, _ht_node_t** table_out,
                                    _running_context_t** scope_out, int depth) {
    if (!c || depth > _MAX_CLASS_DEPTH) return nullptr;
    _ls_node_t* hit = _ht_find(c->scope->var_dict, (void*)name);
    if (hit) {
        if (table_out) *table_out = c->scope->var_dict;
        if (scope_out) *scope_out = c->scope;
        return hit;
    }
    for (_ls_node_t* node = c->meta_list->next; node; node = node->next) {
        hit = _search_in_class((_class_t*)node->data, name, table_out, scope_out, depth + 1);
        if (hit) return hit;
    }
    return nullptr;
}

_ls_node_t* _search_identifier_in_class(lm_interpreter_t* s, _class_t* c, const char* name, _ht_node_t** table_out,
                                       _running_context_t** scope_out) {
    (void)s;
    return _search_in_class(c, name, table_out, scope_out, 0);
}

// Only the nearest definition counts. If a class has a plain field with the wanted name, that
// field hides a base's method and the answer is null, not the base's method.
static _routine_t* _find_method(_class_t* c, const char* name) {
    _ls_node_t* hit = _search_in_class(c, name, nullptr, nullptr, 0);
    _object_t* obj = hit ? _follow_var((_object_t*)hit->data) : nullptr;
    return obj && obj->type == _KIND_ROUTINE ? obj->data.routine : nullptr;
}

// field_op sees the fields of the whole tree whatever depth says; depth limits only meta_op. With
// depth 1, meta_op gets the direct bases but not their bases. A negative depth moves further from
// zero at each level, so it sets no limit. self decides only whether meta_op gets c itself. A
// false from meta_op ends the walk, while field_op's result is ignored. A base reachable by two
// paths is visited twice.
static bool _walk(_class_t* c, _class_field_op_t field_op, _class_meta_op_t meta_op, int depth, bool self,
                  void* extra, void* ret, int level) {
    if (level > _MAX_CLASS_DEPTH) return true;
    if (field_op) {
        _ht_node_t* table = c->scope->var_dict;
        // A table whose array is not allocated yet has no entries, so the loop tests for that
        // first.
        for (unsigned i = 0; table->array && i < table->array_size; ++i)
            for (_ls_node_t* node = _ls_front(table->array[i]); node; node = node->next)
                field_op(node->data, node->extra, extra);
    }
    if (self && meta_op && !meta_op(c, extra, ret)) return false;
    bool result = true;
    for (_ls_node_t* node = c->meta_list->next; node; node = node->next) {
        _class_t* base = (_class_t*)node->data;
        if (depth && meta_op && !meta_op(base, extra, ret)) return false;
        result = _walk(base, field_op, meta_op, depth ? depth - 1 : 0, false, extra, ret, level + 1);
        if (!result && depth) return false;
    }
    return result;
}

bool _traverse_class(_class_t* c, _class_field_op_t field_op, _class_meta_op_t meta_op, int depth, bool self,
                     void* extra, void* ret) {
    return _walk(c, field_op, meta_op, depth, self, extra, ret, 0);
}

// A class set up by _init_class is its own origin, so the link back to itself marks the end of the
// chain. An instance gives the chain instance, class, stop.
static bool _origin_chain_has(_class_t* c, _class_t* target) {
    for (int i = 0; c && i <= _MAX_CLASS_DEPTH; ++i, c = c->created_from) {
        if (c == target) return true;
        if (c->created_from == c) break;
    }
    return false;
}

// The origin chain is tested at each class on the way, so an instance matches the class it was
// made from as well as that class's bases. A class also derives from itself, since the chain
// starts with c. Past the depth limit the answer is false.
static bool _derives(_class_t* c, _class_t* target, int depth) {
    if (depth > _MAX_CLASS_DEPTH) return false;
    if (_origin_chain_has(c, target)) return true;
    for (_ls_node_t* node = c->meta_list->next; node; node = node->next)
        if (_derives((_class_t*)node->data, target, depth + 1)) return true;
    return false;
}

bool _is_a_class_of(_class_t* c, _class_t* target) { return c && target && _derives(c, target, 0); }

// Fits _traverse_class as a meta_op. It returns true even for a class already in the table, so the
// walk goes on to the remaining bases.
bool _add_class_meta_reachable(_class_t* c, void* table, void* ret) {
    (void)ret;
    _ht_node_t* reachable = (_ht_node_t*)table;
    if (!_ht_find(reachable, c)) _ht_set_or_insert(reachable, c, c);
    return true;
}

// Hashing and comparing have to agree, so the two methods are kept as a pair. The answer is 0 when
// both or neither exist, and 2 when just one does, in which case both pointers are cleared. The
// methods may come from a base, so the bases must be linked before this runs.
int _search_class_hash_and_compare_functions(lm_interpreter_t* s, _class_t* c) {
    (void)s;
    c->hash = _find_method(c, "HASH");
    c->compare = _find_method(c, "COMPARE");
    if (!c->hash == !c->compare) return 0;
    c->hash = nullptr;
    c->compare = nullptr;
    return 2;
}

// Calls a meta method that must answer an integer.
static bool _integer_answer(lm_interpreter_t* s, _routine_t* r, lm_value_t* arg, int* out) {
    lm_value_t ret;
    int result = _eval_routine_values(s, r, arg, 1, &ret);
    *out = 0;
    // The caller still gets a defined number here, the 0 stored just above.
    if (result != LM_FUNC_OK) return false;
    if (ret.type == LM_TYPE_INTEGER) {
        *out = ret.value.integer;
        return true;
    }
    // An answer of the wrong type is released before the error is raised, and the error points at
    // the method's entry, not at the place that needed the number.
    _assign_public_value_purge(&ret, true);
    _handle_error_at_node(s, LM_INTEGER_EXPECTED, r->entry, LM_FUNC_ERR);
    return false;
}

// Running a method needs the interpreter recorded when the class was set up, and that interpreter
// must still be marked valid.
static bool _can_call_meta(_class_t* c) { return c->ref.s && c->ref.s->valid; }

// False means there was no method to ask. Once HASH has been called the answer is true even if the
// call failed, and the hash is then 0. A negative answer wraps round: -1 becomes 4294967295 with a
// 32-bit unsigned.
bool _class_hash(_class_t* c, unsigned* hash) {
    if (!c->hash || !_can_call_meta(c)) return false;
    lm_value_t nil;
    memset(&nil, 0, sizeof(nil));
    int key = 0;
    _integer_answer(c->ref.s, c->hash, &nil, &key);
    *hash = (unsigned)key;
    return true;
}

// Wraps the pointer without adding a holder, so the value is good only while someone else holds
// the class.
static lm_value_t _class_value(_class_t* c) {
    lm_value_t v;
    memset(&v, 0, sizeof(v));
    v.type = LM_TYPE_CLASS;
    v.value.instance = c;
    return v;
}

// The left class is asked first, and the right one only when the left has no COMPARE. If b is
// asked and answers 1, meaning it comes after a, the order becomes -1. INT_MIN has no positive
// counterpart in an int, so it turns into INT_MAX. A failed call leaves order at 0 and still
// returns true.
bool _class_compare(_class_t* a, _class_t* b, int* order) {
    _class_t* asked = a->compare ? a : (b->compare ? b : nullptr);
    if (!asked || !_can_call_meta(asked)) return false;
    lm_value_t other = _class_value(asked == a ? b : a);
    int answer = 0;
    _integer_answer(asked->ref.s, asked->compare, &other, &answer);
    // Asked from the right, the order turns round.
    *order = asked == a ? answer : (answer == INT_MIN ? INT_MAX : -answer);
    return true;
}

// Host types answer through one of two callbacks, chosen by kind, and a missing callback counts as
// no override. Classes answer through a method with an underscore in front, so "TYPE" asks for
// "_TYPE". Zero means nobody took the request and the caller does its default work. The pushed
// flag tells the caller not to push a result of its own, as _core_type shows.
int _try_overridden(lm_interpreter_t* s, void** l, lm_value_t* val, const char* name, int kind) {
    if (val->type == LM_TYPE_USERTYPE_REF && val->value.usertype_ref) {
        lm_meta_func_t fn = kind == _OVERRIDE_COLLECTION ? val->value.usertype_ref->coll_func
                                                         : val->value.usertype_ref->generic_func;
        return fn ? fn(s, l, val, name) : 0;
    }
    if (val->type != LM_TYPE_CLASS) return 0;
    char method[_OVERRIDE_NAME_SIZE];
    // The buffer holds the underscore, the name and the closing zero, so names of up to 30
    // characters fit; a longer one is cut and would look up a different method.
    snprintf(method, sizeof method, "_%s", name);
    _routine_t* r = _find_method(val->value.instance, method);
    if (!r) return 0;
    int result = _eval_routine_inline(s, (_ls_node_t**)l, r);
    return result == LM_FUNC_OK ? _OVERRIDE_HANDLED | _OVERRIDE_PUSHED : _OVERRIDE_FAILED;
}

// Differs from _try_overridden in having no cursor: the method is called with no arguments and its
// result comes back in answer. The pushed flag here therefore means that answer is filled. When
// the method does not exist, answer stays zeroed.
int _ask_class_override(lm_interpreter_t* s, _class_t* c, const char* name, lm_value_t* answer) {
    memset(answer, 0, sizeof(*answer));
    char method[_OVERRIDE_NAME_SIZE];
    snprintf(method, sizeof method, "_%s", name);
    _routine_t* r = _find_method(c, method);
    if (!r) return 0;
    int result = _eval_routine_values(s, r, nullptr, 0, answer);
    return result == LM_FUNC_OK ? _OVERRIDE_HANDLED | _OVERRIDE_PUSHED : _OVERRIDE_FAILED;
}

// Success with a null text means the class has no TO_STRING, so callers must test the text as well
// as the result. A text that is returned is a copy the caller has to free.
int _class_to_string(lm_interpreter_t* s, _class_t* c, _object_t* at, char** text) {
    *text = nullptr;
    _routine_t* r = _find_method(c, "TO_STRING");
    if (!r) return LM_FUNC_OK;
    lm_value_t nil, ret;
    memset(&nil, 0, sizeof(nil));
    int result = _eval_routine_values(s, r, &nil, 1, &ret);
    if (result != LM_FUNC_OK) return result;
    if (ret.type != LM_TYPE_STRING) {
        _assign_public_value_purge(&ret, true);
        return _handle_error_on_obj(s, LM_STRING_EXPECTED, s->source_file, at, LM_FUNC_ERR);
    }
    // The returned text waits on the interpreter's deferred lists.
    *text = lm_strdup(_string_text(ret.value.string));
    return LM_FUNC_OK;
}

// Instances.

// One member of a class copied into an instance: fields get their own
// values, arrays and lambdas are shared, methods become copies bound to the
// instance. The nearest definition was copied first and wins.
static void _clone_member(lm_interpreter_t* s, _object_t* obj, const char* name, _class_t* instance) {
    _ht_node_t* table = instance->scope->var_dict;
    // This test is what makes the nearest definition win, so members have to arrive in search
    // order: the class first, then its bases.
    if (_ht_find(table, (void*)name)) return;
    switch (obj->type) {
    case _KIND_VAR: {
        // The instance already got its own ME from _init_class; a copy of this one would name the
        // class instead.
        if (obj->data.variable->is_me) return;
        _object_t* owner = nullptr;
        _var_t* var = _create_var(&owner, name, 0);
        _clone_object(s, obj, var->data, false, true);
        var->path = obj->data.variable->path;
        _ht_set_or_insert(table, var->name, owner);
        return;
    }
    case _KIND_ARRAY: {
        _object_t* shared = _create_object();
        _clone_object(s, obj, shared, false, false);
        _ht_set_or_insert(table, shared->data.array->name, shared);
        return;
    }
    case _KIND_ROUTINE: {
        _routine_t* r = obj->data.routine;
        // A lambda entered in the scope directly is left out. A lambda held by a field arrives as
        // a variable and is handled by the case above.
        if (r->type == _ROUTINE_LAMBDA) return;
        _object_t* copy = _create_object();
        copy->type = _KIND_ROUTINE;
        copy->data.routine = _clone_routine(r, instance);
        _ht_set_or_insert(table, copy->data.routine->name, copy);
        return;
    }
    default: return;
    }
}

static void _clone_members(lm_interpreter_t* s, _class_t* from, _class_t* instance) {
    _ht_node_t* table = from->scope->var_dict;
    for (unsigned i = 0; table->array && i < table->array_size; ++i)
        for (_ls_node_t* node = _ls_front(table->array[i]); node; node = node->next)
            _clone_member(s, (_object_t*)node->data, (const char*)node->extra, instance);
}

// Depth first: a base's own bases come before the next base.
static void _clone_base(lm_interpreter_t* s, _class_t* base, _class_t* instance, _ls_node_t* at, int depth) {
    // A base already in the list ends this branch before its members are copied. With D based on B
    // and C, both based on A, the instance lists B, A, C; the second A is reported and skipped.
    // That also stops base lists that lead back to themselves.
    if (depth > _MAX_CLASS_DEPTH || !_link_base(s, instance->meta_list, base, at)) return;
    _clone_members(s, base, instance);
    for (_ls_node_t* node = base->meta_list->next; node; node = node->next)
        _clone_base(s, (_class_t*)node->data, instance, at, depth + 1);
}

// The instance's own members are copied before its bases', as _clone_member relies on. The caller
// receives the one holder that _init_class created.
static _class_t* _clone_class(lm_interpreter_t* s, _class_t* from, _ls_node_t* at) {
    _class_t* instance = (_class_t*)lm_malloc(sizeof(_class_t));
    _init_class(s, instance, from->name);
    // Taking the origin's origin keeps the chain short: an instance made from another instance
    // points straight at the class. The user data is copied as a bare pointer, so both records
    // refer to the same host data.
    instance->created_from = from->created_from;
    instance->userdata = from->userdata;
    _clone_members(s, from, instance);
    bool from_instance = from->created_from != from;
    for (_ls_node_t* node = from->meta_list->next; node; node = node->next) {
        _class_t* base = (_class_t*)node->data;
        // An instance already lists every ancestor once.
        if (from_instance)
            _link_base(s, instance->meta_list, base, at);
        else
            _clone_base(s, base, instance, at, 0);
    }
    // Runs last so that it finds the instance's own copies of HASH and COMPARE, which are bound to
    // the instance. The result is ignored: a lone method simply leaves the pair unset.
    _search_class_hash_and_compare_functions(s, instance);
    return instance;
}

static _class_t* _class_in(_object_t* obj) {
    _object_t* value = _follow_var(obj);
    return value && value->type == _KIND_CLASS ? value->data.instance : nullptr;
}

// NEW and REFLECT take a class, or the name of one; the name is matched in
// upper case from a copy, so the caller's text stays as it was.
static _class_t* _class_named(lm_interpreter_t* s, const char* text) {
    // A null text becomes an empty name, so the loop below needs no test of its own.
    char* name = lm_strdup(text ? text : "");
    for (char* p = name; *p; ++p)
        if (*p >= 'a' && *p <= 'z') *p = (char)(*p - 'a' + 'A');
    _ls_node_t* hit = _search_identifier_in_scope_chain(s, nullptr, name, 0, nullptr, nullptr);
    lm_free(name);
    return hit ? _class_in((_object_t*)hit->data) : nullptr;
}

// Pops the one argument of NEW or REFLECT; the popped value is released.
static int _pop_class_argument(lm_interpreter_t* s, void** l, _class_t** out) {
    *out = nullptr;
    // Remembered before the cursor moves, so that a wrong argument can be reported near the call.
    _ls_node_t* at = (_ls_node_t*)*l;
    int result = lm_attempt_func_begin(s, l);
    if (result != LM_FUNC_OK) return result;
    lm_value_t arg;
    result = lm_pop_value(s, l, &arg);
    lm_attempt_func_end(s, l);
    if (result != LM_FUNC_OK) return result;
    if (arg.type == LM_TYPE_STRING) *out = _class_named(s, arg.value.string);
    else if (arg.type == LM_TYPE_CLASS) *out = arg.value.instance;
    // The holder is taken before the argument is purged, because the argument may be the only
    // thing keeping the class alive, as in NEW(NEW(X)). Callers must give it back, as _core_new
    // and _core_reflect do.
    if (*out) _ref(&(*out)->ref, *out);
    _assign_public_value_purge(&arg, true);
    if (!*out) return _handle_error_at_node(s, LM_CLASS_EXPECTED, at->next ? at->next : at, LM_FUNC_ERR);
    return LM_FUNC_OK;
}

// The pushed instance is its only holder.
int _core_new(lm_interpreter_t* s, void** l) {
    _ls_node_t* at = (_ls_node_t*)*l;
    _class_t* from = nullptr;
    int result = _pop_class_argument(s, l, &from);
    if (result != LM_FUNC_OK) return result;
    _class_t* instance = _clone_class(s, from, at);
    _unref(&from->ref, from);
    result = lm_push_value(s, l, _class_value(instance));
    // Gives back the holder from _clone_class once the push has been tried; if the push took no
    // holder, this frees the instance.
    _unref(&instance->ref, instance);
    return result;
}

// Every field (ME included) with its value and every method as the type
// ROUTINE; the nearest definition wins.
static _dict_t* _reflecting;

// Works on the dictionary in _reflecting, which must be set before the walk starts. Arrays are
// left out. The zero it returns has no effect, since the walk ignores it.
static int _reflect_class_field(void* data, void* name, void* extra) {
    (void)extra;
    _object_t* obj = (_object_t*)data;
    if (obj->type != _KIND_VAR && obj->type != _KIND_ROUTINE) return 0;
    _object_t* key = _create_object();
    key->type = _KIND_STRING;
    key->data.string = lm_strdup((const char*)name);
    // The walk reaches nearer classes first, so a key already present belongs to the definition
    // that wins, and this one is dropped.
    if (_ht_find(_reflecting->dict, key)) {
        _destroy_object(key, nullptr);
        return 0;
    }
    _object_t* value = _create_object();
    if (obj->type == _KIND_VAR) {
        _clone_object(_reflecting->ref.s, obj, value, false, false);
    } else {
        value->type = _KIND_TYPE;
        value->data.type = LM_TYPE_ROUTINE;
    }
    _set_dict(_reflecting, nullptr, nullptr, key, value);
    return 0;
}

// REFLECT pushes a new dictionary of the class's fields, whose only holder
// is the push; the popped class is released.
int _core_reflect(lm_interpreter_t* s, void** l) {
    _class_t* c = nullptr;
    int result = _pop_class_argument(s, l, &c);
    if (result != LM_FUNC_OK) return result;
    _dict_t* dict = _create_dict(s);
    // The previous value is put back after the walk, so a REFLECT running inside another would not
    // lose the outer one's dictionary.
    _dict_t* outer = _reflecting;
    _reflecting = dict;
    _traverse_class(c, _reflect_class_field, nullptr, -1, false, nullptr, nullptr);
    _reflecting = outer;
    _unref(&c->ref, c);
    lm_value_t value;
    memset(&value, 0, sizeof(value));
    value.type = LM_TYPE_DICT;
    value.value.dict = dict;
    return lm_push_value(s, l, value);
}

// Without an opening bracket there are no bases, and the cursor stays where it was. For (A, B) the
// loop links A, meets the comma, steps to B, links it, and leaves the cursor after the closing
// bracket. A duplicate or circular base is reported and skipped, while something that is no class
// ends the statement.
static int _read_bases(lm_interpreter_t* s, _ls_node_t** l, _class_t* c) {
    _ls_node_t* at = *l;
    if (!at || !_is_func(_node_object(at), _core_open_bracket)) return LM_FUNC_OK;
    for (at = at->next;; at = at->next) {
        _object_t* obj = _node_object(at);
        // A name is resolved when the statement runs, so a base may be a variable that holds a
        // class.
        _class_t* base = obj && obj->type == _KIND_VAR ? _class_in(_resolve_name_token(s, obj)) : _class_in(obj);
        *l = at;
        if (!base) return _handle_error_at_node(s, LM_CLASS_EXPECTED, at, LM_FUNC_ERR);
        // A class that derives from the one being defined would make the
        // base list lead back to itself.
        if (base == c || _is_a_class_of(base, c))
            _report_now(s, LM_INVALID_CLASS, at);
        else
            _link_base(s, c->meta_list, base, at);
        at = at->next;
        obj = _node_object(at);
        *l = at;
        if (_is_func(obj, _core_close_bracket)) {
            *l = at->next;
            return LM_FUNC_OK;
        }
        if (!_is_separator(obj, ',')) return _handle_error_at_node(s, LM_CLOSE_BRACKET_EXPECTED, at, LM_FUNC_ERR);
    }
}

static int _run_class_body(lm_interpreter_t* s, _ls_node_t** l, _class_t* c) {
    // With the class's scope on top, the body's statements declare and change the class's own
    // fields. Each way out of this function has to pop it again.
    _push_scope_by_class(s, c->scope);
    _ls_node_t* at = *l;
    // Running out of statements also ends the loop and counts as success with a null cursor, which
    // _core_class checks for.
    while (at && !_is_func(_node_object(at), _core_endclass)) {
        // The statement moves the cursor, so its starting node is kept for _outside_any_loop.
        _ls_node_t* before = at;
        int result = _outside_any_loop(s, before, _execute_statement(s, &at, false));
        if (result != LM_FUNC_OK) {
            if (result >= LM_EXTENDED_ABORT_BASE) _set_current_error(s, LM_EXTENDED_ABORT, s->source_file);
            _report_error(s, result);
            _pop_scope(s, false);
            *l = at;
            return result;
        }
    }
    _pop_scope(s, false);
    *l = at;
    return LM_FUNC_OK;
}

// CLASS at run time: the parser made the class; the statement links its
// bases and runs its body once per run, leaving the cursor after ENDCLASS.
int _core_class(lm_interpreter_t* s, void** l) {
    _ls_node_t* ast = (_ls_node_t*)*l;
    // Structured statements cannot be combined with another kind of jump already seen in the
    // program. The flag set below records that this program now uses the structured kind.
    if (s->jump_kinds & ~_JUMP_STRUCTURED) {
        s->current_class = nullptr;
        return _handle_error_at_node(s, LM_CANNOT_MIX_INSTRUCTIONAL_AND_STRUCTURED, ast, LM_FUNC_ERR);
    }
    s->jump_kinds |= _JUMP_STRUCTURED;
    _ls_node_t* at = ast->next;
    // The class was set up by an earlier run. Linking its bases again would report each one as a
    // duplicate, so the statement goes straight past ENDCLASS.
    if (s->has_run) {
        int result = _skip_to(s, &at, _core_endclass, _KIND_FUNC);
        *l = result == LM_FUNC_OK ? at->next : at;
        return result;
    }
    _class_t* c = _class_in(_node_object(at));
    if (!c) {
        *l = at;
        return _handle_error_at_node(s, LM_CLASS_EXPECTED, at ? at : ast, LM_FUNC_ERR);
    }
    // Restored after the body whether it succeeded or failed, so a class defined inside another
    // leaves the outer one current.
    _class_t* saved = s->current_class;
    s->current_class = c;
    at = at->next;
    int result = _read_bases(s, &at, c);
    if (result == LM_FUNC_OK) result = _run_class_body(s, &at, c);
    s->current_class = saved;
    *l = at;
    if (result != LM_FUNC_OK) return result;
    // Only one of HASH and COMPARE is recorded; the cursor stays on ENDCLASS.
    if (_search_class_hash_and_compare_functions(s, c) == 2) {
        _handle_error_at_node(s, LM_HASH_AND_COMPARE_MUST_BE_PROVIDED_TOGETHER, at, LM_FUNC_OK);
        return LM_FUNC_OK;
    }
    *l = at ? at->next : nullptr;
    return LM_FUNC_OK;
}

// ENDCLASS is the mark that _run_class_body stops at; run as a statement of its own, it is an
// error.
int _core_endclass(lm_interpreter_t* s, void** l) {
    return _handle_error_on_obj(s, LM_WRONG_FUNCTION_REACHED, "_core_endclass", _node_object((_ls_node_t*)*l),
                                LM_FUNC_ERR);
}

// The collector's side.

void _gc_release_class(_class_t* c, _gc_t* gc) {
    // Empties the class but does not free its record. Bases are handed to the collector instead of
    // being released here, and the method pointers are cleared because they may lead to routines
    // that went with the scope.
    _gc_empty_scope(c->scope, gc, c);
    // A base swept before this class in the same collection is gone already.
    while (_class_t* base = (_class_t*)_ls_popback(c->meta_list))
        if (!_gc_was_released(gc, base)) _gc_add(&base->ref, base, gc);
    _names_changed();
    _forget_refering_lambdas(c->scope);
    c->hash = nullptr;
    c->compare = nullptr;
}

// Classes made by the host.

int lm_begin_class(lm_interpreter_t* s, void** l, const char* name, lm_value_t** meta, int count, lm_value_t* out) {
    // meta may be null when count is 0; with a larger count, a null list or entry gives
    // LM_CLASS_EXPECTED. Success leaves the class's scope pushed and the class current until
    // lm_end_class, so the two calls must be paired.
    if (!s || !l || !name || !out) return LM_FUNC_ERR;
    _ls_node_t* at = (_ls_node_t*)*l;
    if (s->jump_kinds & ~_JUMP_STRUCTURED)
        return _handle_error_at_node(s, LM_CANNOT_MIX_INSTRUCTIONAL_AND_STRUCTURED, at, LM_FUNC_ERR);
    s->jump_kinds |= _JUMP_STRUCTURED;
    // The name is used exactly as given. NEW and REFLECT turn a text into upper case before
    // searching, so a class to be found that way needs an upper-case name.
    _ls_node_t* hit = _search_identifier_in_scope_chain(s, nullptr, name, 0, nullptr, nullptr);
    _object_t* found = hit ? (_object_t*)hit->data : nullptr;
    if (s->current_class || (found && found->type != _KIND_VAR))
        return _handle_error_at_node(s, LM_DUPLICATE_CLASS, at, LM_FUNC_ERR);
    _class_t* c = (_class_t*)lm_malloc(sizeof(_class_t));
    _init_class(s, c, name);
    for (int i = 0; i < count; ++i) {
        lm_value_t* base = meta ? meta[i] : nullptr;
        if (!base || base->type != LM_TYPE_CLASS) {
            // Drops the only holder, which frees the class and releases the bases linked so far.
            _unref(&c->ref, c);
            return _handle_error_at_node(s, LM_CLASS_EXPECTED, at, LM_FUNC_ERR);
        }
        _link_base(s, c->meta_list, base->value.instance, at);
    }
    // Taken before the push, because the class's name belongs in the scope around it and not in
    // its own.
    _running_context_t* home = s->running_context;
    _push_scope_by_class(s, c->scope);
    // An existing variable of that name is reused and loses its old value. Either way the stored
    // object takes over the holder from _init_class, so the value in out is only borrowed.
    if (found) {
        _var_t* var = found->data.variable;
        _dispose_object(var->data);
        var->data->type = _KIND_CLASS;
        var->data->data.instance = c;
    } else {
        _object_t* owner = _create_object();
        owner->type = _KIND_CLASS;
        owner->data.instance = c;
        _ht_set_or_insert(home->var_dict, c->name, owner);
    }
    s->current_class = c;
    *out = _class_value(c);
    return LM_FUNC_OK;
}

// Pops a scope without checking that a class was begun, so call it only after lm_begin_class has
// succeeded. A HASH without COMPARE, or the reverse, is dropped here with no report, unlike in
// _core_class.
int lm_end_class(lm_interpreter_t* s, void** l) {
    if (!s || !l) return LM_FUNC_ERR;
    _pop_scope(s, false);
    if (s->current_class) _search_class_hash_and_compare_functions(s, s->current_class);
    s->current_class = nullptr;
    return LM_FUNC_OK;
}

// A class being defined comes first; otherwise it is the instance the last routine is bound to,
// which lets host code called from a method find its object.
static _class_t* _class_of_call(lm_interpreter_t* s) {
    if (s->current_class) return s->current_class;
    return s->last_routine ? s->last_routine->instance : nullptr;
}

int lm_get_class_userdata(lm_interpreter_t* s, void** l, void** out) {
    if (!s || !out) return LM_FUNC_ERR;
    _class_t* c = _class_of_call(s);
    *out = c ? c->userdata : nullptr;
    if (c) return LM_FUNC_OK;
    return _handle_error_at_node(s, LM_CLASS_EXPECTED, l ? (_ls_node_t*)*l : nullptr, LM_FUNC_ERR);
}

// Works only while a class is being defined, and null is refused, so data once set can be replaced
// but not cleared. Instances copy the pointer when they are made, so a later change does not reach
// them.
int lm_set_class_userdata(lm_interpreter_t* s, void** l, void* data) {
    if (!s || !data) return LM_FUNC_ERR;
    if (!s->current_class) return _handle_error_at_node(s, LM_CLASS_EXPECTED, l ? (_ls_node_t*)*l : nullptr, LM_FUNC_ERR);
    s->current_class->userdata = data;
    return LM_FUNC_OK;
}

// Two classes are related when one is, or derives from, the other, or one
// was made from the other.
static bool _classes_related(_class_t* a, _class_t* b) {
    return _is_a_class_of(a, b) || _is_a_class_of(b, a) || a->created_from == b || b->created_from == a;
}

// A base's method reaches the instance's own override and works on the
// instance.
_routine_t* _resolve_bound_method(lm_interpreter_t* s, _routine_t* r) {
    // Inside a related class the search starts from the running scopes, where an instance's own
    // definition is found first; elsewhere it starts from the class r is bound to. If the name now
    // leads to something that is no routine, r itself is used.
    _ls_node_t* hit = (s->current_class && _classes_related(s->current_class, r->instance))
                          ? _search_identifier_in_scope_chain(s, nullptr, r->name, 0, nullptr, nullptr)
                          : _search_identifier_in_class(s, r->instance, r->name, nullptr, nullptr);
    _object_t* found = hit ? _follow_var((_object_t*)hit->data) : nullptr;
    return found && found->type == _KIND_ROUTINE ? found->data.routine : r;
}
