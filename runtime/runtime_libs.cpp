#include "runtime_libs.h"

#include "common.h"
#include "lib_bytes.h"
#include "lib_text.h"

void runtime_open(void) { common_open(); }

void runtime_close(void) { common_close(); }

void runtime_use_libs(LMPInterpreter* p, bool first) {
    use_lib_common(p, first);
    use_lib_bytes(p, first);
    use_lib_text(p, first);
}
