// The headless host: loads one program, runs it, and reports an error the
// way the player does. Scripts print to standard output unchanged.
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include <sys/stat.h>

#include "headless_host.h"
#include "lm_memory.h"
#include "platform.h"

namespace {

// A folder opens too, but reads as nothing: it is refused, not run empty.
bool readable(const char* path) {
    struct stat info;
    if (stat(path, &info) == 0 && S_ISDIR(info.st_mode)) return false;
    FILE* file = fopen(path, "rb");
    if (!file) return false;
    fclose(file);
    return true;
}

int run_file(const char* path, const char* disk) {
    LMPInterpreter* p = headless_open(true, disk);
    if (!p) return 1;
    // LMRUN_PLAIN=1 runs the program the general way only, which the golden
    // scripts' second pass compares with what the shortcuts print.
    const char* plain = getenv("LMRUN_PLAIN");
    if (plain && strcmp(plain, "1") == 0) lm_set_plain(lmp_get_interpreter(p), true);
    if (lmp_load_file(p, path) == LM_FUNC_OK) headless_run(p);
    headless_close(p);
    return headless_error_reported() ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    setlocale(LC_ALL, "C");
    const char* disk = nullptr;
    if (argc == 4 && strcmp(argv[1], "--disk") == 0) {
        disk = argv[2];
        argv += 2;
        argc -= 2;
    }
    if (argc != 2) {
        fprintf(stderr, "Usage: lmrun [--disk DIR] FILE.bas.\n");
        return 2;
    }
    if (!readable(argv[1])) {
        fprintf(stderr, "Cannot read: %s.\n", argv[1]);
        return 2;
    }
    int64_t before = lmm_allocated_bytes();
    std::error_code ignored;
    platform_bin_path = std::filesystem::canonical("/proc/self/exe", ignored).string();
    headless_open_process();
    headless_stop_on_signals();
    int status = run_file(argv[1], disk);
    headless_close_process();
    fflush(stdout);
    if (int signal = headless_stopping_signal()) {
        std::signal(signal, SIG_DFL);
        std::raise(signal);
    }
    int64_t leaked = lmm_allocated_bytes() - before;
    // The golden runner asks for this check: any byte the core still holds
    // after a run is a leak.
    if (leaked != 0 && getenv("LMRUN_CHECK_LEAKS")) {
        fprintf(stderr, "lmrun: %lld bytes still allocated after the run.\n", (long long)leaked);
        return 3;
    }
    return status;
}
