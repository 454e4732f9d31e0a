// A host that runs one program the way lmrun does and gives it what only
// host code can make: a WEB value, from "make_web()". The program then
// opens it on an address with its request routine. The leak check is
// lmrun's: every byte the core holds after the run is reported.
#include <clocale>
#include <cstdio>
#include <cstdlib>

#include "headless_host.h"
#include "lm_memory.h"
#include "network.h"
#include "web_server.h"

namespace {

int make_web(lm_interpreter_t* s, void** l) {
    if (int result = lm_attempt_open_bracket(s, l)) return result;
    if (int result = lm_attempt_close_bracket(s, l)) return result;
    auto* server = static_cast<WebServer*>(network_create(WebSvr_Type));
    if (!server) return lm_push_value(s, l, lmp_nil());
    return lm_push_value(s, l, web_server_to_value(s, l, server));
}

}  // namespace

int main(int argc, char** argv) {
    setlocale(LC_ALL, "C");
    if (argc != 2) {
        fprintf(stderr, "Usage: web_host FILE.bas.\n");
        return 2;
    }
    int64_t before = lmm_allocated_bytes();
    headless_open_process();
    LMPInterpreter* p = headless_open(true);
    if (!p) return 1;
    lm_register_func(lmp_get_interpreter(p), "make_web", make_web);
    if (lmp_load_file(p, argv[1]) == LM_FUNC_OK) headless_run(p);
    headless_close(p);
    headless_close_process();
    fflush(stdout);
    int64_t leaked = lmm_allocated_bytes() - before;
    if (leaked != 0) {
        fprintf(stderr, "web_host: %lld bytes still allocated after the run.\n", (long long)leaked);
        return 3;
    }
    return headless_error_reported() ? 1 : 0;
}
