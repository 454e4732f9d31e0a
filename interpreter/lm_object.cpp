// Objects and values of the core: conversion between the public value and
// the internal object, release rules, reference counting, cloning, and the
// hashing and ordering of objects used as dictionary keys.
#include <bit>
#include <climits>
#include <cmath>
#include <cstring>

#include "lm_internal.h"

bool _is_shared_object(const _object_t* obj) {
    return obj && (obj == _exp_bottom_marker || obj == _OBJ_BOOL_TRUE || obj == _OBJ_BOOL_FALSE);
}

_object_t* _create_object(void) {
    _object_t* obj = (_object_t*)lm_malloc(sizeof(_object_t));
    memset(obj, 0, sizeof(_object_t));
    return obj;
}

// Only the bytes its kind uses: an element record has no more.
static void _clear_object(_object_t* obj) {
    if (obj->type == _KIND_USERTYPE)
        memset(obj, 0, sizeof(_object_t));
    else
        memset(obj, 0, _COMPACT_OBJECT_BYTES);
}

static void _release_var(_object_t* obj) {
    _var_t* var = obj->data.variable;
    lm_free(var->name);
    if (var->is_me)
        lm_free(var->data);  // the instance owns what ME shows; only the wrapper block is ours
    else if (var->data)
        _destroy_object(var->data, nullptr);
    lm_free(var);
}

static void _release_routine(_object_t* obj) {
    _routine_t* routine = obj->data.routine;
    if (routine->type == _ROUTINE_LAMBDA)
        _unref(&routine->ref, routine);
    else
        _destroy_routine(routine);
}

// Releases what the object owns, following the kind's ownership rule.
static void _release_contents(_object_t* obj) {
    switch (obj->type) {
    case _KIND_STRING: if (!obj->is_ref) lm_free(obj->data.string); break;
    case _KIND_USERTYPE_REF: _unref(&obj->data.usertype_ref->ref, obj->data.usertype_ref); break;
    case _KIND_FUNC:
        lm_free(obj->data.func->name);
        lm_free(obj->data.func);
        break;
    case _KIND_VAR: if (!obj->is_ref) _release_var(obj); break;
    case _KIND_ARRAY: if (!obj->is_ref) _unref(&obj->data.array->ref, obj->data.array); break;
    case _KIND_LIST: _unref(&obj->data.list->ref, obj->data.list); break;
    case _KIND_DICT: _unref(&obj->data.dict->ref, obj->data.dict); break;
    case _KIND_LIST_ITERATOR: if (!obj->is_ref) _destroy_list_it(obj->data.list_it); break;
    case _KIND_DICT_ITERATOR: if (!obj->is_ref) _destroy_dict_it(obj->data.dict_it); break;
    case _KIND_LABEL:
        if (!obj->is_ref) {
            lm_free(obj->data.label->name);
            lm_free(obj->data.label);
        }
        break;
    case _KIND_CLASS: if (!obj->is_ref) _unref(&obj->data.instance->ref, obj->data.instance); break;
    case _KIND_ROUTINE: if (!obj->is_ref) _release_routine(obj); break;
    case _KIND_IMPORT_BEGIN:
    case _KIND_IMPORT_END:
        if (!obj->is_ref) {
            lm_free(obj->data.import_info->source_file);
            lm_free(obj->data.import_info);
        }
        break;
    default: break;
    }
}

// Nil and numbers, most of a collection's elements, hold nothing to let go.
int _destroy_object(void* data, void* extra) {
    (void)extra;
    _object_t* obj = (_object_t*)data;
    if (!obj || _is_shared_object(obj)) return -1;
    if (!_owns_nothing(obj)) _release_contents(obj);
    lm_free(obj);
    return -1;
}

int _dispose_owning_object(_object_t* obj) {
    if (_is_shared_object(obj)) return 0;
    _release_contents(obj);
    _clear_object(obj);
    return 1;
}

int _destroy_object_with_extra(void* data, void* extra) {
    _destroy_object(data, nullptr);
    _object_t* key = (_object_t*)extra;
    if (key && _dispose_object(key)) lm_free(key);
    return -1;
}

