#include "json.h"

// No script value is a JSON boolean until the JSON library registers its
// stacked type, so every value answers null for now.
bool* json_bool_from_value(lm_interpreter_t*, void**, lm_value_t, bool*) { return nullptr; }
