/*
 * Keeps a truth in byte 0 of a stacked value's data with the other bytes zeroed; reading checks
 * the type code first and takes any nonzero byte as true.
 */
#include "json_bool.h"

#include <cstring>

#include "lmp_types.h"

lm_value_t json_bool_to_value(lm_interpreter_t* s, void**, bool b) {
    LMPStackedData data;
    memset(&data, 0, sizeof(data));
    data.bytes[0] = b ? 1 : 0;
    lm_value_t v = lmp_nil();
    lmp_new_stk(s, &v, JSON_BOOL_TYPE_CODE, data);
    return v;
}

bool* json_bool_from_value(lm_interpreter_t*, void**, lm_value_t v, bool* out) {
    if (!out || !lmp_is_stk(v) || lmp_get_stk_type(v) != JSON_BOOL_TYPE_CODE) return nullptr;
    *out = lmp_get_stk(v).data.bytes[0] != 0;
    return out;
}
