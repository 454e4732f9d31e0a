#pragma once
// Small helpers the data libraries share over referenced script values.
#include <cstdint>

#include "lib_common.h"
#include "lmp_types.h"

// The data behind a USERTYPE_REF value of the referenced type `type`; null
// for any other value. No error is raised and no reference taken.
inline void* script_ref_data(lm_interpreter_t* s, const lm_value_t& value, long type) {
    if (value.type != LM_TYPE_USERTYPE_REF || !value.value.usertype_ref) return nullptr;
    void* record = nullptr;
    if (lm_get_ref_value(s, nullptr, value, &record) != LM_FUNC_OK || !record) return nullptr;
    auto* ref = static_cast<LMPReferenced*>(record);
    return lmp_get_ref_type(ref) == type ? ref->data : nullptr;
}

// Releases a popped value; the first failure wins over `result`.
inline int script_release(lm_interpreter_t* s, void** l, const lm_value_t& value, int result) {
    if (!lmp_is_ref(value)) return result;
    int released = lm_unref_value(s, l, value);
    return result != LM_FUNC_OK ? result : released;
}

// The common extended error "Invalid data".
inline int script_raise_invalid_data(lm_interpreter_t* s, void** l) {
    return lm_raise_error(s, l, LM_EXTENDED_ABORT, LM_EXTENDED_ABORT_BASE + (int)COMMON_ERROR_INVALID_DATA);
}

// Answers TYPE for a referenced value: its registered type name.
inline lm_meta_status_e script_push_ref_type(lm_interpreter_t* s, void** l, lm_value_t* value) {
    void* record = nullptr;
    lm_get_ref_value(s, l, *value, &record);
    return lmp_push_ref_type(s, l, value, nullptr, static_cast<LMPReferenced*>(record));
}

// Hash and order of records that compare by identity.
inline unsigned script_address_hash(lm_interpreter_t*, void* data) {
    return static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(data));
}

inline int script_address_compare(lm_interpreter_t*, void* a, void* b) {
    auto x = reinterpret_cast<std::uintptr_t>(a), y = reinterpret_cast<std::uintptr_t>(b);
    return x > y ? 1 : (x < y ? -1 : 0);
}