lm_data_e _internal_type_to_public_type(_data_e kind) {
    switch (kind) {
    case _KIND_NIL: return LM_TYPE_NIL;
    case _KIND_INTEGER: return LM_TYPE_INTEGER;
    case _KIND_REAL: return LM_TYPE_REAL;
    case _KIND_STRING: return LM_TYPE_STRING;
    case _KIND_TYPE: return LM_TYPE_TYPE;
    case _KIND_USERTYPE: return LM_TYPE_USERTYPE;
    case _KIND_USERTYPE_REF: return LM_TYPE_USERTYPE_REF;
    case _KIND_ARRAY: return LM_TYPE_ARRAY;
    case _KIND_LIST: return LM_TYPE_LIST;
    case _KIND_LIST_ITERATOR: return LM_TYPE_LIST_ITERATOR;
    case _KIND_DICT: return LM_TYPE_DICT;
    case _KIND_DICT_ITERATOR: return LM_TYPE_DICT_ITERATOR;
    case _KIND_CLASS: return LM_TYPE_CLASS;
    case _KIND_ROUTINE: return LM_TYPE_ROUTINE;
    default: return LM_TYPE_UNKNOWN;
    }
}

// Drops the holder an object has of a counted record before it is
// overwritten; strings and plain values are overwritten without release.
static void _release_held_record(_object_t* obj) {
    if (_holds_counted_record(obj)) _release_contents(obj);
}

// The kind a value's type stands for; false for a type no value has.
// Numbers, the commonest values by far, are told apart before the rest.
static bool _kind_of_public_type(lm_data_e type, _data_e* kind) {
    if (type == LM_TYPE_INTEGER) {
        *kind = _KIND_INTEGER;
        return true;
    }
    if (type == LM_TYPE_REAL) {
        *kind = _KIND_REAL;
        return true;
    }
    switch (type) {
    case LM_TYPE_NIL: *kind = _KIND_NIL; return true;
    case LM_TYPE_UNKNOWN: *kind = _KIND_UNKNOWN; return true;
    case LM_TYPE_STRING: *kind = _KIND_STRING; return true;
    case LM_TYPE_TYPE: *kind = _KIND_TYPE; return true;
    case LM_TYPE_USERTYPE: *kind = _KIND_USERTYPE; return true;
    case LM_TYPE_USERTYPE_REF: *kind = _KIND_USERTYPE_REF; return true;
    case LM_TYPE_ARRAY: *kind = _KIND_ARRAY; return true;
    case LM_TYPE_LIST: *kind = _KIND_LIST; return true;
    case LM_TYPE_LIST_ITERATOR: *kind = _KIND_LIST_ITERATOR; return true;
    case LM_TYPE_DICT: *kind = _KIND_DICT; return true;
    case LM_TYPE_DICT_ITERATOR: *kind = _KIND_DICT_ITERATOR; return true;
    case LM_TYPE_CLASS: *kind = _KIND_CLASS; return true;
    case LM_TYPE_ROUTINE: *kind = _KIND_ROUTINE; return true;
    default: return false;
    }
}

// The conversion of every kind, inline for the callers in this file.
static inline int _convert_public_value(lm_value_t* value, _object_t* obj) {
    _data_e kind;
    if (!_kind_of_public_type(value->type, &kind)) return LM_FUNC_ERR;
    _release_held_record(obj);
    obj->type = kind;
    memset(&obj->data, 0, sizeof(obj->data));
    switch (kind) {
    case _KIND_NIL:
    case _KIND_UNKNOWN: break;
    case _KIND_INTEGER:
    case _KIND_REAL:
    case _KIND_TYPE: memcpy(&obj->data, &value->value, 4); break;
    case _KIND_USERTYPE: memcpy(obj->data.usertype, value->value.usertype, LM_USERTYPE_SIZE); break;
    case _KIND_STRING:
        obj->data.string = value->value.string;
        obj->is_ref = 1;
        break;
    case _KIND_ARRAY:
        obj->data.array = value->value.array;
        obj->is_ref = 0;
        break;
    default: memcpy(&obj->data, &value->value, sizeof(void*)); break;
    }
    return LM_FUNC_OK;
}

int _public_value_to_any_object(lm_value_t* value, _object_t* obj) { return _convert_public_value(value, obj); }

