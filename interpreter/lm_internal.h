#pragma once
// Internal functions of the BASIC core, grouped by the module that defines
// them. Errors are recorded and returned as codes, never thrown.
//
// Index, in the order of the sections below (each starts with a line
// "// lm_FILE.cpp: ..."): the checked invariants (_LM_CHECK); the script
// libraries' tables; objects and reference counting (lm_object); arrays,
// lists and dictionaries (lm_collection_records, lm_dict_subscript,
// lm_access); scopes and name lookup (lm_scope, lm_usertype_call); the
// interpreter instance (lm_interpreter); loading (lm_lexer); argument scopes
// (lm_protocol); the evaluator (lm_eval, lm_numeric_runners) and its plans
// (lm_expr_plan.h); statements (lm_statements, lm_loops); the call path
// (lm_protocol, lm_routines, lm_native_routines, lm_lambda, lm_class); PRINT
// and INPUT (lm_print); the collector's bookkeeping (lm_gc); popping
// arguments (lm_protocol).
#include <cstring>

#include "lm_core.h"

// A condition the code relies on without testing it on its way (operands on
// the stack, stacks back at their floors): the sanitizer and fuzz trees stop
// with its place when it fails, Release compiles it to nothing. The
// condition must have no effect of its own.
#ifdef LM_CHECKED
[[noreturn]] void _lm_check_failed(const char* condition, const char* file, int line);
#define _LM_CHECK(condition) ((condition) ? (void)0 : _lm_check_failed(#condition, __FILE__, __LINE__))
#else
#define _LM_CHECK(condition) ((void)sizeof(condition))
#endif

// A row of a built-in function table: name and native function.
typedef struct _func_row_t {
    const char* name;
    lm_func_t pointer;
} _func_row_t;

// lm_std.cpp and lm_coll_library.cpp: the standard and collection libraries.
extern const _func_row_t _std_libs[];
extern const size_t _std_libs_count;
extern const _func_row_t _coll_libs[];
extern const size_t _coll_libs_count;

// lm_object.cpp: objects, values, reference counting.
_object_t* _create_object(void);
// Whether the object holds a count of a counted record: a reference, list
// or dictionary always; an array, instance or routine unless it borrows it
// (collections borrow every routine that is not a lambda). It reads the
// object alone, never the record, which a collection may have freed.
inline bool _holds_counted_record(const _object_t* obj) {
    switch (obj->type) {
    case _KIND_USERTYPE_REF:
    case _KIND_LIST:
    case _KIND_DICT: return true;
    case _KIND_ARRAY:
    case _KIND_CLASS:
    case _KIND_ROUTINE: return !obj->is_ref;
    default: return false;
    }
}
int _destroy_object(void* data, void* extra);
// The bytes of data an object of the kind uses: a host's user type fills
// the payload, every other kind one word. An element record may end right
// after them (_COMPACT_OBJECT_BYTES), so copies, clears, hashes and
// comparisons go no further.
inline size_t _payload_bytes(_data_e kind) { return kind == _KIND_USERTYPE ? sizeof(_raw_u) : sizeof(void*); }
// Copies of a fixed length, which compilers store directly.
inline void _copy_payload(_object_t* tgt, const _object_t* src) {
    if (src->type == _KIND_USERTYPE)
        tgt->data = src->data;
    else
        memcpy(&tgt->data, &src->data, sizeof(void*));
}
// _dispose_object for the kinds that may own something.
int _dispose_owning_object(_object_t* obj);
// Clears an object and releases what it owns, unless it is shared: 1 when
// cleared, 0 when shared (or null) and left alone.
inline int _dispose_object(_object_t* obj) {
    if (!obj) return 0;
    // NIL and numbers own nothing and are never shared: clearing is all.
    if (obj->type == _KIND_NIL || obj->type == _KIND_INTEGER || obj->type == _KIND_REAL) {
        memset(obj, 0, _COMPACT_OBJECT_BYTES);
        return 1;
    }
    return _dispose_owning_object(obj);
}
int _destroy_object_with_extra(void* data, void* extra);
bool _is_shared_object(const _object_t* obj);
lm_data_e _internal_type_to_public_type(_data_e kind);
int _public_value_to_any_object(lm_value_t* value, _object_t* obj);
// A number into an object that owns nothing, the commonest case by far, is
// converted right here.
inline int _public_value_to_internal_object(lm_value_t* value, _object_t* obj) {
    bool number = value->type == LM_TYPE_INTEGER || value->type == LM_TYPE_REAL;
    bool owns_nothing = obj->type == _KIND_NIL || obj->type == _KIND_INTEGER || obj->type == _KIND_REAL;
    if (!number || !owns_nothing) return _public_value_to_any_object(value, obj);
    obj->type = value->type == LM_TYPE_INTEGER ? _KIND_INTEGER : _KIND_REAL;
    memset(&obj->data, 0, sizeof(void*));
    memcpy(&obj->data, &value->value, 4);
    return LM_FUNC_OK;
}
int _internal_object_to_public_value(_object_t* obj, lm_value_t* value);
int _create_internal_object_from_public_value(lm_value_t* value, _object_t** obj);
// Element records, for objects only a collection will hold: sized for
// their kind, so they must never be given another kind in place.
// _element_of moves what an object holds into one (the object is left as
// it was, no longer the owner); _create_element_from_public_value is
// _create_internal_object_from_public_value into one.
_object_t* _element_of(const _object_t* made);
_object_t* _create_element_from_public_value(lm_value_t* value);
// The element of a number, as _element_of makes it of an object the number
// was stored into.
_object_t* _number_element(const struct _number_t* number);
// Whether a value of this type may hold something counted. Each type is a
// bit of its own, so one test of the counted kinds' bits answers; a type
// that is no single kind finds nothing to release either.
inline bool _may_hold_counted(lm_data_e type) {
    const int counted = LM_TYPE_USERTYPE_REF | LM_TYPE_LIST | LM_TYPE_DICT | LM_TYPE_ARRAY | LM_TYPE_CLASS |
                        LM_TYPE_ROUTINE;
    return (type & counted) != 0;
}
// Releases the holder a value of a counted kind keeps.
void _release_public_value(lm_value_t* target);
// Every call and return moves its value through these, so they stay inline.
// Placing copies the value over the target's, which lets go of its holder;
// the source still shows the value, for a caller that reads it no more.
inline void _place_public_value(lm_value_t* target, const lm_value_t* source) {
    if (_may_hold_counted(target->type)) _release_public_value(target);
    memcpy(target, source, sizeof(lm_value_t));
}
// A nil or a number holds nothing past the first eight bytes of its value
// record but zeros: whatever writes one inside the interpreter clears the
// record or copies a whole one whose unused bytes are zero, and nothing
// reads past the bytes its type uses. Moving one is moving those bytes, and
// clearing one is clearing them.
inline bool _is_nil_or_number(lm_data_e type) { return (type & ~LM_TYPE_NUMBER) == 0; }
enum { _NUMBER_VALUE_BYTES = offsetof(lm_value_t, value) + 4 };
inline void _assign_public_value(lm_value_t* target, lm_value_t* source) {
    if (source) {
        _place_public_value(target, source);
        memset(source, 0, sizeof(lm_value_t));
    } else if (_is_nil_or_number(target->type)) {
        memset(target, 0, _NUMBER_VALUE_BYTES);
    } else {
        if (_may_hold_counted(target->type)) _release_public_value(target);
        memset(target, 0, sizeof(lm_value_t));
    }
}
// Moves a value out of its slot, which is left nil.
inline void _take_public_value(lm_value_t* into, lm_value_t* from) {
    memcpy(into, from, sizeof(lm_value_t));
    memset(from, 0, sizeof(lm_value_t));
}
inline void _swap_public_value(lm_value_t* a, lm_value_t* b) {
    lm_value_t tmp;
    memcpy(&tmp, a, sizeof(tmp));
    memcpy(a, b, sizeof(tmp));
    memcpy(b, &tmp, sizeof(tmp));
}
void _create_ref(_ref_t* ref, _unref_func_t on_unref, _data_e kind, lm_interpreter_t* s);
void _report_ref_overflow(_ref_t* ref);
// Every call of a lambda and every collection handed on takes a holder:
// the count goes up right here.
inline unsigned _ref(_ref_t* ref, void* record) {
    (void)record;
    unsigned count = ++*ref->count;
    if (count == 0 && ref->s) _report_ref_overflow(ref);
    return count;
}
int _unref(_ref_t* ref, void* record);
void _ref_counters_cleanup(_ref_t* ref);
void _unref_usertype_ref(_ref_t* ref, void* record);
int _clone_object(lm_interpreter_t* s, _object_t* obj, _object_t* tgt, bool keep_routines, bool deep);
unsigned _ht_hash_object(_ht_node_t* ht, void* key);
int _ht_cmp_object(void* a, void* b);
bool _ht_fine_hash_object(void* key, uint32_t* out);
int _ls_cmp_extra_object(void* node, void* info);
void _mark_edge_destroy_string(_ls_node_t* list, char* text);
void _destroy_edge_objects(lm_interpreter_t* s);
void _flush_temporary_objects(lm_interpreter_t* s);
// Most statements leave no temporaries behind: the check stays at the call.
inline bool _holds_temporary_objects(lm_interpreter_t* s) {
    return s->temporary_objects && s->temporary_objects->prev;
}
inline void _destroy_temporary_objects(lm_interpreter_t* s) {
    if (_holds_temporary_objects(s)) _flush_temporary_objects(s);
}
bool _try_clear_shown_value(_object_t* obj, _running_context_t* scope);
// Clears the scope's intermediate value when it shows obj, and tells
// whether it did. A number, what nearly every expression leaves, is
// compared right here.
inline bool _try_clear_intermediate_value(_object_t* obj, _running_context_t* scope) {
    if (!scope) return false;
    if (obj->type != _KIND_INTEGER && obj->type != _KIND_REAL) return _try_clear_shown_value(obj, scope);
    lm_value_t* slot = &scope->intermediate_value;
    lm_data_e kind = obj->type == _KIND_INTEGER ? LM_TYPE_INTEGER : LM_TYPE_REAL;
    if (slot->type != kind || memcmp(&obj->data, &slot->value, 4) != 0) return false;
    memset(slot, 0, sizeof(lm_value_t));
    return true;
}
void _clear_intermediate_value_everywhere(lm_interpreter_t* s, void* record);
// The interpreter a fork was made from, through every level; itself if none,
// read inline at every lambda call and held value.
inline lm_interpreter_t* _root_interpreter(lm_interpreter_t* s) { return s ? s->root : s; }
// What a variable finally holds, through variables holding variables.
inline _object_t* _follow_var(_object_t* obj) {
    while (obj && obj->type == _KIND_VAR && obj->data.variable->data) obj = obj->data.variable->data;
    return obj;
}
inline bool _is_number_kind(_data_e kind) { return kind == _KIND_INTEGER || kind == _KIND_REAL; }
// Nil and numbers own nothing, so clearing them releases nothing.
inline bool _owns_nothing(const _object_t* obj) { return obj->type == _KIND_NIL || _is_number_kind(obj->type); }
static_assert(sizeof(_object_t) == 96, "a token's hints take padding, never room");
// The object a number's public value turns back into: its type and four
// bytes, and zeros after them to the end of its word whatever the record
// held there, since a key's bucket comes from the whole word. Nothing reads
// a number's data past that word.
inline void _number_via_public(const _object_t* number, _object_t* out) {
    _data_e kind = number->type;
    int bytes;
    memcpy(&bytes, &number->data, sizeof(bytes));
    memset(out, 0, _COMPACT_OBJECT_BYTES);
    out->type = kind;
    memcpy(&out->data, &bytes, sizeof(bytes));
}
inline bool _is_number(_object_t* obj) {
    obj = _follow_var(obj);
    return obj && _is_number_kind(obj->type);
}
const char* _string_text(const char* text);
int _real_to_int(double d);
inline float _int_to_real(int i) { return (float)i; }

