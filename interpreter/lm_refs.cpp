// Host data as counted user-type references, and the holders the host takes
// and drops on any counted value. A reference starts with no holder: whoever
// stores or pushes it first holds it.
#include <cstring>

#include "lm_internal.h"

// Wraps host data in counted records and lets the host take or drop holders on values. The
// functions that work on an existing value first sort it by type: a counted record is reached
// through its header, while iterators and named routines get their own early answer where holders
// are taken or dropped. A value of the wrong type mostly goes through one shared failure helper,
// which records the error at the caller's node and returns LM_FUNC_ERR. A null interpreter fails
// at once with nothing recorded.
static _object_t* _refs_at(void** l) { return l ? _node_object((_ls_node_t*)*l) : nullptr; }

// Records the error unless one is pending; the call fails either way.
static int _refs_fail(lm_interpreter_t* s, void** l, lm_error_e err) {
    return _handle_error_on_obj(s, err, s->source_file, _refs_at(l), LM_FUNC_ERR);
}

// The header of the counted record behind a value, or null when the value
// holds none (named routines are owned by the program, not counted).
static _ref_t* _counted_header(const lm_value_t* val) {
    // Each case tests the record pointer first, because the address of a member inside a null
    // record need not be null, and callers read null as "not counted".
    switch (val->type) {
    case LM_TYPE_USERTYPE_REF: return val->value.usertype_ref ? &val->value.usertype_ref->ref : nullptr;
    case LM_TYPE_LIST: return val->value.list ? &val->value.list->ref : nullptr;
    case LM_TYPE_DICT: return val->value.dict ? &val->value.dict->ref : nullptr;
    case LM_TYPE_ARRAY: return val->value.array ? &val->value.array->ref : nullptr;
    case LM_TYPE_CLASS: return val->value.instance ? &val->value.instance->ref : nullptr;
    case LM_TYPE_ROUTINE: {
        _routine_t* r = val->value.routine;
        return r && r->type == _ROUTINE_LAMBDA ? &r->ref : nullptr;
    }
    default: return nullptr;
    }
}

// A routine value with a null pointer also answers true, since it has no header either.
static bool _is_named_routine(const lm_value_t* val) {
    return val->type == LM_TYPE_ROUTINE && !_counted_header(val);
}

static bool _is_locking_iterator(const lm_value_t* val) {
    if (val->type == LM_TYPE_LIST_ITERATOR) return val->value.list_it && val->value.list_it->locking;
    if (val->type == LM_TYPE_DICT_ITERATOR) return val->value.dict_it && val->value.dict_it->locking;
    return false;
}

// Whatever out held is overwritten without being released, so the caller must have let go of it
// before.
int lm_make_ref_value(lm_interpreter_t* s, void* data, lm_value_t* out, lm_dtor_func_t dtor, lm_clone_func_t clone,
                      lm_hash_func_t hash, lm_cmp_func_t cmp, lm_fmt_func_t fmt) {
    if (!s || !out) return LM_FUNC_ERR;
    _usertype_ref_t* ur = (_usertype_ref_t*)lm_malloc(sizeof(_usertype_ref_t));
    // Clearing leaves the operator table null, which lm_override_value relies on to know it must
    // still allocate one.
    memset(ur, 0, sizeof(_usertype_ref_t));
    ur->usertype = data;
    ur->dtor = dtor;
    ur->clone = clone;
    ur->hash = hash;
    ur->cmp = cmp;
    ur->fmt = fmt;
    // This must follow the clearing, which would otherwise wipe the header it sets up.
    _create_ref(&ur->ref, _unref_usertype_ref, _KIND_USERTYPE_REF, s);
    memset(out, 0, sizeof(lm_value_t));
    out->type = LM_TYPE_USERTYPE_REF;
    out->value.usertype_ref = ur;
    return LM_FUNC_OK;
}

// Hands back the same pointer given to lm_make_ref_value and takes no holder; on failure out is
// left untouched.
int lm_get_ref_value(lm_interpreter_t* s, void** l, lm_value_t val, void** out) {
    if (!s || !out) return LM_FUNC_ERR;
    if (val.type != LM_TYPE_USERTYPE_REF || !val.value.usertype_ref) return _refs_fail(s, l, LM_UNEXPECTED_TYPE);
    *out = val.value.usertype_ref->usertype;
    return LM_FUNC_OK;
}

