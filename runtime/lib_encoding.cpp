#include "lib_encoding.h"

// Registers nothing; it keeps its place in the host's registration order.
void use_lib_encoding(LMPInterpreter* p, bool first) {
    (void)p;
    (void)first;
}