// lm_collection_records.cpp: arrays, lists, dictionaries and their iterators.
_array_t* _create_array(lm_interpreter_t* s, char* name, _data_e kind);
int _init_array(_array_t* arr);
void _clear_array(_array_t* arr);
int _set_array_elem(lm_interpreter_t* s, _data_e kind, void* cells, unsigned index, _raw_u* payload,
                    _data_e value_kind);
// Stores a number into a cell of a number array: a real cell takes it as a
// real, an integer cell as an integer, so that reading one back gives what
// was stored instead of a float's bit pattern. Always inline: a loop's
// element store makes one on every pass.
_LM_INLINE inline void _set_number_cell(_data_e kind, void* cells, unsigned index, const _raw_u* payload,
                                        _data_e value_kind) {
    if (kind == _KIND_REAL)
        ((float*)cells)[index] = value_kind == _KIND_REAL ? payload->real : _int_to_real(payload->integer);
    else
        ((int*)cells)[index] = value_kind == _KIND_INTEGER ? payload->integer : _real_to_int(payload->real);
}
void _get_array_elem(_array_t* arr, unsigned index, _object_t* out);
void _unref_array(_ref_t* ref, void* record);
_list_t* _create_list(lm_interpreter_t* s);
void _unref_list(_ref_t* ref, void* record);
int _push_list(_list_t* coll, lm_value_t* val, _object_t* obj);
int _set_list(_list_t* coll, int index, lm_value_t* val, _object_t** obj);
int _at_list(_list_t* coll, int index, lm_value_t* out);
_ls_node_t* _node_at_list(_list_t* coll, int index);
int _remove_at_list(_list_t* coll, int index);
// Materialises the lazy range of a list that has one.
bool _fill_range(_list_t* coll);
inline bool _fill_ranged(_list_t* coll) { return !coll || !coll->range || _fill_range(coll); }
void _touch_lock(int16_t* lock);
_dict_t* _create_dict(lm_interpreter_t* s);
void _unref_dict(_ref_t* ref, void* record);
// A collection being searched or sorted is held as a locking iterator would
// hold it, so a compare or hash callback that changes it turns the lock
// negative; the walk stops at that point and never follows a node the change
// may have freed. Iterators made or dropped by the callback stay counted.
typedef struct _guard_t {
    int16_t* lock;
    bool changed_before;
} _guard_t;
void _guard_begin(_guard_t* guard, int16_t* lock);
bool _guard_tripped(const _guard_t* guard);
bool _guard_end(_guard_t* guard);
// Where a key stands in a dictionary: its bucket's index and head, the
// entry of an equal key or null, and the key's fine hash when the table's
// index was asked. False when a key's HASH or COMPARE routine changed the
// dictionary during the search; nothing is found then.
typedef struct _dict_slot_t {
    unsigned index;
    _ls_node_t* bucket;
    _ls_node_t* entry;
    bool indexed;
    uint32_t fine;
} _dict_slot_t;
bool _find_dict_entry(_dict_t* coll, _object_t* key, _dict_slot_t* out);
// _ht_find over a dictionary's table for a key no routine compares (no
// instance with COMPARE).
_ls_node_t* _find_plain_dict_key(_dict_t* coll, _object_t* key);
// What _set_dict and _find_dict answer when a key's routine changed the
// dictionary while it was searched; the dictionary is left as it was made.
enum { _DICT_CHANGED = -1 };
int _set_dict(_dict_t* coll, lm_value_t* key, lm_value_t* val, _object_t* okey, _object_t* oval);
int _find_dict(_dict_t* coll, lm_value_t* key, lm_value_t* out);
int _remove_dict(_dict_t* coll, lm_value_t* key);

// lm_dict_subscript.cpp: d(k) and the key of d(k) = v.
// A subscript's key as it was popped: a number as the object its public
// value turns into, any other key as the public value.
typedef struct _subscript_key_t {
    bool is_number;
    _object_t number;
    lm_value_t value;
} _subscript_key_t;
// No key yet: releasing it does nothing.
void _no_subscript_key(_subscript_key_t* key);
// Pops "(k)" after d's token at *ast as lm_attempt_open_bracket,
// lm_pop_value and lm_attempt_close_bracket would, leaving *ast where they
// would.
int _pop_bracketed_key(lm_interpreter_t* s, _ls_node_t** ast, _subscript_key_t* key);
void _release_subscript_key(_subscript_key_t* key);
// A fresh object of the key for a dictionary to keep; it owns its text.
_object_t* _stored_subscript_key(_subscript_key_t* key);
// Reads d(k) with *ast on d's token, which stands before the bracket: shown
// gets the value found as a public value shows it (unknown when there is
// none), and *ast is left on the close bracket. On failure *ast is left
// where the reading stopped.
int _read_dict_subscript(lm_interpreter_t* s, _ls_node_t** ast, _dict_t* coll, _object_t* shown);
// The number d(k) reads when its key is a number that one plain token,
// negated or not, makes and the value found is a number too, for a numeric
// plan, which found that token between d's brackets. False, with nothing
// done, when the evaluator has to read it.
bool _numeric_dict_entry(lm_interpreter_t* s, _dict_t* coll, _object_t* key_token, bool negated,
                         struct _number_t* value);
_list_it_t* _create_list_it(_list_t* coll, bool locking);
_dict_it_t* _create_dict_it(_dict_t* coll, bool locking);
_list_it_t* _move_list_it_next(_list_it_t* it);
_dict_it_t* _move_dict_it_next(_dict_it_t* it);
int _destroy_list_it(_list_it_t* it);
int _destroy_dict_it(_dict_it_t* it);
int _assign_with_it(_object_t* tgt, _object_t* src);
// An iterator holds its collection weakly: its copied header tells whether
// the collection still lives, since a freed collection leaves its counters,
// which outlive it, at "no holder". A gone collection's record is freed
// memory, never to be read.
inline bool _collection_gone(const _ref_t* weak) { return *weak->count <= 1; }
// Makes tgt's data a locking iterator of its own at the start of src's
// collection, or, when the collection is gone, one that only reports the end.
void _copy_iterator(_object_t* tgt, _object_t* src);
int _try_purge_it(lm_value_t* val, _object_t* obj);
// Clears a value; with purge, an iterator that locks nothing goes with it.
// Only an iterator is asked about, since every statement's result comes
// through here.
inline void _assign_public_value_purge(lm_value_t* target, bool purge) {
    bool iterator = target->type == LM_TYPE_LIST_ITERATOR || target->type == LM_TYPE_DICT_ITERATOR;
    if (purge && iterator && _try_purge_it(target, nullptr)) {
        memset(target, 0, sizeof(lm_value_t));
        return;
    }
    _assign_public_value(target, nullptr);
}

// lm_access.cpp: variables, arrays and collections for hosts.
int _store_in_var(_var_t* var, lm_value_t* val);

// lm_scope.cpp: scopes and name lookup.
_running_context_t* _create_running_context(bool with_table);
_var_t* _create_var(_object_t** obj, const char* name, unsigned length);
_running_context_t* _push_scope_by_routine(lm_interpreter_t* s, _running_context_t* p);
// The two halves of _push_scope_by_routine, for a caller that fills the
// scope's table in between: the scope to enter for p, then entering it;
// inline, since every call enters one or two scopes.
_running_context_t* _new_reference_scope(lm_interpreter_t* s, _running_context_t* target);
// Puts a scope on top of the chain. What names mean changes only when the
// scope stands on another scope, for another scope or with another table
// than it did the last time it was entered; any edit of a table in between
// has counted as a change already. A scope made with its own table, a
// routine's or a lambda's, never stands for another: its ref stays null, as
// the one it was last entered with, and need not be compared. Nor need a
// record whose ref and table stay as they were when it was last entered.
// Inline wherever a call enters its scopes, where a call of its own would
// cost more than the entering.
_LM_INLINE inline void _enter_scope_as(lm_interpreter_t* s, _running_context_t* scope, bool may_stand_for_another,
                                       bool may_hold_another_table = true) {
    if (scope->last_prev != s->running_context || (may_stand_for_another && scope->last_ref != scope->ref) ||
        (may_hold_another_table && scope->last_table != scope->var_dict)) {
        _names_changed();
        scope->last_prev = s->running_context;
        scope->last_ref = scope->ref;
        scope->last_table = scope->var_dict;
    }
    scope->prev = s->running_context;
    s->running_context = scope;
}
_LM_INLINE inline void _enter_scope(lm_interpreter_t* s, _running_context_t* scope) { _enter_scope_as(s, scope, true); }
_LM_INLINE inline void _enter_own_scope(lm_interpreter_t* s, _running_context_t* scope) {
    _enter_scope_as(s, scope, false);
}

