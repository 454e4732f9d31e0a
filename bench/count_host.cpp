// bench/count_host FILE.bas: loads and runs one program, counting the
// statements it executes (through the stepped handler) and the lm_malloc
// calls its run makes, then prints
//   allocations N statements M per_statement R
// on standard output. What the program prints goes to standard error, so the
// counts stay the only standard output. Exit status 0 after a clean run, 1
// after an error (reported on standard error), 2 when the file cannot be read.
#include <clocale>
#include <cstdarg>
#include <cstdint>
#include <cstdio>

#include "lm_api.h"

namespace {

uint64_t statements = 0;
bool failed = false;

int count_statement(lm_interpreter_t*, void**, const char*, int, unsigned short, unsigned short) {
    ++statements;
    return LM_FUNC_OK;
}

int print_to_stderr(const char* format, ...) {
    va_list args;
    va_start(args, format);
    int written = vfprintf(stderr, format, args);
    va_end(args);
    return written;
}

void report_error(lm_interpreter_t*, lm_error_e err, const char* message, const char*, int,
                  unsigned short row, unsigned short col, int) {
    if (err == LM_SUCCESS) return;
    failed = true;
    fprintf(stderr, "count_host: error %d at Ln %d, Col %d: %s.\n", (int)err, row, col, message);
}

}  // namespace

int main(int argc, char** argv) {
    setlocale(LC_ALL, "C");
    if (argc != 2) {
        fprintf(stderr, "Usage: count_host FILE.bas.\n");
        return 2;
    }
    FILE* probe = fopen(argv[1], "rb");
    if (!probe) {
        fprintf(stderr, "Cannot read: %s.\n", argv[1]);
        return 2;
    }
    fclose(probe);

    lm_init();
    lm_interpreter_t* s = nullptr;
    lm_open(&s);
    lm_set_error_handler(s, report_error);
    lm_set_printer(s, print_to_stderr);
    lm_debug_set_stepped_handler(s, count_statement);
    uint64_t allocations = 0;
    if (lm_load_file(s, argv[1]) == LM_FUNC_OK) {
        // Only the run is counted: loading allocates once per token, which
        // says nothing about the cost of a statement.
        uint64_t before = lmm_allocation_count();
        lm_run(s, true);
        allocations = lmm_allocation_count() - before;
    }
    lm_close(&s);
    lm_dispose();
    if (failed) return 1;
    printf("allocations %llu statements %llu per_statement %.4f\n", (unsigned long long)allocations,
           (unsigned long long)statements, statements ? (double)allocations / (double)statements : 0.0);
    return 0;
}
