#pragma once
// What the data libraries' script functions share: the object behind a
// value of a referenced type, the hash and order of two such values by the
// addresses of their objects (so two values are equal only when they hold
// the same object), the interpreter's file pather, pushing a text,
// releasing popped values and ending a verb handler.
#include <cstdint>

#include "lib_common.h"
#include "file.h"
#include "lm_api.h"
#include "lm_memory.h"
#include "lmp_types.h"

// The record of a value of the given type code that holds an object, or
// null for any other value; raises nothing.
inline LMPReferenced* ref_record(lm_interpreter_t* s, const lm_value_t& value, long code) {
    if (value.type != LM_TYPE_USERTYPE_REF || !value.value.usertype_ref) return nullptr;
    void* record = nullptr;
    if (lm_get_ref_value(s, nullptr, value, &record) != LM_FUNC_OK || !record) return nullptr;
    auto* ref = static_cast<LMPReferenced*>(record);
    return lmp_get_ref_type(ref) == code && ref->data ? ref : nullptr;
}

template <typename T>
T* ref_object(lm_interpreter_t* s, const lm_value_t& value, long code) {
    LMPReferenced* ref = ref_record(s, value, code);
    return ref ? static_cast<T*>(ref->data) : nullptr;
}

template <typename T>
unsigned lmp_hash_func(lm_interpreter_t*, void* data) {
    return static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(data));
}

template <typename T>
int lmp_cmp_func(lm_interpreter_t*, void* a, void* b) {
    auto x = reinterpret_cast<std::uintptr_t>(a);
    auto y = reinterpret_cast<std::uintptr_t>(b);
    return x > y ? 1 : (x < y ? -1 : 0);
}

// Drops the reference of a popped value of a counted kind; the first failing
// code stands.
inline int release_popped(lm_interpreter_t* s, void** l, const lm_value_t& value, int result) {
    if (!lmp_is_ref(value)) return result;
    int released = lm_unref_value(s, l, value);
    return result != LM_FUNC_OK ? result : released;
}

// Pushes a copy of the text, which the interpreter then owns.
inline int push_text(lm_interpreter_t* s, void** l, const char* text) {
    return lm_push_string(s, l, lm_strdup(text ? text : ""));
}

// The pather script paths go through; null when the host attached none.
inline FilePather* script_pather(lm_interpreter_t* s) {
    return static_cast<FilePather*>(lmp_get_file_pather(lmp_get_interpreter_plus(s)));
}

// A verb handler's ending: the push's code is its result, and a failed push
// marks the record as having raised its own error.
inline bool verb_pushed(int* ret, CommonReferencedInfo* info, int result) {
    *ret = result;
    info->error_raised = result != LM_FUNC_OK;
    return !info->error_raised;
}