// No chain holds the same scope twice, and no two chains share one: a scope
// that is already entered, on this chain or on a coroutine's (it has an
// outer scope then), is entered through a reference scope standing for it, a
// record that may have stood for another scope before. Only a scope that may
// stand on a chain unlinked needs the chain walked, out of line: any other
// one is entered exactly when it stands on a scope.
bool _scope_on_chain(lm_interpreter_t* s, _running_context_t* p);
inline bool _scope_entered(lm_interpreter_t* s, _running_context_t* p) {
    if (p->prev) return true;
    return p->reached_unlinked && _scope_on_chain(s, p);
}
inline _running_context_t* _scope_for_routine(lm_interpreter_t* s, _running_context_t* p) {
    return _scope_entered(s, p) ? _new_reference_scope(s, p) : p;
}
// A reference scope record taken up again: every field but these, which
// last_prev, last_ref, last_table, names, meta, ref and the table keep, is
// as a new record has it.
inline void _renew_reference_scope(_running_context_t* scope) {
    scope->prev = nullptr;
    scope->next_loop_var = nullptr;
    memset(&scope->intermediate_value, 0, sizeof(scope->intermediate_value));
    scope->calc_depth = -1;
    scope->referred_lambdas = nullptr;
}

// Enters the scope to enter for p, the answer; with no p, the innermost
// scope stays and is the answer. _push_scope_by_routine does this out of
// line; a class's scope is entered inline, since every method call enters
// one.
_LM_INLINE inline _running_context_t* _enter_scope_for(lm_interpreter_t* s, _running_context_t* p) {
    if (!p) return s->running_context;
    _running_context_t* scope = _scope_for_routine(s, p);
    _enter_scope(s, scope);
    return scope;
}
_LM_INLINE inline _running_context_t* _push_scope_by_class(lm_interpreter_t* s, _running_context_t* p) {
    return _enter_scope_for(s, p);
}
// What the variable's name names along the scope chain now (the table's
// object, or null), remembered on the variable until names change.
_object_t* _look_up_var_name(lm_interpreter_t* s, _var_t* var, int path_mode);
// Whether what a variable remembers of its name still holds, leaving aside
// an instance along its path: no name changed anywhere since, and the same
// interpreter, scope and routine are looking. The _inline form is inline
// wherever it is used, for where a call would cost as much as the check, as
// where a plan's runner reads a name's number.
_LM_INLINE inline bool _name_cache_current_inline(lm_interpreter_t* s, const _name_cache_t* cache) {
    return cache->generation == _name_generation_now() && cache->scope == s->running_context && cache->owner == s &&
           cache->routine == s->last_routine;
}
inline bool _name_cache_current(lm_interpreter_t* s, const _name_cache_t* cache) {
    return _name_cache_current_inline(s, cache);
}
// The same taking the instance along a member path into account: the
// first piece still holds the instance the path went through.
inline bool _name_cache_holds(lm_interpreter_t* s, const _name_cache_t* cache) {
    if (!_name_cache_current(s, cache)) return false;
    if (!cache->via) return true;
    _object_t* first = _follow_var(cache->first);
    return first && first->type == _KIND_CLASS && first->data.instance == cache->via;
}
// Remembers on a variable without dots what its name names seen from scope
// as the innermost one, inside routine, at generation now; such a variable
// never has the path fields of its memory set, so they stay as they are.
inline void _remember_plain_name(_var_t* var, lm_interpreter_t* s, uint64_t now, _running_context_t* scope,
                                 _routine_t* routine, _object_t* found) {
    _name_cache_t* cache = &var->cache;
    cache->generation = now;
    cache->owner = s;
    cache->scope = scope;
    cache->routine = routine;
    cache->found = found;
}
// What a name found in a table gives a token: the variable, array or
// routine, else the token itself.
inline _object_t* _named_or_token(_object_t* found, _object_t* token) {
    bool named = found && (found->type == _KIND_VAR || found->type == _KIND_ROUTINE || found->type == _KIND_ARRAY);
    return named ? found : token;
}
_object_t* _resolve_name_afresh(lm_interpreter_t* s, _object_t* token);
// A name that stands for itself: not ME, without a path mark or dots, so a
// stamp of its look-up tells what it names.
inline bool _is_plain_name(const _var_t* var) { return !var->is_me && !var->path && !var->dots; }
// Whether a variable token's name is answered by its memory, with nothing
// looked up.
inline bool _name_remembered(lm_interpreter_t* s, const _var_t* var) {
    return !var->is_me && _name_cache_holds(s, &var->cache);
}
// The object a variable token names at run time: the variable, array or
// routine its name resolves to (as a member path when it has a path mark), else the
// token itself. A name whose memory still holds answers here. The _inline
// form is inline wherever it is used, for where a call would cost as much
// as the answer, as where a lone number is read.
_LM_INLINE inline _object_t* _resolve_name_token_inline(lm_interpreter_t* s, _object_t* token) {
    _var_t* var = token->data.variable;
    if (!_name_remembered(s, var)) return _resolve_name_afresh(s, token);
    return _named_or_token(var->cache.found, token);
}
inline _object_t* _resolve_name_token(lm_interpreter_t* s, _object_t* token) {
    return _resolve_name_token_inline(s, token);
}
// What the variable a name token names holds when the name's memory still
// answers; null, with nothing looked up, otherwise. A name of anything but
// a variable is left to the general way too. The memory of a name without
// dots, other than ME, holds no instance along a path: whether it answers
// is whether it is current.
template <bool undotted>
_LM_INLINE inline _object_t* _remembered_value(lm_interpreter_t* s, _object_t* token) {
    _var_t* var = token->data.variable;
    if (!(undotted ? _name_cache_current_inline(s, &var->cache) : _name_remembered(s, var))) return nullptr;
    _object_t* found = var->cache.found;
    return found && found->type == _KIND_VAR ? _follow_var(found) : nullptr;
}
// Whether the token at is a member name (".X") right after a close bracket,
// as in f().x.
bool _is_member_after_bracket(_ls_node_t* at);
// The member a dotted path names inside an instance ("X" or "X.Y"), or null.
_object_t* _search_member_path(lm_interpreter_t* s, _class_t* cls, const char* path);
// lm_usertype_call.cpp. r.f(...) with the position on the token r.f, which
// names the variable r holding a user-type reference: calls the function
// registered as F with the reference as its first argument, the function's
// code in *result. False, with nothing done, when the token has no such
// function or r holds no reference.
bool _try_call_func_on_usertype_ref(lm_interpreter_t* s, _ls_node_t** l, _object_t* token, _object_t* named,
                                    int* result);
// What leaving a scope that is off the chain now does: a reference scope is
// retired, and a tidied scope lets go of what its locals hold.
void _leave_scope_record(lm_interpreter_t* s, _running_context_t* scope, bool tidy);
// Takes the innermost scope off the chain, the new innermost the answer;
// inline wherever it is left, since most scopes left need nothing more.
_LM_INLINE inline _running_context_t* _pop_scope(lm_interpreter_t* s, bool tidy) {
    _running_context_t* scope = s->running_context;
    if (!scope) return nullptr;
    s->running_context = scope->prev;
    scope->prev = nullptr;
    if (scope->meta == _SCOPE_REF || tidy) _leave_scope_record(s, scope, tidy);
    return s->running_context;
}
_ls_node_t* _search_identifier_in_scope_chain(lm_interpreter_t* s, _running_context_t* scope, const char* name,
                                              int path_mode, _ht_node_t** table_out,
                                              _running_context_t** scope_out);
_running_context_t* _get_root_scope(_running_context_t* scope);
void _destroy_scope(_running_context_t* scope);
void _tidy_scope_chain(lm_interpreter_t* s);
int _dispose_scope_chain(lm_interpreter_t* s);
void _clear_scope_table(_running_context_t* scope);
int _core_var(lm_interpreter_t* s, void** l);
int _lose_object(void* data, void* extra);

// lm_interpreter.cpp: the interpreter instance, function tables, error recording.
void _set_current_error(lm_interpreter_t* s, lm_error_e err, const char* file);
void _set_error_pos(lm_interpreter_t* s, int pos, unsigned short row, unsigned short col);
int _handle_error_on_obj(lm_interpreter_t* s, lm_error_e err, const char* file, _object_t* obj, int ret);
int _handle_error_at_node(lm_interpreter_t* s, lm_error_e err, _ls_node_t* node, int ret);
// A function that failed without saying why has failed all the same: the
// failure is told as a failed calculation at the function's token, in an
// expression and as a statement alike, so that the run ends with an error
// and not in silence. The answer is the function's own.
void _record_unexplained_failure(lm_interpreter_t* s, _object_t* at);
inline int _unexplained_failure(lm_interpreter_t* s, int result, _object_t* at) {
    if (result == LM_FUNC_ERR && s->last_error == LM_SUCCESS) [[unlikely]]
        _record_unexplained_failure(s, at);
    return result;
}
void _report_error(lm_interpreter_t* s, int abort_code);
// Where the native stack stands in the asking frame. The stack pointer
// needs no frame pointer, which would take a register from the asking
// frame for the whole of it; elsewhere the frame's own address stands in.
inline uintptr_t _stack_position() {
#if defined(__x86_64__)
    uintptr_t top;
    asm("mov %%rsp, %0" : "=r"(top));
    return top;
#else
    return (uintptr_t)__builtin_frame_address(0);
#endif
}
// Asked so often that each limit is kept as the address it stands at.
inline bool _below_stack_floor(char* floor) { return _stack_position() < (uintptr_t)floor; }
inline bool _native_stack_low(lm_interpreter_t* s) { return _below_stack_floor(s->stack_floor); }
// Calls stop an eighth short of the budget, so that recursion ends as a
// call-stack overflow rather than in whichever expression happens to find
// the stack spent.
inline bool _call_stack_low(lm_interpreter_t* s) { return _below_stack_floor(s->call_stack_floor); }
// A fused assignment skips the general path, which tells whether the stack
// is low a few frames deeper, so it leaves the last stretch of the stack to
// that path.
enum { _FUSED_STACK_MARGIN = 4096 };
inline bool _fused_stack_low(lm_interpreter_t* s) { return _below_stack_floor(s->fused_stack_floor); }
// Measures the native stack from base on, which a null base stops.
void _measure_stack_from(lm_interpreter_t* s, char* base);
lm_func_t _find_func(lm_interpreter_t* s, const char* name, bool* via_module);
char* _generate_func_name(lm_interpreter_t* s, const char* name, bool with_module);
int _ht_destroy_module_func_list(void* data, void* extra);
int _ls_destroy_module_func(void* data, void* extra);
// The operator that stands at the bottom of the evaluator's operator stack
// ("#"): it opens every expression and closes it when it meets itself.
extern _object_t* _exp_bottom_marker;
extern _object_t* _OBJ_BOOL_TRUE;
extern _object_t* _OBJ_BOOL_FALSE;