int _internal_object_to_public_value(_object_t* obj, lm_value_t* value) {
    while (obj->type == _KIND_VAR) {
        obj = obj->data.variable->data;
        if (!obj) return LM_FUNC_OK;
    }
    switch (obj->type) {
    case _KIND_NIL: memset(value, 0, sizeof(lm_value_t)); break;
    case _KIND_UNKNOWN:
        value->type = LM_TYPE_UNKNOWN;
        value->value.integer = 0;
        break;
    case _KIND_INTEGER:
    case _KIND_REAL:
    case _KIND_TYPE:
        value->type = _internal_type_to_public_type(obj->type);
        memcpy(&value->value, &obj->data, 4);
        break;
    case _KIND_USERTYPE:
        value->type = LM_TYPE_USERTYPE;
        memcpy(value->value.usertype, obj->data.usertype, LM_USERTYPE_SIZE);
        break;
    case _KIND_STRING:
    case _KIND_USERTYPE_REF:
    case _KIND_ARRAY:
    case _KIND_LIST:
    case _KIND_LIST_ITERATOR:
    case _KIND_DICT:
    case _KIND_DICT_ITERATOR:
    case _KIND_CLASS:
    case _KIND_ROUTINE:
        value->type = _internal_type_to_public_type(obj->type);
        memcpy(&value->value, &obj->data, sizeof(void*));
        break;
    default: return LM_FUNC_ERR;
    }
    return LM_FUNC_OK;
}

// The object owns a copy of a text.
static void _convert_owning(lm_value_t* value, _object_t* obj) {
    _convert_public_value(value, obj);
    if (obj->type == _KIND_STRING) {
        const char* text = obj->data.string;
        obj->data.string = text ? (char*)lm_memdup(text, (unsigned)strlen(text) + 1) : nullptr;
        obj->is_ref = 0;
    }
}

int _create_internal_object_from_public_value(lm_value_t* value, _object_t** obj) {
    _object_t* result = _create_object();
    _convert_owning(value, result);
    *obj = result;
    return LM_FUNC_OK;
}

// The kinds whose elements are made short: their data is one word, and no
// element of theirs is ever rewritten in place (an iterator is, where it is
// refused, so iterators keep whole records).
static bool _is_compact_kind(_data_e kind) {
    switch (kind) {
    case _KIND_NIL:
    case _KIND_INTEGER:
    case _KIND_REAL:
    case _KIND_STRING:
    case _KIND_TYPE:
    case _KIND_USERTYPE_REF:
    case _KIND_ARRAY:
    case _KIND_LIST:
    case _KIND_DICT:
    case _KIND_CLASS:
    case _KIND_ROUTINE: return true;
    default: return false;
    }
}

// A short record is copied with a length of its own, which compilers store
// directly.
_object_t* _element_of(const _object_t* made) {
    if (!_is_compact_kind(made->type)) return (_object_t*)lm_memdup(made, sizeof(_object_t));
    _object_t* element = (_object_t*)lm_malloc(_COMPACT_OBJECT_BYTES);
    if (element) memcpy(element, made, _COMPACT_OBJECT_BYTES);
    return element;
}

_object_t* _number_element(const _number_t* number) {
    _object_t* element = (_object_t*)lm_malloc(_COMPACT_OBJECT_BYTES);
    if (!element) return nullptr;
    memset(element, 0, _COMPACT_OBJECT_BYTES);
    _store_plain_number(number, element);
    return element;
}

_object_t* _create_element_from_public_value(lm_value_t* value) {
    _object_t made;
    memset(&made, 0, sizeof(made));
    _convert_owning(value, &made);
    return _element_of(&made);
}

void _release_public_value(lm_value_t* target) {
    _object_t scratch;
    memset(&scratch, 0, sizeof(scratch));
    if (_convert_public_value(target, &scratch) != LM_FUNC_OK) return;
    bool lambda = scratch.type == _KIND_ROUTINE && scratch.data.routine->type == _ROUTINE_LAMBDA;
    switch (scratch.type) {
    case _KIND_USERTYPE_REF:
    case _KIND_LIST:
    case _KIND_DICT:
    case _KIND_ARRAY:
    case _KIND_CLASS: _release_contents(&scratch); break;
    case _KIND_ROUTINE:
        if (lambda) _unref(&scratch.data.routine->ref, scratch.data.routine);
        break;
    default: break;
    }
}

