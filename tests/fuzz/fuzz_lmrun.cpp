// Runs arbitrary text the way lmrun runs a file: every script library, the
// coroutine dispatcher and the work queue attached, the coroutines a run
// leaves behind aborted, the interpreter closed. Most faults live where the
// core meets the runtime, which the core-only target never reaches. A run
// that leaves a byte of the core allocated is a leak, reported as a crash
// so that libFuzzer keeps the input. Statements are bounded so that endless
// loops end.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "headless_host.h"
#include "network.h"
#include "lm_memory.h"
#include "quiet_io.h"

namespace {

int steps_left = 0;

int bounded_steps(lm_interpreter_t* s, void** l, const char* file, int pos, unsigned short row, unsigned short col) {
    if (--steps_left <= 0) return LM_FUNC_BYE;
    return headless_on_stepped(s, l, file, pos, row, col);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    (void)argc, (void)argv;
    // Error reports and the coroutines' fiber lines go to standard output.
    if (!freopen("/dev/null", "w", stdout)) return 0;
    // Inputs reach the file, folder, database and persistence libraries:
    // whatever they make or remove by a relative path lands in a scratch
    // folder of this run's own, never in the folder the fuzzer started in.
    // The corpus and artifact folders are then given as absolute paths, as
    // scripts/fuzz.sh gives them.
    char scratch[] = "/tmp/fuzz_lmrun.XXXXXX";
    if (!mkdtemp(scratch) || chdir(scratch) != 0) abort();
    headless_open_process();
    // Fuzzed programs make no endpoints: with no creator registered, net()
    // answers nil, so no input sends anything to any address.
    network_close();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool first = true;
    std::string text(reinterpret_cast<const char*>(data), size);
    int64_t before = lmm_allocated_bytes();
    LMPInterpreter* p = headless_open(first);
    first = false;
    if (!p) return 0;
    lmp_set_printer(p, fuzz_silent_printer);
    lmp_set_inputer(p, fuzz_empty_input);
    lm_debug_set_stepped_handler(lmp_get_interpreter(p), bounded_steps);
    steps_left = 2000;
    if (lmp_load_string(p, text.c_str(), true) == LM_FUNC_OK) headless_run(p);
    headless_close(p);
    int64_t leaked = lmm_allocated_bytes() - before;
    if (leaked != 0) {
        fprintf(stderr, "fuzz_lmrun: %lld bytes still allocated after the run.\n", (long long)leaked);
        abort();
    }
    return 0;
}
