// Feeds arbitrary text to the loader and runs what loads, with a bounded
// number of statements so that endless loops end.
#include <cstdint>
#include <cstring>
#include <string>

#include "lm_api.h"
#include "quiet_io.h"

namespace {

int steps_left = 0;

int bounded_steps(lm_interpreter_t* s, void** l, const char* file, int pos, unsigned short row, unsigned short col) {
    (void)s, (void)l, (void)file, (void)pos, (void)row, (void)col;
    return --steps_left > 0 ? 0 : 4;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool initialised = lm_init() == 0;
    (void)initialised;
    std::string text(reinterpret_cast<const char*>(data), size);
    lm_interpreter_t* s = nullptr;
    lm_open(&s);
    lm_set_printer(s, fuzz_silent_printer);
    lm_set_inputer(s, fuzz_empty_input);
    lm_debug_set_stepped_handler(s, bounded_steps);
    steps_left = 2000;
    if (lm_load_string(s, text.c_str(), true) == 0) lm_run(s, true);
    lm_close(&s);
    return 0;
}