// lm_lexer.cpp: loading text into the program list.
_parsing_context_t* _reset_parsing_context(_parsing_context_t* context);
void _destroy_parsing_context(lm_interpreter_t* s);
int _load_text(lm_interpreter_t* s, const char* text, bool finish);
char* _load_file(lm_interpreter_t* s, const char* path, const char* prefix, bool record);
// UTF-8 texts as the standard library counts and cuts them (lm_uu_substr
// with 64-bit counts): the characters of a text, 0 when one is invalid.
int64_t _uu_length(const char* text);
int64_t _uu_substr(const char* text, int64_t begin, int64_t count, char** out);

// lm_protocol.cpp: argument scopes and deferred strings.
// Whether the innermost argument list was opened with a bracket.
inline bool _in_bracket_scope(lm_interpreter_t* s) { return (intptr_t)_ps_top_above(&s->arg_scopes, 0) == 1; }
// lm_pop_value before the value is made public: the next argument as the
// evaluator made it (nil at the end), holding one holder of a counted
// payload; an owned string is lent, waiting on the edge list. Only out's
// type need be set (nil will do): the evaluator clears out first.
int _pop_object(lm_interpreter_t* s, void** l, _object_t* out);
// What a pop does to the value it evaluated: a string the evaluation made
// is lent, waiting on the edge list.
void _lend_made_string(lm_interpreter_t* s, _object_t* out);
inline void _lend_popped_string(lm_interpreter_t* s, _object_t* out) {
    if (out->type == _KIND_STRING && !out->is_ref) _lend_made_string(s, out);
}
// lm_pop_value after _pop_object: val (cleared by the caller) takes what
// popped holds, kept from a collection until the statement ends.
int _make_popped_public(lm_interpreter_t* s, _object_t* popped, lm_value_t* val);
// A push may let the collector run once enough records are tracked; inline
// (defined with the wrapper's hooks below), since nearly every RETURN pushes.
inline void _collect_after_push(lm_interpreter_t* s);
// _push_popped for what is no number: the public value's way, holders and
// all.
int _push_popped_object(lm_interpreter_t* s, void** l, _object_t* popped);
// A number written into a slot that holds nil or a number, which has
// nothing past the number's bytes to clear.
inline void _put_number_in_slot(lm_value_t* slot, _data_e type, const void* data) {
    slot->type = type == _KIND_INTEGER ? LM_TYPE_INTEGER : LM_TYPE_REAL;
    memcpy(&slot->value, data, 4);
}
// Pushes what _pop_object gave as lm_pop_value, lm_push_value and releasing
// the popped value would, leaving popped's holder with the pushed value. A
// number, what nearly every RETURN gives, goes straight to the slot right
// here.
inline int _push_number(lm_interpreter_t* s, _data_e type, const void* data) {
    lm_value_t* slot = &s->running_context->intermediate_value;
    if (!_is_nil_or_number(slot->type)) _assign_public_value(slot, nullptr);
    _put_number_in_slot(slot, type, data);
    _collect_after_push(s);
    return LM_FUNC_OK;
}
inline int _push_popped(lm_interpreter_t* s, void** l, _object_t* popped) {
    if (popped->type != _KIND_INTEGER && popped->type != _KIND_REAL) return _push_popped_object(s, l, popped);
    return _push_number(s, popped->type, &popped->data);
}
// lm_push_value for a value whose holder the slot takes over: val is left
// nil, with nothing more to release.
int _push_held_value(lm_interpreter_t* s, lm_value_t* val);

// lm_eval.cpp, lm_numeric_runners.cpp: the expression evaluator.
int _calc_expression(lm_interpreter_t* s, _ls_node_t** l, _object_t** val);
int _get_array_index(lm_interpreter_t* s, _ls_node_t** l, _object_t* c, unsigned* index, bool* whole_array);
bool _is_operator(lm_func_t op);
// The function's row in the precedence table, or -1 when it has none.
int _operator_precedence(lm_func_t fn);
// Where the running evaluation keeps the scope in which NOT or unary minus
// reads its operand (null while none does); null outside any evaluation.
_running_context_t** _prefix_operand_slot(lm_interpreter_t* s);
void _release_eval_stacks(lm_interpreter_t* s);
bool _is_flow(lm_func_t op);
// How the operator on top of the evaluator's stack relates to an incoming
// one: '<' push it, '>' apply the top first, '=' a matched bracket, 'E' an error.
char _precedence_relation(const _func_t* top, const _func_t* incoming);
// The keywords that end an expression (THEN, ELSE, TO, STEP …).
bool _ends_expression(lm_func_t fn);

// lm_expr_plan.cpp: expressions worked out once and replayed.
#include "lm_expr_plan.h"
// What a shortcut answers when it declines: nothing was done or bound, and
// the caller goes the general way.
enum { _DECLINED = -1 };
int _calc_number_into(lm_interpreter_t* s, _ls_node_t** l, _object_t* val);
// The same for a caller that reads the number at once: number takes it.
int _calc_number_value(lm_interpreter_t* s, _ls_node_t** l, _number_t* number);
// The same where the caller knows the reading's limits hold.
int _calc_number_within_limits(lm_interpreter_t* s, _ls_node_t** l, _number_t* number);
// The same for a ready plan of either form: the number a numeric plan, or
// a plan of calls other than one lone call, makes goes to number; anything
// else a plan of calls over numbers comes to (any value, as the
// evaluation's) into val, which is left alone otherwise. _DECLINED,
// with nothing done, for an expression without a ready plan or a numeric
// one with an operand that is no number.
int _calc_planned_into(lm_interpreter_t* s, _ls_node_t** l, _object_t* val, _number_t* number);
// The plan after the "=" of a statement that starts at a variable, when
// one was built; a node's plan stays the same while the program stands.
inline const _expr_plan_t* _assigned_plan_at(_ls_node_t* at) {
    _ls_node_t* assign = at->next;
    return _plan_at(assign ? assign->next : nullptr);
}
// "name = value" once the cursor is past the "=": the value evaluated and
// stored into target, the variable token names.
int _assign_evaluated(lm_interpreter_t* s, _ls_node_t** l, _object_t* token, _object_t* target);
// The store of that evaluated value, which val gives up.
void _store_assigned_value(_object_t* token, _object_t* target, _object_t* val);
// The same for a value whose plan is one of calls over numbers, with no
// numeric form, and no dotted name's copy to keep: a ready plan of one call
// by name (s = f(s)) runs in this frame, the call's number going straight
// into the variable when the variable owns nothing once the call is over,
// as storing the evaluated value would leave it; anything else is
// evaluated and stored as any value is. A run that stored the call's value
// may remember the statement (_fuse_call_assignment).
int _assign_lone_call(lm_interpreter_t* s, _ls_node_t** l, _object_t* token, _object_t* target);
// A number stored into an object that owns nothing, as an evaluation that
// comes to it leaves its value: cleared but for the number. Nothing reads a
// number's data past its word, so only the word is written, in one store.
inline void _store_plain_number(const _number_t* number, _object_t* val) {
    val->type = number->type;
    uintptr_t word = 0;
    memcpy(&word, &number->data, sizeof(number->data));
    memcpy(&val->data, &word, sizeof(word));
    val->is_ref = 0;
    val->is_const = 0;
    val->source_pos = 0;
    val->source_row = 0;
    val->source_col = 0;
}
// A statement assigning a numeric plan to a plain variable, remembered by
// _fuse_assignment after a general run of it: the plan after its "=" when
// that run was the token's, else null.
inline const _expr_plan_t* _fused_plan_at(_ls_node_t* at, _object_t* token) {
    if (token->fused_hint != _FUSED_NUMBER) return nullptr;
    const _expr_plan_t* plan = _assigned_plan_at(at);
    return plan && plan->fused_token == token ? plan : nullptr;
}
// Runs a remembered assignment as a whole: the plan over integers stored
// into the variable; false, with nothing done, for whatever the general
// assignment has to decide.
bool _assign_fused_number(lm_interpreter_t* s, _ls_node_t** l, const _expr_plan_t* plan);
// The same from a caller that runs it at the same evaluation depth, in the
// same scope and on the same native frame every time, having found those
// within their limits.
bool _assign_fused_number_at_depths(lm_interpreter_t* s, _ls_node_t** l, const _expr_plan_t* plan);
// Remembers, after the general assignment of the plan's number to target
// through token succeeded, what _assign_fused_number needs, when the
// target and the plan's names are plain and found under one stamp, and
// names did not change since the statement's last general run: where they
// change on every run, nothing would hold long enough to pay.
void _fuse_assignment(lm_interpreter_t* s, const _expr_plan_t* plan, _object_t* token, _object_t* target,
                      uint64_t started_at);
