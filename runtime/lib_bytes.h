#pragma once
// The bytes script library: byte buffers as the referenced script type
// BYTES, with numbers pushed and popped at the back, read at the cursor
// through the common verbs, and indexed through LEN, GET, SET, PUSH, POP and
// CLEAR.
#include "bytes.h"
#include "lm_api.h"

struct LMPInterpreter;

constexpr long BYTES_TYPE_CODE = 0x42595445;

// A BYTES value that owns `buffer` (a new empty one when null) from now on;
// returned, not pushed, with no holder yet. NIL when it cannot be made, the
// buffer then destroyed.
lm_value_t bytes_to_value(lm_interpreter_t* s, void** l, Bytes* buffer);
// The buffer of a BYTES value, or null for any other value. No error is
// raised and no reference taken.
Bytes* bytes_from_value(lm_interpreter_t* s, void** l, lm_value_t* value);

void use_lib_bytes(LMPInterpreter* p, bool first);
