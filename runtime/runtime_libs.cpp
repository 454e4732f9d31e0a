#include "runtime_libs.h"

#include "common.h"

void runtime_open(void) { common_open(); }

void runtime_close(void) { common_close(); }

void runtime_use_libs(LMPInterpreter* p, bool first) { use_lib_common(p, first); }