// The same after the general assignment of a plan of one call by name
// stored the call's number: the target and the name called, when both are
// plain names of their own variables found under one stamp.
void _fuse_call_assignment(lm_interpreter_t* s, const _expr_plan_t* plan, _object_t* token, _object_t* target,
                           uint64_t started_at);
// Runs such a remembered assignment with *l at its variable's token, as
// the general assignment would run it, while the stamp holds, the reading's
// limits hold and the variable called holds a routine; _DECLINED, with
// nothing done, otherwise.
int _assign_fused_call(lm_interpreter_t* s, _ls_node_t** l, const _expr_plan_t* plan);
// The token tests every statement and the evaluator make, inline since
// they run for nearly every token.
inline bool _is_func(_object_t* obj, lm_func_t fn) {
    return obj && obj->type == _KIND_FUNC && obj->data.func->pointer == fn;
}
inline bool _is_separator(_object_t* obj, char c) {
    return obj && obj->type == _KIND_SEPARATOR && obj->data.separator == c;
}
inline bool _is_eol(_object_t* obj) { return obj && obj->type == _KIND_EOL; }
inline _object_t* _node_object(_ls_node_t* node) { return node ? (_object_t*)node->data : nullptr; }
// A variable token that names an array: read without a bracket it stands for
// itself rather than for what its name resolves to.
inline bool _is_array_var_token(_object_t* token) {
    _var_t* var = token->data.variable;
    return var->data && var->data->type == _KIND_ARRAY;
}
void _copy_borrowed(_object_t* src, _object_t* tgt);

// lm_statements.cpp, lm_loops.cpp: statement dispatch and control flow.
int _execute_statement(lm_interpreter_t* s, _ls_node_t** l, bool force_next);
// A statement's own failure or return wins over the stepped handler's answer.
inline int _statement_answer(int result, int stepped) { return result == LM_FUNC_OK ? stepped : result; }
// The host's step at ast after a statement that answered result; inline
// where statements end, since a call of its own would cost as much again.
_LM_INLINE inline int _call_stepped_handler(lm_interpreter_t* s, _ls_node_t* ast, int result) {
    lm_debug_stepped_handler_t handler = s->stepped_handler;
    if (!handler) return result;
    _ls_node_t* at = ast ? ast : _ls_back(s->program);
    _object_t* obj = _node_object(at);
    void* cursor = at;
    int stepped = obj ? handler(s, &cursor, s->source_file, obj->source_pos, obj->source_row, obj->source_col)
                      : handler(s, &cursor, s->source_file, -1, 0, 0);
    return _statement_answer(result, stepped);
}

// The stepped handler called at a node whose token is known to be there (a
// loop's keyword, whatever follows a line end), without the checks a
// statement's end needs.
// The handler's cursor is kept where the caller says, so that a caller
// whose own cursor is free may lend it and keep no frame for one.
_LM_INLINE inline int _step_at_token_with(lm_interpreter_t* s, _ls_node_t* at, void** cursor) {
    lm_debug_stepped_handler_t handler = s->stepped_handler;
    if (!handler) return LM_FUNC_OK;
    _object_t* obj = (_object_t*)at->data;
    *cursor = at;
    return handler(s, cursor, s->source_file, obj->source_pos, obj->source_row, obj->source_col);
}
_LM_INLINE inline int _step_at_token(lm_interpreter_t* s, _ls_node_t* at) {
    void* cursor;
    return _step_at_token_with(s, at, &cursor);
}

// Steps over the line end at the cursor. One on its own (after a loop's
// head, a blank line) runs nothing and pops nothing, yet counts as a step;
// one that closes a statement ends it the same way.
_LM_INLINE inline int _step_past_line_end(lm_interpreter_t* s, _ls_node_t** l, _ls_node_t* line_end) {
    _ls_node_t* next = line_end->next;
    *l = next;
    _destroy_temporary_objects(s);
    // Past a line end stands a token, unless nothing follows it at all.
    return next ? _step_at_token(s, next) : _call_stepped_handler(s, next, LM_FUNC_OK);
}

// Whether a node of the program, which always holds a token, holds a line
// end; the walk asks it of every statement without the checks for nothing.
inline bool _is_token_line_end(_ls_node_t* node) { return ((_object_t*)node->data)->type == _KIND_EOL; }
// Runs the statement at the cursor and steps over what closes it. With
// ran, the statement has run as far as the cursor already, or there is
// none: a line end (as the caller found) reaches here only with a
// suspension to take.
int _run_statement(lm_interpreter_t* s, _ls_node_t** l, bool force_next, bool ran);
// The commonest ending, a statement that ran as far as ast with a line end
// closing it, which the general ending would step over as well.
inline bool _closed_by_line_end(lm_interpreter_t* s, _ls_node_t* ast, int result) {
    return result == LM_FUNC_OK && !s->schedule_suspend && ast && ast != s->program && _is_token_line_end(ast);
}
// The general ending of a statement run already as far as ast.
int _end_ran_statement(lm_interpreter_t* s, _ls_node_t** l, _ls_node_t* ast, int result);
// A RETURN's ending with nothing scheduled, no line marker pending and a
// return point that is no jump to the program's start, which takes none of
// the ending's turns for those: it steps over what closes the statement and
// calls the stepped handler as the general ending would, the handler's call
// last, in tail position. A routine's body, which reads its cursor no more
// after a RETURN, gives the handler l itself for its cursor, whatever the
// handler does to it.
inline bool _returned_plainly(lm_interpreter_t* s, _ls_node_t* ast, int result) {
    return result == LM_SUB_RETURN && !s->schedule_suspend && !s->skip_line_marker && ast != s->program;
}
void _step_after_body_return(lm_interpreter_t* s, _ls_node_t** l, _ls_node_t* ast);
// Whether a statement's first token is a keyword of the flow (IF, RETURN, a
// loop), which the statement step calls straight after asking about a
// variable.
inline bool _is_flow_keyword(_object_t* token) { return token->type == _KIND_FUNC && token->data.func->flow; }
int _step_past_line_end_out_of_line(lm_interpreter_t* s, _ls_node_t** l);
// A loop's own pass steps over a line end in place, in the frame it keeps
// anyway (a routine's body does so in its own way); elsewhere both ways out
// are calls in tail position, so that the dispatch itself keeps no frame.
_LM_INLINE inline int _run_statement_at(lm_interpreter_t* s, _ls_node_t** l, bool force_next,
                                                    bool in_place) {
    bool at_line_end = _is_token_line_end(*l);
    if (!at_line_end || s->schedule_suspend) return _run_statement(s, l, force_next, at_line_end);
    return in_place ? _step_past_line_end(s, l, *l) : _step_past_line_end_out_of_line(s, l);
}

// A NEXT that no loop took (it reached the program's or a class body's
// top) closes nothing: a syntax error at the statement. An EXIT there ends
// the run quietly, as END does.
int _outside_any_loop(lm_interpreter_t* s, _ls_node_t* statement, int result);
int _skip_to(lm_interpreter_t* s, _ls_node_t** l, lm_func_t fn, _data_e kind);
int _skip_struct(lm_interpreter_t* s, _ls_node_t** l, lm_func_t open_fn, lm_func_t block_fn, lm_func_t close_fn);
bool _condition_is_true(lm_interpreter_t* s, _object_t* val);
bool _user_condition_holds(lm_interpreter_t* s, const lm_value_t* condition);

// Operator, statement and keyword handlers (rows of the core table).
int _core_bottom_marker(lm_interpreter_t* s, void** l);
_number_op_e _number_op_of(lm_func_t fn);
// Works the operator over two numbers (integers or reals, variables followed)
// as its handler would; false, with nothing set, where the handler must run
// (a zero divisor records an error).
bool _number_operation(_number_op_e op, _object_t* left, _object_t* right, _object_t* result);
int _core_add(lm_interpreter_t* s, void** l);
int _core_sub(lm_interpreter_t* s, void** l);
int _core_mul(lm_interpreter_t* s, void** l);
int _core_div(lm_interpreter_t* s, void** l);
int _core_mod(lm_interpreter_t* s, void** l);
int _core_pow(lm_interpreter_t* s, void** l);
int _core_open_bracket(lm_interpreter_t* s, void** l);
int _core_close_bracket(lm_interpreter_t* s, void** l);
int _core_neg(lm_interpreter_t* s, void** l);
int _core_equal(lm_interpreter_t* s, void** l);
int _core_less(lm_interpreter_t* s, void** l);
int _core_greater(lm_interpreter_t* s, void** l);
int _core_less_equal(lm_interpreter_t* s, void** l);
int _core_greater_equal(lm_interpreter_t* s, void** l);
int _core_not_equal(lm_interpreter_t* s, void** l);
int _core_and(lm_interpreter_t* s, void** l);
int _core_or(lm_interpreter_t* s, void** l);
int _core_not(lm_interpreter_t* s, void** l);
int _core_is(lm_interpreter_t* s, void** l);
int _core_let(lm_interpreter_t* s, void** l);
// Assigns to a member reached from a call's result; the cursor is on the
// member's token.
int _assign_member(lm_interpreter_t* s, _ls_node_t** l, _object_t* member);
// "name = value" for a variable token at the cursor that no bracket follows.
int _assign_plain_variable(lm_interpreter_t* s, _ls_node_t** l);
// "name(index...) = value" for an array token at the cursor.
int _assign_array_element(lm_interpreter_t* s, _ls_node_t** l);
// Whether the array token at the cursor starts "name(i) = v" with one token
// each for the subscript and the value, the commonest element store; the
// lexer fixed a token's neighbours for good, so the answer stays.
bool _is_lone_element_store(_ls_node_t* at);
// "name(index...) = value" for a variable token at the cursor whose name
// resolved to named: an element of what it holds.
int _assign_indexed(lm_interpreter_t* s, _ls_node_t** l, _object_t* named);
int _core_dim(lm_interpreter_t* s, void** l);
int _core_if(lm_interpreter_t* s, void** l);
int _core_then(lm_interpreter_t* s, void** l);
int _core_elseif(lm_interpreter_t* s, void** l);
int _core_else(lm_interpreter_t* s, void** l);
int _core_endif(lm_interpreter_t* s, void** l);
int _core_for(lm_interpreter_t* s, void** l);
int _core_in(lm_interpreter_t* s, void** l);
int _core_to(lm_interpreter_t* s, void** l);
int _core_step(lm_interpreter_t* s, void** l);
int _core_next(lm_interpreter_t* s, void** l);
int _core_while(lm_interpreter_t* s, void** l);
int _core_wend(lm_interpreter_t* s, void** l);
int _core_do(lm_interpreter_t* s, void** l);
int _core_until(lm_interpreter_t* s, void** l);
int _core_exit(lm_interpreter_t* s, void** l);
int _core_goto(lm_interpreter_t* s, void** l);
int _core_gosub(lm_interpreter_t* s, void** l);
int _core_return(lm_interpreter_t* s, void** l);
// What a RETURN's keyword learns of the value after it (return_shape): none
// yet, an expression, or one operand.
enum { _RETURN_SHAPE_UNKNOWN, _RETURN_SHAPE_EXPRESSION, _RETURN_SHAPE_OPERAND };
// The way _core_return takes inside a routine's activation for a RETURN of
// an expression.
int _return_expression(lm_interpreter_t* s, void** l);
int _core_call(lm_interpreter_t* s, void** l);
int _core_def(lm_interpreter_t* s, void** l);
int _core_enddef(lm_interpreter_t* s, void** l);
int _core_args(lm_interpreter_t* s, void** l);
int _core_class(lm_interpreter_t* s, void** l);
int _core_endclass(lm_interpreter_t* s, void** l);
int _core_new(lm_interpreter_t* s, void** l);
int _core_reflect(lm_interpreter_t* s, void** l);
int _core_lambda(lm_interpreter_t* s, void** l);
int _core_mem(lm_interpreter_t* s, void** l);
int _core_type(lm_interpreter_t* s, void** l);
int _core_import(lm_interpreter_t* s, void** l);
int _core_end(lm_interpreter_t* s, void** l);