void _create_ref(_ref_t* ref, _unref_func_t on_unref, _data_e kind, lm_interpreter_t* s) {
    ref->count = (unsigned*)lm_malloc(sizeof(unsigned));
    *ref->count = 1;
    ref->weak_count = (unsigned*)lm_malloc(sizeof(unsigned));
    *ref->weak_count = 1;
    ref->on_unref = on_unref;
    ref->type = kind;
    ref->s = _root_interpreter(s);
}

void _report_ref_overflow(_ref_t* ref) {
    _set_current_error(ref->s, LM_OVERFLOW, ref->s->source_file);
    _report_error(ref->s, LM_FUNC_ERR);
}

void _ref_counters_cleanup(_ref_t* ref) {
    if (ref->count && ref->weak_count && *ref->weak_count == 1) {
        lm_free(ref->count);
        lm_free(ref->weak_count);
        ref->count = nullptr;
        ref->weak_count = nullptr;
    }
    ref->on_unref = nullptr;
}

static bool _value_refers_to(const lm_value_t* value, const void* record) {
    switch (value->type) {
    case LM_TYPE_USERTYPE_REF:
    case LM_TYPE_ARRAY:
    case LM_TYPE_LIST:
    case LM_TYPE_DICT:
    case LM_TYPE_CLASS:
    case LM_TYPE_ROUTINE: return value->value.array == record;
    default: return false;
    }
}

static void _clear_chain_values(_running_context_t* scope, void* record) {
    for (; scope; scope = scope->prev)
        if (_value_refers_to(&scope->intermediate_value, record))
            memset(&scope->intermediate_value, 0, sizeof(lm_value_t));
}

// Forks of forks are tracked on their own source's list.
static void _clear_fork_values(lm_interpreter_t* s, void* record) {
    if (!s->all_forked) return;
    for (_ls_node_t* node = s->all_forked->next; node; node = node->next) {
        lm_interpreter_t* fork = (lm_interpreter_t*)node->data;
        _clear_chain_values(fork->running_context, record);
        _clear_fork_values(fork, record);
    }
}

// No scope may keep a pointer to a record that is about to be freed.
void _clear_intermediate_value_everywhere(lm_interpreter_t* s, void* record) {
    lm_interpreter_t* root = _root_interpreter(s);
    if (root->running_context && _value_refers_to(&root->running_context->intermediate_value, record))
        memset(&root->running_context->intermediate_value, 0, sizeof(lm_value_t));
    _clear_fork_values(root, record);
}

// Records whose last holder went while another record was being freed. A
// release frees what the record holds, which may free what that holds in
// turn: done by nested calls, a chain of records as long as a program cares
// to build would take a native frame per link and overflow the stack (a
// fiber's is 1 MiB). So only the outermost release frees records; one found
// meanwhile waits here, and every record is its own header, so the header
// is all that waits. The first few wait in place, so releasing a record
// that holds a few others allocates nothing.
enum { _RELEASE_LOCAL_SLOTS = 64 };

typedef struct _release_queue_t {
    bool draining;
    unsigned count;
    unsigned capacity;
    _ref_t** spilled;
    _ref_t* local[_RELEASE_LOCAL_SLOTS];
} _release_queue_t;

static thread_local _release_queue_t _releasing;

static _ref_t** _release_slots(_release_queue_t* q) { return q->spilled ? q->spilled : q->local; }

static bool _queue_release(_release_queue_t* q, _ref_t* ref) {
    unsigned capacity = q->spilled ? q->capacity : (unsigned)_RELEASE_LOCAL_SLOTS;
    if (q->count == capacity) {
        _ref_t** grown = (_ref_t**)lm_malloc(sizeof(_ref_t*) * capacity * 2);
        if (!grown) return false;
        memcpy(grown, _release_slots(q), sizeof(_ref_t*) * q->count);
        lm_free(q->spilled);
        q->spilled = grown;
        q->capacity = capacity * 2;
    }
    _release_slots(q)[q->count++] = ref;
    return true;
}

// Records freed by one release are taken in the order it let go of them,
// as nested calls would have freed them.
static void _reverse_slots(_ref_t** slots, unsigned from, unsigned to) {
    while (from + 1 < to) {
        _ref_t* swap = slots[from];
        slots[from++] = slots[--to];
        slots[to] = swap;
    }
}

