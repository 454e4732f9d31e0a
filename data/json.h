#pragma once

#include "lm_api.h"

// The truth of a JSON boolean value: stores it in *out and returns out;
// null, with *out untouched, for any other value or a null out. Raises no
// error and uses neither the interpreter nor the cursor.
bool* json_bool_from_value(lm_interpreter_t* s, void** l, lm_value_t v, bool* out);
