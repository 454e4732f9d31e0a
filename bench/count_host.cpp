// bench/count_host [--host] FILE.bas: loads and runs one program, counting
// the statements it executes (through the stepped handler), the lm_malloc
// calls its run makes and every heap allocation of the process beside them,
// then prints
//   allocations N statements M per_statement R heap_calls K
// on standard output. With --host the interpreter is opened inside its
// object wrapper with every script library, as the host opens it, so that
// library functions and operators can be counted too; without it the bare
// core runs the program. What the program prints goes to standard error, so
// the counts stay the only standard output. Exit status 0 after a clean run,
// 1 after an error (reported on standard error), 2 when the file cannot be
// read.
#include <clocale>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "heap_counter.h"
#include "host_libs.h"
#include "lm_api.h"
#include "lmp_interpreter.h"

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

// What one run counted.
struct Counts {
    uint64_t allocations = 0;
    uint64_t heap_calls = 0;
};

// Only the run is counted: loading allocates once per token, which says
// nothing about the cost of a statement.
void run_counted(lm_interpreter_t* s, const char* path, Counts* counts) {
    lm_set_error_handler(s, report_error);
    lm_debug_set_stepped_handler(s, count_statement);
    if (lm_load_file(s, path) != LM_FUNC_OK) return;
    uint64_t allocations = lmm_allocation_count();
    uint64_t heap = heap_calls;
    lm_run(s, true);
    counts->allocations = lmm_allocation_count() - allocations;
    counts->heap_calls = heap_calls - heap;
}

void run_bare(const char* path, Counts* counts) {
    lm_init();
    lm_interpreter_t* s = nullptr;
    lm_open(&s);
    lm_set_printer(s, print_to_stderr);
    run_counted(s, path, counts);
    lm_close(&s);
    lm_dispose();
}

void run_in_host(const char* path, Counts* counts) {
    lmp_init();
    host_libs_open();
    LMPInterpreter* p = nullptr;
    lmp_open(&p);
    lmp_set_printer(p, print_to_stderr);
    host_libs_use(p, true);
    run_counted(lmp_get_interpreter(p), path, counts);
    lmp_close(&p);
    host_libs_close();
    lmp_dispose();
}

}  // namespace

int main(int argc, char** argv) {
    setlocale(LC_ALL, "C");
    bool host = argc == 3 && strcmp(argv[1], "--host") == 0;
    if (argc != 2 && !host) {
        fprintf(stderr, "Usage: count_host [--host] FILE.bas.\n");
        return 2;
    }
    const char* path = argv[argc - 1];
    FILE* probe = fopen(path, "rb");
    if (!probe) {
        fprintf(stderr, "Cannot read: %s.\n", path);
        return 2;
    }
    fclose(probe);

    Counts counts;
    if (host)
        run_in_host(path, &counts);
    else
        run_bare(path, &counts);
    if (failed) return 1;
    printf("allocations %llu statements %llu per_statement %.4f heap_calls ", (unsigned long long)counts.allocations,
           (unsigned long long)statements, statements ? (double)counts.allocations / (double)statements : 0.0);
    if (heap_counted)
        printf("%llu\n", (unsigned long long)counts.heap_calls);
    else
        printf("n/a\n");
    return 0;
}