int lm_ref_value(lm_interpreter_t* s, void** l, lm_value_t val) {
    if (!s) return LM_FUNC_ERR;
    // These have no header, so without this early answer they would end in the error below.
    if (val.type == LM_TYPE_LIST_ITERATOR || val.type == LM_TYPE_DICT_ITERATOR || _is_named_routine(&val))
        return LM_FUNC_OK;
    _ref_t* header = _counted_header(&val);
    if (!header) return _refs_fail(s, l, LM_REFERENCED_TYPE_EXPECTED);
    // The pointer is read through the array member whatever the type, which relies on the payload
    // members sharing storage.
    _ref(header, val.value.array);
    return LM_FUNC_OK;
}

// A non-locking iterator has no holders: dropping it destroys it.
int lm_unref_value(lm_interpreter_t* s, void** l, lm_value_t val) {
    if (!s) return LM_FUNC_ERR;
    if ((val.type == LM_TYPE_LIST_ITERATOR || val.type == LM_TYPE_DICT_ITERATOR) && !_is_locking_iterator(&val)) {
        _try_purge_it(&val, nullptr);
        return LM_FUNC_OK;
    }
    if (_is_named_routine(&val)) return LM_FUNC_OK;
    _ref_t* header = _counted_header(&val);
    if (!header) return _refs_fail(s, l, LM_REFERENCED_TYPE_EXPECTED);
    _unref(header, val.value.array);
    return LM_FUNC_OK;
}

// The checker is kept on the record, so each value pointing to that record shares it.
int lm_set_alive_checker_of_value(lm_interpreter_t* s, void** l, lm_value_t val, lm_alive_value_checker_t checker) {
    if (!s) return LM_FUNC_ERR;
    if (val.type != LM_TYPE_USERTYPE_REF || !val.value.usertype_ref)
        return _refs_fail(s, l, LM_REFERENCED_TYPE_EXPECTED);
    val.value.usertype_ref->alive_checker = checker;
    return LM_FUNC_OK;
}

// Turns a single-bit flag into its table index: 4 is 1 << 2 and gives slot 2, while 6 has two
// bits, matches no slot and gives -1.
static int _operator_slot(lm_meta_func_e which) {
    for (int slot = 0; slot < _META_OPERATOR_COUNT; ++slot)
        if ((int)which == 1 << slot) return slot;
    return -1;
}

// The kind in which decides what fn is cast to, so the caller must pass a function of the matching
// signature.
int lm_override_value(lm_interpreter_t* s, void** l, lm_value_t val, lm_meta_func_e which, void* fn) {
    if (!s || !l || val.type != LM_TYPE_USERTYPE_REF || !val.value.usertype_ref) return LM_FUNC_ERR;
    _usertype_ref_t* ur = val.value.usertype_ref;
    int slot = _operator_slot(which);
    if (slot >= 0) {
        if (!ur->calc_operators) {
            size_t size = sizeof(lm_meta_operator_t) * _META_OPERATOR_COUNT;
            ur->calc_operators = (lm_meta_operator_t*)lm_malloc(size);
            // Slots not overridden must read as null.
            memset(ur->calc_operators, 0, size);
        }
        ur->calc_operators[slot] = (lm_meta_operator_t)fn;
    } else if (which == LM_META_FUNC_COLL) {
        ur->coll_func = (lm_meta_func_t)fn;
    } else if (which == LM_META_FUNC_MEMBER) {
        ur->generic_func = (lm_meta_func_t)fn;
    }
    return LM_FUNC_OK;
}

// Releases a value the host holds: its text, or its holder of a record.
int lm_dispose_value(lm_interpreter_t* s, lm_value_t val) {
    if (!s) return LM_FUNC_ERR;
    if (val.type == LM_TYPE_STRING) {
        lm_free(val.value.string);
        return LM_FUNC_OK;
    }
    // Only the local copy is changed here, so the host must not use its own value again after the
    // call.
    _assign_public_value(&val, nullptr);
    return LM_FUNC_OK;
}