_LM_OUT_OF_LINE static void _free_queued(_release_queue_t* q) {
    while (q->count) {
        _ref_t* ref = _release_slots(q)[--q->count];
        unsigned mark = q->count;
        if (ref->on_unref) ref->on_unref(ref, ref);
        _reverse_slots(_release_slots(q), mark, q->count);
    }
    lm_free(q->spilled);
    q->spilled = nullptr;
}

// When the queue cannot grow, the record is freed by a nested call after
// all.
static void _free_released(_ref_t* ref) {
    _release_queue_t* q = &_releasing;
    if (q->draining) {
        if (!_queue_release(q, ref)) ref->on_unref(ref, ref);
        return;
    }
    q->draining = true;
    ref->on_unref(ref, ref);
    if (q->count) _free_queued(q);
    q->draining = false;
}

int _unref(_ref_t* ref, void* record) {
    unsigned old = *ref->count;
    *ref->count = old - 1;
    lm_interpreter_t* s = ref->s;
    bool released = *ref->count == 1;
    if (s) {
        if (!_gc_stays_candidate(ref, record, &s->gc)) _gc_add(ref, record, &s->gc);
        if (released) {
            _gc_note_released(ref, &s->gc);
            _clear_intermediate_value_everywhere(s, record);
        }
    }
    // Every record's release does nothing while others hold it.
    if (released && ref->on_unref) _free_released(ref);
    return released ? 1 : 0;
}

void _unref_usertype_ref(_ref_t* ref, void* record) {
    if (*ref->count != 1) return;
    _usertype_ref_t* ur = (_usertype_ref_t*)record;
    if (ur->dtor) ur->dtor(ref->s, ur->usertype);
    lm_free(ur->calc_operators);
    _ref_counters_cleanup(ref);
    lm_free(ur);
}

static void _clone_usertype_ref(_usertype_ref_t* src, _object_t* tgt) {
    void* data = src->clone ? src->clone(src->ref.s, src->usertype) : nullptr;
    if (!data) {
        tgt->type = _KIND_NIL;
        return;
    }
    _usertype_ref_t* ur = (_usertype_ref_t*)lm_malloc(sizeof(_usertype_ref_t));
    memcpy(ur, src, sizeof(_usertype_ref_t));
    ur->usertype = data;
    if (src->calc_operators)
        ur->calc_operators = (lm_meta_operator_t*)lm_memdup(src->calc_operators, lm_block_size(src->calc_operators));
    _create_ref(&ur->ref, _unref_usertype_ref, _KIND_USERTYPE_REF, src->ref.s);
    _ref(&ur->ref, ur);
    tgt->data.usertype_ref = ur;
}

static void _clone_array_deep(lm_interpreter_t* s, _array_t* src, _object_t* tgt) {
    _array_t* arr = _create_array(s, lm_strdup(src->name), src->type);
    arr->count = src->count;
    arr->dimension_count = src->dimension_count;
    memcpy(arr->dimensions, src->dimensions, sizeof(arr->dimensions));
    _init_array(arr);
    for (unsigned i = 0; arr->raw && i < arr->count; ++i) {
        if (src->type == _KIND_REAL) {
            ((float*)arr->raw)[i] = ((float*)src->raw)[i];
        } else if (src->type == _KIND_STRING) {
            const char* text = ((char**)src->raw)[i];
            ((char**)arr->raw)[i] = lm_strdup(text);
        }
    }
    tgt->data.array = arr;  // the creator's hold becomes the target's
}

static void _clone_list_deep(lm_interpreter_t* s, _list_t* src, _object_t* tgt) {
    if (!_fill_ranged(src)) {
        tgt->type = _KIND_NIL;
        return;
    }
    _list_t* coll = _create_list(s);
    _ref(&coll->ref, coll);
    for (_ls_node_t* node = src->list->next; node; node = node->next) {
        _object_t element;
        _clone_object(s, (_object_t*)node->data, &element, false, false);
        _push_list(coll, nullptr, _element_of(&element));
    }
    tgt->data.list = coll;
}

static int _clone_dict_entry(void* data, void* extra);
static _dict_t* _cloning_dict;

static int _clone_dict_entry(void* data, void* extra) {
    _object_t key, value;
    _clone_object(_cloning_dict->ref.s, (_object_t*)extra, &key, false, false);
    _clone_object(_cloning_dict->ref.s, (_object_t*)data, &value, false, false);
    _set_dict(_cloning_dict, nullptr, nullptr, _element_of(&key), _element_of(&value));
    return 0;
}