// lm_protocol.cpp, inline for the call path: whether an argument stands at
// the node, as lm_has_arg answers; inside brackets line ends are skipped.
inline _ls_node_t* _skip_eols(_ls_node_t* node) {
    while (node && _is_eol(_node_object(node))) node = node->next;
    return node;
}
inline bool _has_arg(lm_interpreter_t* s, _ls_node_t* ast) {
    if (!ast) return false;
    if (_in_bracket_scope(s)) ast = _skip_eols(ast);
    _object_t* obj = _node_object(ast);
    if (!obj || obj->type == _KIND_SEPARATOR || obj->type == _KIND_EOL) return false;
    return !_is_func(obj, _core_close_bracket);
}
// lm_attempt_open_bracket and lm_attempt_close_bracket where the bracket
// stands right there, as at nearly every call; anything else, errors
// included, is theirs to handle.
inline int _open_call_bracket(lm_interpreter_t* s, _ls_node_t** l) {
    _ls_node_t* next = *l ? (*l)->next : nullptr;
    if (!_is_func(_node_object(next), _core_open_bracket)) return lm_attempt_open_bracket(s, (void**)l);
    _ps_push(&s->arg_scopes, (void*)(intptr_t)1);
    *l = next->next;
    return LM_FUNC_OK;
}
inline int _close_call_bracket(lm_interpreter_t* s, _ls_node_t** l) {
    _ls_node_t* at = *l;
    if (!_is_func(_node_object(at), _core_close_bracket)) return lm_attempt_close_bracket(s, (void**)l);
    _ps_pop_above(&s->arg_scopes, 0);
    *l = at->next;
    return LM_FUNC_OK;
}

// lm_routine_records.cpp: a routine's record.
_routine_t* _create_routine(lm_interpreter_t* s, const char* name, _class_t* owner);
_routine_t* _clone_routine(_routine_t* routine, _class_t* instance);
void _destroy_routine(_routine_t* routine);

// lm_routines.cpp: routines and the one call path of routines, lambdas and
// methods.
// The kept parameter frames of a recursive routine's activations.
void _destroy_spare_frames(_routine_t* r);
// lm_routine_in_place.cpp: whether a routine's recursive calls may run in
// the scope of the activation that makes them, worked out once from its
// body's tokens, which the lexer fixed for good: DEF learns it as it
// records the body's start.
enum { _IN_PLACE_YES = 1, _IN_PLACE_NO = 2, _IN_PLACE_PARAMETERS = 3 };
void _learn_in_place(lm_interpreter_t* s, _routine_t* r);
bool _is_var_args(void* param);
// The parameter list grows by a name, or ends with "...", only through these.
void _add_parameter(_routine_t* routine, _var_t* param);
void _append_var_args(_routine_t* routine);
// Takes the first value off a variadic list; the object's own holder of a
// counted payload passes to the value.
bool _shift_var_arg(_ls_node_t* list, lm_value_t* out);
int _eval_routine_call(lm_interpreter_t* s, _ls_node_t** l, _routine_t* routine);
// The same for the routine a remembered call assignment calls, which a lean
// lambda's call may answer.
int _eval_remembered_call(lm_interpreter_t* s, _ls_node_t** l, _routine_t* routine);
// The same for a routine's own token in a plan of calls, where a recursive
// call from the activation whose scope is on top runs in place when the
// routine allows it.
int _eval_call_in_place(lm_interpreter_t* s, _ls_node_t** l, _routine_t* routine);
int _eval_routine(lm_interpreter_t* s, _ls_node_t** l, lm_value_t* va, unsigned ca, _routine_t* routine);

// lm_native_routines.cpp: host-registered routines and host calls.
int _call_native_routine(lm_interpreter_t* s, _ls_node_t** l, lm_value_t* va, unsigned ca, _routine_t* routine);
// A copy of a value that the caller only lends, carrying its own holder of a
// counted record (strings and routines stay borrowed).
void _lend_value(lm_value_t* src, lm_value_t* out);
int _eval_routine_statement(lm_interpreter_t* s, _ls_node_t** l, _routine_t* routine);
// Takes the routine's arguments from the text at *l without brackets of its
// own (a built-in's remaining arguments, for class overrides).
int _eval_routine_inline(lm_interpreter_t* s, _ls_node_t** l, _routine_t* routine);
// Calls with the given arguments; the result goes to ret, which then holds
// one holder of a counted payload and its own copy of nothing else.
int _eval_routine_values(lm_interpreter_t* s, _routine_t* routine, const lm_value_t* args, unsigned argc,
                         lm_value_t* ret);
_routine_t* _resolve_bound_method(lm_interpreter_t* s, _routine_t* routine);
// A method named in the text was bound to the class that defined it; the
// call goes to the version that applies to the object at hand. Any other
// routine is itself, which every call asks first.
inline _routine_t* _resolve_method(lm_interpreter_t* s, _routine_t* routine) {
    if (!routine || !routine->instance || routine->type == _ROUTINE_LAMBDA) return routine;
    return _resolve_bound_method(s, routine);
}

// lm_lambda.cpp: lambdas and the scopes they capture.
void _unref_routine(_ref_t* ref, void* record);
void _unref_outer_scope(_ref_t* ref, void* record);
void _destroy_lambda(_routine_t* lambda);
// Lambdas listed on the scope copy the variables they use from it; a class
// selects the lookup by member path from the scope.
void _capture_for_lambdas(lm_interpreter_t* s, _running_context_t* scope, _class_t* cls);
// A scope that is destroyed drops its lambdas' notes of it.
void _forget_refering_lambdas(_running_context_t* scope);
// Enters a lambda's captured scopes and then its own scope; links counts the
// captured scopes entered, for the unlink after the call.
_running_context_t* _link_captured_scope_chain(lm_interpreter_t* s, _routine_t* lambda, unsigned* links);
void _unlink_captured_scopes(lm_interpreter_t* s, unsigned links);
// A lambda that captured nothing was refused the call while its scope stood
// on the chain, and arguments leave the chain as they found it: its own
// scope, which it has from its making to its end and which stands for no
// other, goes on as it is, inline, since most lambdas capture nothing.
_LM_INLINE inline _running_context_t* _link_own_lambda_scope(lm_interpreter_t* s, _routine_t* lambda) {
    _enter_own_scope(s, lambda->scope);
    return lambda->scope;
}
inline void _unlink_lambda_scope_chain(lm_interpreter_t* s, unsigned links) {
    if (links) _unlink_captured_scopes(s, links);
}
// For the collector: visits a lambda's own scope (outer null), then every
// captured scope of its chain with its record.
typedef void (*_lambda_scope_visit_t)(_running_context_t* scope, _outer_scope_t* outer, void* extra);
void _walk_lambda_scopes(_routine_t* lambda, _lambda_scope_visit_t visit, void* extra);
// A lambda that captured nothing has only its own scope, so a call while
// that scope is entered (a call of itself, or a call while a suspended
// coroutine is inside it, whose chain the scope's link belongs to) is
// refused; inline, since every lambda call asks and a capturing one is
// answered at once.
_LM_INLINE inline bool _lambda_call_refused(lm_interpreter_t* s, _routine_t* lambda) {
    return !lambda->outer_scope && _scope_entered(s, lambda->scope);
}
// For the collector: frees every object of a garbage scope's table,
// re-registering each counted referent with _gc_add instead of releasing
// it, and empties the table. The methods of owner, when given, are the
// scope's own and are freed with it.
void _gc_empty_scope(_running_context_t* scope, _gc_t* gc, _class_t* owner);
// For the collector: a garbage lambda's scope variables torn down as above,
// its table emptied, and its hold on its captured scopes cut (released, or
// left to the collector when the first one is already its candidate).
void _gc_release_lambda(_routine_t* lambda, _gc_t* gc);

// lm_class.cpp: classes, instances and what the libraries ask of them.
void _init_class(lm_interpreter_t* s, _class_t* c, const char* name);
void _unref_class(_ref_t* ref, void* record);
bool _link_meta_class(lm_interpreter_t* s, _ls_node_t* list, _class_t* base);
_ls_node_t* _search_identifier_in_class(lm_interpreter_t* s, _class_t* c, const char* name, _ht_node_t** table_out,
                                       _running_context_t** scope_out);
