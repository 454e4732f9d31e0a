#include "json.h"

#include "lmp_types.h"

// The JSON library's boolean travels as a stacked value whose first payload
// byte holds the truth.
static constexpr unsigned int JSON_BOOL_TYPE = ('J' << 8) | 'B';

bool* json_bool_from_value(lm_interpreter_t*, void**, lm_value_t v, bool* out) {
    if (!out || !lmp_is_stk(v) || lmp_get_stk_type(v) != JSON_BOOL_TYPE) return nullptr;
    *out = lmp_get_stk(v).data.bytes[0] != 0;
    return out;
}