static void _clone_dict_deep(lm_interpreter_t* s, _dict_t* src, _object_t* tgt) {
    _dict_t* coll = _create_dict(s);
    _ref(&coll->ref, coll);
    _dict_t* outer = _cloning_dict;
    _cloning_dict = coll;
    _ht_foreach(src->dict, _clone_dict_entry);
    _cloning_dict = outer;
    tgt->data.dict = coll;
}

static void _clone_shared_record(_object_t* obj, _object_t* tgt) {
    _copy_payload(tgt, obj);
    _ref_t* ref = nullptr;
    switch (obj->type) {
    case _KIND_ARRAY: ref = &obj->data.array->ref; break;
    case _KIND_LIST: ref = &obj->data.list->ref; break;
    case _KIND_DICT: ref = &obj->data.dict->ref; break;
    case _KIND_CLASS: ref = &obj->data.instance->ref; break;
    default: break;
    }
    if (ref) _ref(ref, tgt->data.array);
}

int _clone_object(lm_interpreter_t* s, _object_t* obj, _object_t* tgt, bool keep_routines, bool deep) {
    memset(tgt, 0, sizeof(_object_t));
    if (_is_shared_object(obj)) return 0;
    if (obj->type == _KIND_VAR) return _clone_object(s, obj->data.variable->data, tgt, keep_routines, deep);
    tgt->type = obj->type;
    switch (obj->type) {
    case _KIND_STRING: tgt->data.string = lm_strdup(obj->data.string); break;
    case _KIND_USERTYPE_REF: _clone_usertype_ref(obj->data.usertype_ref, tgt); break;
    case _KIND_ARRAY:
        if (deep) _clone_array_deep(s, obj->data.array, tgt);
        else _clone_shared_record(obj, tgt);
        break;
    case _KIND_LIST:
        if (deep) _clone_list_deep(s, obj->data.list, tgt);
        else _clone_shared_record(obj, tgt);
        break;
    case _KIND_DICT:
        if (deep) _clone_dict_deep(s, obj->data.dict, tgt);
        else _clone_shared_record(obj, tgt);
        break;
    case _KIND_LIST_ITERATOR:
    case _KIND_DICT_ITERATOR: _copy_iterator(tgt, obj); break;
    case _KIND_CLASS: _clone_shared_record(obj, tgt); break;
    case _KIND_ROUTINE:
        tgt->data.routine = obj->data.routine;
        tgt->is_ref = (keep_routines || obj->data.routine->type != _ROUTINE_LAMBDA) ? 1 : 0;
        // An owned lambda is one more holder of it.
        if (!tgt->is_ref) _ref(&tgt->data.routine->ref, tgt->data.routine);
        break;
    case _KIND_FUNC:
    case _KIND_LABEL:
    case _KIND_IMPORT_BEGIN:
    case _KIND_IMPORT_END: break;
    default: _copy_payload(tgt, obj); break;
    }
    return 1;
}

// h = h * 5 + byte over all of a value's bytes, eight at a time: a word of
// zeros only multiplies by 5^8, and most of a number's bytes are zeros, so
// a word whose upper half is zero, as a number's is, multiplies by 5^4 there.
static unsigned _hash_word(unsigned h, const unsigned char* bytes) {
    for (int j = 0; j < 4; ++j) h = h * 5u + bytes[j];
    uint32_t upper;
    memcpy(&upper, bytes + 4, sizeof(upper));
    if (!upper) return h * 625u;
    for (int j = 4; j < 8; ++j) h = h * 5u + bytes[j];
    return h;
}

// A zero byte only multiplies by 5, so a zero word multiplies by 5^8 and the
// zero words that end the bytes of a number (all but its first) by one power
// worked out beforehand. A kind other than a user type has its first word
// only (_payload_bytes): the rest counts as the zeros it is in a whole record.
static constexpr unsigned _FIVE_TO_THE_REST = [] {
    unsigned power = 1;
    for (int i = 8; i < LM_USERTYPE_SIZE; ++i) power *= 5u;
    return power;
}();

static unsigned _hash_one_word(unsigned h, const _object_t* obj) {
    return _hash_word(h, obj->data.raw) * _FIVE_TO_THE_REST;
}

