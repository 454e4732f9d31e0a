#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform.h"

// Starts `program` with `argument` as its one argument, found through the
// search path, without a shell and without waiting for it: the child forks
// the program and ends at once, so the caller reaps the child here and the
// program itself is adopted by init. An argument that begins with "-" would
// be taken as an option of the program, so it is refused.
static void start_detached(const char* program, const char* argument) {
    if (!argument || argument[0] == '-') {
        fprintf(stderr, "%s: refused to open \"%s\".\n", program, argument ? argument : "(null)");
        return;
    }
    char* const argv[] = {const_cast<char*>(program), const_cast<char*>(argument), nullptr};
    pid_t child = fork();
    if (child < 0) {
        fprintf(stderr, "%s: cannot start.\n", program);
        return;
    }
    if (child == 0) {
        if (fork() == 0) {
            execvp(program, argv);
            _exit(127);
        }
        _exit(0);
    }
    while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
}

void platform_surf(const char* url) { start_detached("xdg-open", url); }

void platform_explore(const char* path) { start_detached("nautilus", path); }

void platform_set_thread_name(const char* name) {
    if (name) prctl(PR_SET_NAME, name, 0, 0, 0);
}
