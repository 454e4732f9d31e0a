/*
 * Process-wide opening and closing go to the common library alone; each interpreter then gets all
 * seven libraries, common first, with `first` handed on unchanged.
 */
#include "runtime_libs.h"

#include "common.h"
#include "lib_complex.h"
#include "lib_memory.h"
#include "lib_co.h"
#include "lib_work_queue.h"
#include "lib_bytes.h"
#include "lib_text.h"

void runtime_open(void) { common_open(); }

void runtime_close(void) { common_close(); }

void runtime_use_libs(LMPInterpreter* p, bool first) {
    use_lib_common(p, first);
    use_lib_complex(p, first);
    use_lib_memory(p, first);
    use_lib_co(p, first);
    use_lib_work_queue(p, first);
    use_lib_bytes(p, first);
    use_lib_text(p, first);
}