static unsigned _hash_raw_bytes(unsigned h, const _object_t* obj) {
    const unsigned char* raw = obj->data.raw;
    static_assert(LM_USERTYPE_SIZE % 8 == 0, "the value's bytes are taken a word at a time");
    const unsigned five_to_eight = 390625u;
    const unsigned five_to_the_rest = _FIVE_TO_THE_REST;
    if (obj->type != _KIND_USERTYPE) return _hash_one_word(h, obj);
    uint64_t rest = 0;
    for (int i = 8; i < LM_USERTYPE_SIZE; i += 8) {
        uint64_t word;
        memcpy(&word, raw + i, sizeof(word));
        rest |= word;
    }
    if (!rest) return _hash_word(h, raw) * five_to_the_rest;
    for (int i = 0; i < LM_USERTYPE_SIZE; i += 8) {
        uint64_t word;
        memcpy(&word, raw + i, sizeof(word));
        h = word ? _hash_word(h, raw + i) : h * five_to_eight;
    }
    return h;
}

static unsigned _hash_other_object(_ht_node_t* ht, _object_t* obj);

// Numbers, the commonest keys, are hashed by their bytes, as any other kind
// without a hash of its own is, with no frame for the others' ways.
unsigned _ht_hash_object(_ht_node_t* ht, void* key) {
    unsigned n = ht->array_size;
    if (n <= 1) return 0;
    _object_t* obj = (_object_t*)key;
    if (_is_number_kind(obj->type)) return _hash_one_word((unsigned)obj->type, obj) % n;
    return _hash_other_object(ht, obj);
}

_LM_OUT_OF_LINE static unsigned _hash_other_object(_ht_node_t* ht, _object_t* obj) {
    unsigned n = ht->array_size;
    // An instance with HASH is hashed as the integer it answers.
    unsigned answer = 0;
    if (obj->type == _KIND_CLASS && _class_hash(obj->data.instance, &answer)) {
        _object_t integer;
        memset(&integer, 0, sizeof(integer));
        integer.type = _KIND_INTEGER;
        integer.data.integer = (int)answer;
        return _ht_hash_object(ht, &integer);
    }
    if (obj->type == _KIND_USERTYPE_REF && obj->data.usertype_ref->hash) {
        _usertype_ref_t* ur = obj->data.usertype_ref;
        return (ur->hash(ur->ref.s, ur->usertype) + 35u) % n;
    }
    if (obj->type == _KIND_STRING) {
        unsigned h = 0;
        for (const char* p = _string_text(obj->data.string); *p; ++p) h = h * 5u + (unsigned)(int)(signed char)*p;
        return ((h % n) + 20u) % n;
    }
    return _hash_raw_bytes((unsigned)obj->type, obj) % n;
}

// Spreads nearby values over an index's low bits.
static uint32_t _spread_bits(uint32_t h) {
    h ^= h >> 16;
    h *= 0x85ebca6bu;
    h ^= h >> 13;
    h *= 0xc2b2ae35u;
    h ^= h >> 16;
    return h;
}

// Integers, reals and strings are equal as keys exactly when their values
// are, so the value alone gives a full hash; other kinds may compare through
// HASH / COMPARE methods or a host's functions and have none. Integers that
// differ only in their last three bits, the keys a counted loop makes, share
// a run of eight neighbouring slots, so a walk over them reads the index in
// order; the runs themselves are spread.
bool _ht_fine_hash_object(void* key, uint32_t* out) {
    _object_t* obj = (_object_t*)key;
    if (obj->type == _KIND_INTEGER) {
        uint32_t k = (uint32_t)obj->data.integer;
        *out = (_spread_bits((k >> 3) ^ (uint32_t)obj->type) << 3) | (k & 7u);
        return true;
    }
    uint32_t h = 2166136261u;
    switch (obj->type) {
    case _KIND_REAL: memcpy(&h, &obj->data.real, sizeof(h)); break;
    case _KIND_STRING:
        for (const char* p = _string_text(obj->data.string); *p; ++p) h = (h ^ (unsigned char)*p) * 16777619u;
        break;
    default: return false;
    }
    *out = _spread_bits(h) ^ (uint32_t)obj->type;
    return true;
}