// The class walk: field_op(object, name, extra) on every member, and
// meta_op(class, extra, ret) on the class itself (with self) and on every
// base; a false meta result stops the walk. A negative depth is unlimited.
typedef int (*_class_field_op_t)(void* obj, void* name, void* extra);
typedef bool (*_class_meta_op_t)(_class_t* c, void* extra, void* ret);
bool _traverse_class(_class_t* c, _class_field_op_t field_op, _class_meta_op_t meta_op, int depth, bool self,
                     void* extra, void* ret);
bool _is_a_class_of(_class_t* c, _class_t* target);
bool _add_class_meta_reachable(_class_t* c, void* table, void* ret);
int _search_class_hash_and_compare_functions(lm_interpreter_t* s, _class_t* c);
// Lets a class method "_NAME" or a user type's hook stand in for a built-in;
// kind 128 for the element functions, 64 for the collection functions.
enum { _OVERRIDE_HANDLED = 1, _OVERRIDE_PUSHED = 2, _OVERRIDE_FAILED = 4 };
enum { _OVERRIDE_FUNCTION = 128, _OVERRIDE_COLLECTION = 64 };
int _try_overridden(lm_interpreter_t* s, void** l, lm_value_t* val, const char* name, int kind);
// Calls an instance's "_NAME" method without arguments, its result into
// answer (a text stays the interpreter's); 0 when it has no such method.
int _ask_class_override(lm_interpreter_t* s, _class_t* c, const char* name, lm_value_t* answer);
// The text of an instance for STR and PRINT: its TO_STRING result, or null
// for "CLASS"; a failed call or a result that is no text gives its code.
int _class_to_string(lm_interpreter_t* s, _class_t* c, _object_t* at, char** text);
bool _class_hash(_class_t* c, unsigned* hash);
bool _class_compare(_class_t* a, _class_t* b, int* order);
// The same teardown for a class's or an instance's members, whose bases
// go to the collector.
void _gc_release_class(_class_t* c, _gc_t* gc);

// lm_print.cpp: the two functions that talk to the outside world.
int _std_print(lm_interpreter_t* s, void** l);
int _std_input(lm_interpreter_t* s, void** l);

// lm_gc.cpp: the collector's bookkeeping (the collection itself comes with
// the cycle collector).
void _gc_add(_ref_t* ref, void* record, _gc_t* gc);
// What _gc_add finds with nothing to do: outside a collection, the record
// last set into the candidate table, still held twice, stays there as it is.
// A known candidate is itself proof that no collection runs: a collection
// forgets it as it starts and sets none while it runs, and the tables only a
// collection fills (the valid one, the released records) are empty again
// when it ends.
inline bool _gc_is_known_candidate(const _ref_t* ref, const void* record, const _gc_t* gc) {
    return ref == gc->known_candidate && record == gc->known_candidate_record;
}
inline bool _gc_stays_candidate(const _ref_t* ref, const void* record, const _gc_t* gc) {
    return _gc_is_known_candidate(ref, record, gc) && *ref->count >= 2;
}
// _unref of a known candidate that keeps two holders or more after it, as a
// call's hold on its instance nearly always is: all _unref would do is take
// the holder off the count.
inline void _unref_keeping_candidate(_ref_t* ref, void* record) {
    lm_interpreter_t* s = ref->s;
    if (s && *ref->count > 2 && _gc_is_known_candidate(ref, record, &s->gc)) --*ref->count;
    else _unref(ref, record);
}
void _gc_note_released(_ref_t* ref, _gc_t* gc);
// The fewest candidates that make a push start a collection.
enum { _GC_LEAST_DUE = 16 };
// A table of records keyed by their headers, as the collector keeps them.
_ht_node_t* _gc_create_table(void);
// Whether counting freed the record during the collection now running.
bool _gc_was_released(_gc_t* gc, void* record);
int _gc_add_reachable(void* data, void* extra, void* reachable);
void _gc_alive_marker(lm_interpreter_t* s, void* table, lm_value_t value);
void _gc_collect_garbage(lm_interpreter_t* s, int mode);
// A collection when the candidates have come up to the number the last
// collection set.
void _gc_collect_when_due(lm_interpreter_t* s);
void _gc_hold_root(lm_interpreter_t* s, _object_t* obj);
// A running lambda is held by its call: its body may let go of the last
// variable that held it (f = 0 inside f). The hold is its place on the
// collector's list of running lambdas, which collections mark from, and
// counts no holder: a release that finds the lambda on the list keeps it
// until its last call ends (_unref_routine), so a call whose body lets go
// of nothing, nearly every call, leaves the count alone. Inline, since every
// lambda call takes a hold and gives it back.
_LM_INLINE inline void _gc_hold_running_lambda(lm_interpreter_t* s, _routine_t* lambda) {
    _ps_push(&_root_interpreter(s)->gc.running_lambdas, lambda);
}
bool _gc_lambda_running(lm_interpreter_t* s, _routine_t* lambda);
void _gc_release_held_lambda(lm_interpreter_t* s, _routine_t* lambda);
// The innermost call's hold is on top, and a lambda nothing let go of
// during its call needs no more than its hold taken off. A lambda is made by
// a running interpreter, whose root its record names from then on.
_LM_INLINE inline void _gc_release_running_lambda(lm_interpreter_t* s, _routine_t* lambda) {
    _ptr_stack_t* running = &_root_interpreter(s)->gc.running_lambdas;
    if (running->count && running->items[running->count - 1] == lambda && !lambda->released_while_running) {
        --running->count;
        return;
    }
    _gc_release_held_lambda(s, lambda);
}
void _gc_release_root(lm_interpreter_t* s, _object_t* obj);
void _gc_hold_var_args(lm_interpreter_t* s, _ls_node_t* args);
void _gc_release_var_args(lm_interpreter_t* s, _ls_node_t* args);
void _gc_hold_popped(lm_interpreter_t* s, lm_value_t* value);
// A record searched while a script's HASH or COMPARE runs, held and kept
// from collections until the search ends. Giving the hold back answers
// whether it was the last one, which releases the record: the search then
// counts as one that changed it, and its caller leaves it alone. A record
// that nobody held as the search began gets back the count it had.
typedef struct _searched_hold_t {
    _ref_t* ref;
    bool held_before;
    bool set_aside;
} _searched_hold_t;
_searched_hold_t _gc_hold_searched(lm_interpreter_t* s, _ref_t* ref);
bool _gc_release_searched(lm_interpreter_t* s, const _searched_hold_t* hold);
void _gc_release_popped_above(lm_interpreter_t* s, unsigned mark);
// Runs a statement (run) and lets go of what the collector popped meanwhile.
template <typename Run> _LM_INLINE inline int _run_releasing_popped(lm_interpreter_t* s, Run run) {
    // Forks are made with their root, so the root stays the same across
    // the statement.
    lm_interpreter_t* root = s->root;
    unsigned popped = root->gc.popped_count;
    int result = run();
    if (root->gc.popped_count > popped) _gc_release_popped_above(s, popped);
    return result;
}
// Runs a statement at the cursor l that starts with the keyword of the flow
// given, as the statement step would dispatch it, from the caller's frame;
// where it ran as far as goes to its ending (end).
template <typename End>
_LM_INLINE inline int _run_flow_statement(lm_interpreter_t* s, _ls_node_t** l, lm_func_t keyword, End end) {
    _ls_node_t* at = *l;
    int result = _run_releasing_popped(s, [&] { return keyword(s, (void**)&at); });
    return end(at, result);
}
void _release_dangling_value(lm_interpreter_t* s, _running_context_t* scope);
// A statement's result that nobody takes is let go. Nil or a number, what
// nearly every call made as a statement leaves, holds nothing: clearing the
// slot is all.
inline void _mark_dangling_intermediate_value(lm_interpreter_t* s, _running_context_t* scope) {
    if (_is_nil_or_number(scope->intermediate_value.type)) {
        memset(&scope->intermediate_value, 0, _NUMBER_VALUE_BYTES);
        return;
    }
    _release_dangling_value(s, scope);
}

// The core's view of its object wrapper (lmp_hooks.cpp). An interpreter
// without a wrapper gets the neutral answers: conditions on user types hold,
// calls go ahead, collections may run.
void lmp_on_cond(lm_interpreter_t* s, const lm_value_t* condition, lm_value_t* result);
// The wrapper's calculation hook of an operator on vector and matrix
// values: 0 when it wrote the result, any other code when none is
// installed or it declined.
typedef enum _calc_hook_e { _CALC_HOOK_ADD, _CALC_HOOK_SUB, _CALC_HOOK_MUL, _CALC_HOOK_DIV, _CALC_HOOK_NEG } _calc_hook_e;
int lmp_on_calc(lm_interpreter_t* s, void** l, _calc_hook_e op, lm_value_t* left, lm_value_t* right,
                lm_value_t* result);
bool lmp_gc_now(lm_interpreter_t* s);
// The wrapper's watch answers for a record without an interval, so that
// only a timed record, or an interpreter without a published watch, asks.
inline bool _collection_may_run(lm_interpreter_t* s) {
    const _wrapper_watch_t* watch = s->wrapper_watch;
    return (watch && !watch->timed_collections) || lmp_gc_now(s);
}
// Whether enough records are tracked for a push to start a collection.
// Past the fixed least, the collector decides (_gc_collect_when_due).
inline bool _collection_due(lm_interpreter_t* s) { return s->gc.table && s->gc.table->count >= _GC_LEAST_DUE; }
inline void _collect_after_push(lm_interpreter_t* s) {
    if (_collection_may_run(s) && _collection_due(s)) _gc_collect_when_due(s);
}
// Whether a push now leaves the collector alone, told with nothing asked:
// the watch answers for an untimed record and too few records are tracked.
inline bool _push_leaves_collector_idle(lm_interpreter_t* s) {
    const _wrapper_watch_t* watch = s->wrapper_watch;
    return watch && !watch->timed_collections && !_collection_due(s);
}
int lmp_on_prev_call(lm_interpreter_t* s, void** l, void* routine, unsigned int depth);
int lmp_on_post_call(lm_interpreter_t* s, void** l, void* routine);
// Refuses a call that the native stack cannot take: error 66 with the
// one-off message "Call stack overflow".
int lmp_on_call_stack_overflow(lm_interpreter_t* s, void** l);
void lmp_on_prepare_gc(lm_interpreter_t* s, void* table);
void lmp_on_prev_gc(lm_interpreter_t* s, void* table);
void lmp_on_post_gc(lm_interpreter_t* s, void* table);

