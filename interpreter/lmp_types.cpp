// Stacked and referenced script types: making and reading them, their
// display names, the trampolines that turn the core's callbacks into the
// library's, and the script function TYPEOF.
#include <cstdio>
#include <cstring>

#include "lmp_record.h"

// Packs a type code and its data into the bytes of a USERTYPE value, with no allocation and no
// counting. The record is also returned, so a caller that needs just the record may pass a null
// out.
LMPStacked lmp_new_stk(lm_interpreter_t*, lm_value_t* out, unsigned int type, LMPStackedData data) {
    LMPStacked stacked;
    stacked.type = type;
    stacked.data = data;
    if (out) {
        // Cleared first so that bytes the record does not cover hold zeros and not leftovers.
        memset(out, 0, sizeof(lm_value_t));
        out->type = LM_TYPE_USERTYPE;
        // Copied bytewise because the value's storage is a plain byte area. LMPStacked must not
        // grow beyond that area.
        memcpy(out->value.usertype, &stacked, sizeof(stacked));
    }
    return stacked;
}

bool lmp_is_stk(lm_value_t v) { return v.type == LM_TYPE_USERTYPE; }

unsigned int lmp_get_stk_type(lm_value_t v) {
    unsigned int type;
    // Relies on the type code being the first member of LMPStacked. The value's own type is not
    // checked, so callers test lmp_is_stk first, as TYPEOF does.
    memcpy(&type, v.value.usertype, sizeof(type));
    return type;
}

LMPStacked lmp_get_stk(lm_value_t v) {
    LMPStacked stacked;
    memcpy(&stacked, v.value.usertype, sizeof(stacked));
    return stacked;
}

void lmp_get_stk_data(lm_value_t v, LMPStackedData* out) {
    // The data is expected directly behind the type code. This offset matches what lmp_new_stk
    // stored as long as LMPStacked has no padding between the two.
    if (out) memcpy(out, v.value.usertype + sizeof(unsigned int), sizeof(LMPStackedData));
}

// A second name for a code replaces the first, with a note on stderr.
template <typename Code>
static void lmp_register_name(std::map<Code, std::string>& names, Code type, const char* name, const char* note) {
    auto found = names.find(type);
    if (found != names.end()) fputs(note, stderr);
    // A null name is stored as an empty text, which still counts as registered and so hides the
    // fallback.
    names[type] = name ? name : "";
}

template <typename Code>
static const char* lmp_find_name(const std::map<Code, std::string>& names, Code type, const char* fallback) {
    // The result points into the map's own string, so it must be copied if it is to outlast a new
    // registration of the same code or the interpreter's wrapper.
    auto found = names.find(type);
    return found == names.end() ? fallback : found->second.c_str();
}

void lmp_register_stk_type_name(lm_interpreter_t* s, unsigned int type, const char* name) {
    LMPInterpreter* p = lmp_get_interpreter_plus(s);
    if (p) lmp_register_name(p->stk_type_names, type, name, "Stacked type already registered.");
}

const char* lmp_get_stk_type_name(lm_interpreter_t* s, unsigned int type) {
    LMPInterpreter* p = lmp_get_interpreter_plus(s);
    return p ? lmp_find_name(p->stk_type_names, type, "VAL") : "VAL";
}

static lm_meta_status_e lmp_push_name(lm_interpreter_t* s, void** l, const char* name) {
    // The name may belong to the map or be a literal, and the core frees what is pushed, so it
    // gets a copy.
    lm_push_string(s, l, lm_strdup(name));
    return LM_META_STATUS_ANSWERED;
}

lm_meta_status_e lmp_push_stk_type(lm_interpreter_t* s, void** l, lm_value_t* v) {
    return lmp_push_name(s, l, v ? lmp_get_stk_type_name(s, lmp_get_stk_type(*v)) : "VAL");
}

void lmp_register_ref_type_name(lm_interpreter_t* s, long type, const char* name) {
    LMPInterpreter* p = lmp_get_interpreter_plus(s);
    if (p) lmp_register_name(p->ref_type_names, type, name, "Referenced type already registered.");
}

const char* lmp_get_ref_type_name(lm_interpreter_t* s, long type) {
    LMPInterpreter* p = lmp_get_interpreter_plus(s);
    return p ? lmp_find_name(p->ref_type_names, type, "REF") : "REF";
}

lm_meta_status_e lmp_push_ref_type(lm_interpreter_t* s, void** l, lm_value_t*, const char*, LMPReferenced* ref) {
    return lmp_push_name(s, l, ref ? lmp_get_ref_type_name(s, ref->type) : "REF");
}

long lmp_get_ref_type(LMPReferenced* ref) { return ref ? ref->type : 0; }

void* lmp_get_ref_ptr(LMPReferenced* ref, LMPBytes* out) {
    if (!ref) return nullptr;
    if (out) {
        out->data = ref->data;
        out->extra = ref->extra;
    }
    return ref->data;
}

// Wraps a library object in a counted record and makes out refer to it. A null result means that
// no record was made and data was not touched, so the caller still owns the object.
LMPReferenced* lmp_new_ref(lm_interpreter_t* s, lm_value_t* out, long type, void* data, lm_dtor_func_t destroy,
                           lm_clone_func_t clone, lm_hash_func_t hash, lm_cmp_func_t compare,
                           lmp_ref_fmt_func_t format) {
    if (!out || !s) return nullptr;
    LMPReferenced* ref = lmp_new<LMPReferenced>();
    if (!ref) return nullptr;
    ref->type = type;
    ref->data = data;
    ref->extra = 0;
    ref->destroy = destroy;
    ref->clone = clone;
    ref->hash = hash;
    ref->compare = compare;
    ref->format = format;
    // The core knows the record and not the object, so it gets trampolines that unwrap the record
    // and call the library's function. A callback the library left out is passed as null; NET
    // values, for example, come without a clone function.
    lm_make_ref_value(s, ref, out, destroy ? lmp_ref_dtor_func : nullptr, clone ? lmp_ref_clone_func : nullptr,
                      hash ? lmp_ref_hash_func : nullptr, compare ? lmp_ref_cmp_func : nullptr,
                      format ? lmp_ref_fmt_func : nullptr);
    return ref;
}