// The bytes compared from the last one down. On a little-endian machine a
// word orders by value as its bytes do from its highest address down, so
// the words are compared instead, from the last one down.
// Both are of one kind, so they have as many bytes.
static int _cmp_raw_bytes(const _object_t* a, const _object_t* b) {
    int bytes = (int)_payload_bytes(a->type);
    if constexpr (std::endian::native == std::endian::little) {
        for (int i = bytes - 8; i >= 0; i -= 8) {
            uint64_t x, y;
            memcpy(&x, a->data.raw + i, sizeof(x));
            memcpy(&y, b->data.raw + i, sizeof(y));
            if (x != y) return x < y ? -1 : 1;
        }
        return 0;
    }
    for (int i = bytes - 1; i >= 0; --i) {
        if (a->data.raw[i] != b->data.raw[i]) return a->data.raw[i] < b->data.raw[i] ? -1 : 1;
    }
    return 0;
}

int _ht_cmp_object(void* left, void* right) {
    _object_t* a = (_object_t*)left;
    _object_t* b = (_object_t*)right;
    if (a->type != b->type) return a->type < b->type ? -1 : 1;
    // Numbers, the commonest keys, are compared by their bytes alone.
    if (_is_number_kind(a->type)) return _cmp_raw_bytes(a, b);
    if (a->type == _KIND_USERTYPE_REF) {
        _usertype_ref_t* ua = a->data.usertype_ref;
        _usertype_ref_t* ub = b->data.usertype_ref;
        if (ua->cmp) return ua->cmp(ua->ref.s, ua->usertype, ub->usertype);
        if (ub->cmp) return ub->cmp(ua->ref.s, ua->usertype, ub->usertype);
    }
    int order = 0;
    if (a->type == _KIND_CLASS && _class_compare(a->data.instance, b->data.instance, &order)) return order;
    if (a->type == _KIND_STRING) return strcmp(_string_text(a->data.string), _string_text(b->data.string));
    return _cmp_raw_bytes(a, b);
}

int _ls_cmp_extra_object(void* node, void* info) {
    return _ht_cmp_object(((_ls_node_t*)node)->extra, info);
}

void _mark_edge_destroy_string(_ls_node_t* list, char* text) {
    _object_t* obj = _create_object();
    obj->type = _KIND_STRING;
    obj->data.string = text;
    _ls_pushback(list, obj);
}

static bool _value_equals_object(const lm_value_t* value, _object_t* obj) {
    lm_value_t converted;
    memset(&converted, 0, sizeof(converted));
    if (_internal_object_to_public_value(obj, &converted) != LM_FUNC_OK) return false;
    if (converted.type != value->type) return false;
    switch (value->type) {
    case LM_TYPE_NIL: return true;
    case LM_TYPE_INTEGER:
    case LM_TYPE_REAL:
    case LM_TYPE_TYPE: return memcmp(&converted.value, &value->value, 4) == 0;
    case LM_TYPE_USERTYPE:
    case LM_TYPE_UNKNOWN: return memcmp(&converted.value, &value->value, LM_USERTYPE_SIZE) == 0;
    default: return memcmp(&converted.value, &value->value, sizeof(void*)) == 0;
    }
}

// _try_clear_intermediate_value for what is no number.
bool _try_clear_shown_value(_object_t* obj, _running_context_t* scope) {
    if (!_value_equals_object(&scope->intermediate_value, obj)) return false;
    memset(&scope->intermediate_value, 0, sizeof(lm_value_t));
    return true;
}

static void _flush_deferred(lm_interpreter_t* s, _ls_node_t* list) {
    // Most statements leave nothing behind.
    if (!list || !list->prev) return;
    while (_object_t* obj = (_object_t*)_ls_popback(list)) {
        _try_clear_intermediate_value(obj, s->running_context);
        if (_dispose_object(obj)) lm_free(obj);
    }
}

void _destroy_edge_objects(lm_interpreter_t* s) { _flush_deferred(s, s->edge_destroy_objects); }

void _flush_temporary_objects(lm_interpreter_t* s) { _flush_deferred(s, s->temporary_objects); }

const char* _string_text(const char* text) { return text ? text : "(EMPTY)"; }

int _real_to_int(double d) {
    if (std::isnan(d) || d < (double)INT_MIN || d >= 2147483648.0) return INT_MIN;
    return (int)d;
}