// The number one token that makes a whole expression on its own comes to,
// read without an evaluation: a literal the evaluator has marked constant,
// or a plain variable holding a number, under the same depth checks. Null
// when the evaluator has to work it out (or refuse it).
_LM_INLINE inline bool _lone_reading_allowed(lm_interpreter_t* s) {
    return s->eval_depth < _MAX_EVAL_DEPTH && s->running_context->calc_depth == -1 &&
           !_native_stack_low(s);
}
// The number a ready numeric plan at *l makes, run by the plan's own
// runner, inline where the caller reads it: a plan with a numeric form at a
// node that is no constant, within the reading's limits. _DECLINED, with
// nothing done, for any other expression, and whatever the runner declines.
_LM_INLINE inline int _run_ready_numeric_plan(lm_interpreter_t* s, _ls_node_t** l, _number_t* number) {
    const _expr_plan_t* plan = _plan_at(*l);
    if (!plan || !plan->number_count || _node_object(*l)->is_const || !_lone_reading_allowed(s)) return _DECLINED;
    return plan->run_into_number(s, plan, l, number);
}
// Whether the first word of the data has a bit set: for a number, that it
// is not zero (a negative zero holds too).
inline bool _first_word_set(const void* data) {
    uint32_t bits;
    memcpy(&bits, data, sizeof(bits));
    return bits != 0;
}

inline bool _number_bits_set(const _number_t* number) { return _first_word_set(&number->data); }

// A condition with a numeric plan is judged from the number the plan makes,
// which owns nothing; _DECLINED leaves it to the general way.
_LM_INLINE inline int _judge_by_plan(lm_interpreter_t* s, _ls_node_t** ast, bool* truth) {
    _number_t number;
    int made = _run_ready_numeric_plan(s, ast, &number);
    if (made == LM_FUNC_OK) *truth = _number_bits_set(&number);
    return made;
}

// What follows an IF's THEN, kept on its token: a one-line branch, whose
// first statement may start with a keyword of the flow (FLOW_FIRST), which
// leaves out the ELSE or ENDIF that end it, or a block.
enum { _IF_SHAPE_UNKNOWN, _IF_SHAPE_ONE_LINE, _IF_SHAPE_FLOW_FIRST, _IF_SHAPE_BLOCK };

// A one-line IF whose branch starts with a keyword of the flow, from past
// its THEN, its condition judged: the branch runs when the truth says so,
// else an ELSE's when there is one, and the cursor is left where the IF
// leaves it.
int _if_one_line_flow_first(lm_interpreter_t* s, _ls_node_t** ast, bool truth);
// A name whose memory answers with a variable, as a loop's counter nearly
// always does, is read right here without the call of a look-up. With
// resolve_inline, any other name is resolved inline too, for the reading
// that binds a call's arguments.
template <bool resolve_inline = false>
_LM_INLINE inline _object_t* _lone_variable_number(lm_interpreter_t* s, _object_t* token) {
    _object_t* value = _remembered_value<false>(s, token);
    if (!value)
        value = _follow_var(resolve_inline ? _resolve_name_token_inline(s, token) : _resolve_name_token(s, token));
    return _is_number_kind(value->type) ? value : nullptr;
}
_LM_INLINE inline bool _is_plain_var_token(_object_t* token) { return token->type == _KIND_VAR && !_is_array_var_token(token); }
// The same where the caller knows the reading's limits hold.
template <bool resolve_inline = false>
_LM_INLINE inline _object_t* _lone_number_within_limits(lm_interpreter_t* s, _object_t* token) {
    if (token->is_const) return token;
    return _is_plain_var_token(token) ? _lone_variable_number<resolve_inline>(s, token) : nullptr;
}
// The number _lone_number_within_limits finds for a plain variable's token
// whose own memory answers with a variable (no ME, no path through an
// instance), read with nothing called, as a loop's counter is where it
// stands for a subscript; null, with nothing looked up, for any other
// token, which the general reading reads.
_LM_INLINE inline _object_t* _remembered_plain_number(lm_interpreter_t* s, _object_t* token) {
    if (token->type != _KIND_VAR || token->is_const) return nullptr;
    _var_t* var = token->data.variable;
    if (var->is_me || var->cache.via || !_name_cache_current_inline(s, &var->cache)) return nullptr;
    _object_t* found = var->cache.found;
    if (!found || found->type != _KIND_VAR || _is_array_var_token(token)) return nullptr;
    _object_t* value = _follow_var(found);
    return _is_number_kind(value->type) ? value : nullptr;
}
inline _object_t* _lone_number(lm_interpreter_t* s, _object_t* token) {
    return token->is_const || _lone_reading_allowed(s) ? _lone_number_within_limits(s, token) : nullptr;
}
// Whether an operand followed by this token is the whole expression: a line
// or statement end, a separator, a closing bracket, or a keyword that ends it.
inline bool _ends_after_operand(_object_t* next) {
    if (!next) return false;
    if (next->type == _KIND_EOL || next->type == _KIND_SEPARATOR) return true;
    return next->type == _KIND_FUNC && next->data.func->ends_operand;
}
// The same for the expression at a node: the number when the node's token
// makes the expression on its own.
inline _object_t* _lone_number_at(lm_interpreter_t* s, _ls_node_t* at) {
    return at && _ends_after_operand(_node_object(at->next)) ? _lone_number(s, _node_object(at)) : nullptr;
}

// Stores "name(i) = v" (_is_lone_element_store holds at the cursor) when
// both tokens are numbers where they stand, the subscript an integer within
// the first dimension and the array one of numbers, leaving the cursor after
// the value as the general store does; false, with nothing read or stored,
// for anything that store treats otherwise or reports. A caller that found
// the reading's limits fine for every run (depths_known) leaves them out.
// The store itself, given the array and the two tokens.
template <bool depths_known = false>
_LM_INLINE inline bool _store_number_element(lm_interpreter_t* s, _array_t* arr, _object_t* subscript_token,
                                             _object_t* value_token) {
    if (!arr->raw || arr->dimension_count < 1 || !_is_number_kind(arr->type)) return false;
    if (!depths_known && !_lone_reading_allowed(s)) return false;
    _object_t* subscript = _remembered_plain_number(s, subscript_token);
    if (!subscript) subscript = _lone_number_within_limits(s, subscript_token);
    if (!subscript || subscript->type != _KIND_INTEGER || subscript->data.integer < 0 ||
        subscript->data.integer >= arr->dimensions[0])
        return false;
    _object_t* value = _lone_number_within_limits(s, value_token);
    if (!value) return false;
    _set_number_cell(arr->type, arr->raw, (unsigned)subscript->data.integer, &value->data, value->type);
    return true;
}
template <bool depths_known = false>
_LM_INLINE inline bool _store_lone_element(lm_interpreter_t* s, _ls_node_t** l) {
    _ls_node_t* subscript_at = (*l)->next->next;
    _ls_node_t* value_at = subscript_at->next->next->next;
    if (!_store_number_element<depths_known>(s, _node_object(*l)->data.array, _node_object(subscript_at),
                                             _node_object(value_at)))
        return false;
    *l = value_at->next;
    return true;
}

// Whether a comma after a popped value separates the arguments the pop
// reads. Each bracket owns the commas inside it: a list opened with its own
// bracket always takes them, wherever its call stands (after NOT, in a
// PRINT item, in a routine called from one). A list opened without one takes
// a comma only as the outermost such list of the body it stands in, and
// never while NOT or unary minus reads its one operand there: a routine's
// body starts with neither, wherever its call stands.
inline bool _pop_takes_comma(lm_interpreter_t* s) {
    if (_in_bracket_scope(s)) return true;
    if (s->running_context->arg_nesting >= 2) return false;
    _running_context_t** reading = _prefix_operand_slot(s);
    return !reading || *reading != s->running_context;
}
// lm_protocol.cpp, inline for the call path. The cursor after a popped
// value at ast: a comma that ends the value is stepped over when it
// separates the pop's arguments.
inline _ls_node_t* _after_popped_value(lm_interpreter_t* s, _ls_node_t* ast) {
    if (!_is_separator(_node_object(ast), ',')) return ast;
    return _pop_takes_comma(s) ? ast->next : ast;
}
// The number a pop at *l comes to when one token makes it on its own, the
// cursor then moved as _pop_object would move it; null, with the cursor
// left alone, when the pop needs the evaluation (or takes a pending value).
// The call path asks first, where nearly every value is a number; a native
// function's pop, where many are not, goes straight to the evaluation.
// The same for a value known to be the one operand at ast, where the pop
// stands already: a RETURN whose keyword learnt so asks nothing more of the
// tokens around it.
inline _object_t* _pop_operand_number(lm_interpreter_t* s, _ls_node_t** l, _ls_node_t* ast) {
    _object_t* value = _lone_number(s, _node_object(ast));
    if (!value || s->pending_argument) return nullptr;
    *l = _after_popped_value(s, ast->next);
    return value;
}
inline _object_t* _pop_lone_number(lm_interpreter_t* s, _ls_node_t** l) {
    _ls_node_t* ast = *l;
    // Line ends before the value are skipped inside brackets only; a line
    // end anywhere else makes no number.
    if (ast && _is_eol(_node_object(ast))) ast = _in_bracket_scope(s) ? _skip_eols(ast) : nullptr;
    if (!ast || !_ends_after_operand(_node_object(ast->next))) return nullptr;
    return _pop_operand_number(s, l, ast);
}
