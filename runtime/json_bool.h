#pragma once
// JSON's true and false as script values: the stacked type JSON_BOOL, which
// the JSON library makes and reads, and which the assertion of the utility
// library takes for a truth.
#include "lm_api.h"

// 'JB'.
constexpr unsigned int JSON_BOOL_TYPE_CODE = 0x4A42;

lm_value_t json_bool_to_value(lm_interpreter_t* s, void** l, bool b);
// The truth of a JSON boolean value: stores it in *out and returns out;
// null, with *out untouched, for any other value or a null out. Raises no
// error and uses neither the interpreter nor the cursor.
bool* json_bool_from_value(lm_interpreter_t* s, void** l, lm_value_t v, bool* out);