static bool lmp_is_lambda(lm_value_t v) {
    lm_routine_type_e kind;
    // The query needs no interpreter. A failed query counts as not a lambda, and kind is read
    // after success alone.
    return lm_get_routine_type(nullptr, v, &kind) == LM_FUNC_OK && kind == LM_ROUTINE_TYPE_LAMBDA;
}

// Tells which values carry a reference count and so must be released after a pop. Among routines
// just lambdas do; texts and stacked values do not.
bool lmp_is_ref(lm_value_t v) {
    switch (v.type) {
    case LM_TYPE_USERTYPE_REF:
    case LM_TYPE_ARRAY:
    case LM_TYPE_LIST:
    case LM_TYPE_LIST_ITERATOR:
    case LM_TYPE_DICT:
    case LM_TYPE_DICT_ITERATOR:
    case LM_TYPE_CLASS: return true;
    case LM_TYPE_ROUTINE: return lmp_is_lambda(v);
    default: return false;
    }
}

int lmp_gc_ref(lm_interpreter_t* s, lm_value_t v) {
    if (!lmp_is_ref(v)) return LM_FUNC_OK;
    // Taking and giving back one reference leaves a held value's count as it was, while a value
    // nobody holds drops back to zero and can be released by the core.
    if (int result = lm_ref_value(s, nullptr, v)) return result;
    return lm_unref_value(s, nullptr, v);
}

// Disposing handlers hear the value before the library frees its object.
void lmp_ref_dtor_func(lm_interpreter_t* s, void* record) {
    if (!s || !record) return;
    LMPReferenced* ref = (LMPReferenced*)record;
    LMPInterpreter* p = lmp_get_interpreter_plus(s);
    if (p) lmp_dispatch(p->disposing_handlers, [p, ref](LMPDisposingHandler* h) { h->onDispose(p, ref); });
    // The object goes after the handlers have run and before the record, because the handlers get
    // the record and destroy needs its data pointer. Without a wrapper the handlers are skipped
    // but the object is still freed.
    if (ref->destroy) ref->destroy(s, ref->data);
    lmp_delete(ref);
}

void* lmp_ref_clone_func(lm_interpreter_t* s, void* record) {
    LMPReferenced* ref = (LMPReferenced*)record;
    if (!s || !ref || !ref->clone) return nullptr;
    void* data = ref->clone(s, ref->data);
    if (!data) return nullptr;
    // The copy takes over type, extra and callbacks from the original; just the object pointer is
    // replaced by the cloned one.
    LMPReferenced* copy = lmp_new<LMPReferenced>(*ref);
    if (copy) copy->data = data;
    return copy;
}

unsigned lmp_ref_hash_func(lm_interpreter_t* s, void* record) {
    LMPReferenced* ref = (LMPReferenced*)record;
    if (!s || !ref || !ref->hash) return 0;
    return ref->hash(s, ref->data);
}

int lmp_ref_cmp_func(lm_interpreter_t* s, void* a, void* b) {
    LMPReferenced* left = (LMPReferenced*)a;
    LMPReferenced* right = (LMPReferenced*)b;
    if (!s || !left || !right) return 0;
    // The left value's comparison wins and the right one's is the substitute. Either way the
    // objects are passed in left, right order, so the function may be given an object of another
    // type than its own.
    lm_cmp_func_t compare = left->compare ? left->compare : right->compare;
    if (compare) return compare(s, left->data, right->data);
    // Without a comparison the record addresses give the order: a record equals itself and differs
    // from any other.
    intptr_t x = (intptr_t)left;
    intptr_t y = (intptr_t)right;
    return x < y ? -1 : (x > y ? 1 : 0);
}

int lmp_ref_fmt_func(lm_interpreter_t* s, void* record, char* buffer, unsigned size) {
    LMPReferenced* ref = (LMPReferenced*)record;
    if (!s || !ref || !buffer || !ref->format) return 0;
    // Unlike the other callbacks, the formatter gets the whole record, so it can also read the
    // type and extra.
    return ref->format(s, ref, buffer, size);
}

// TYPEOF(v): the registered name of a stacked value's type.
int lmp_func_typeof(lm_interpreter_t* s, void** l) {
    lm_value_t arg = lmp_nil();
    int result = lm_attempt_open_bracket(s, l);
    if (result == LM_FUNC_OK) result = lm_pop_value(s, l, &arg);
    if (result == LM_FUNC_OK) result = lm_attempt_close_bracket(s, l);
    if (result == LM_FUNC_OK) {
        // Referenced values are refused here as well, although they have registered names; those
        // are read through their TYPE member.
        if (lmp_is_stk(arg))
            lmp_push_stk_type(s, l, &arg);
        else
            result = lm_raise_error(s, l, LM_UNEXPECTED_TYPE, LM_FUNC_ERR);
    }
    // Done on the failing paths too, since the value may have been popped before the bracket or
    // the type was found wrong.
    if (lmp_is_ref(arg)) {
        int released = lm_unref_value(s, l, arg);
        if (released != LM_FUNC_OK) result = released;
    }
    return result;
}
