#pragma once
// Opening an interpreter the way the host runs its programs, shared by the
// player and the headless host so that the two never differ: the host's
// hooks, the per-interpreter services (audio, coroutines, the DATA
// sequence, the memory block, the network manager, the work queue) and every
// script library, in the host's order; and closing it all again.
#include "lm_api.h"
#include "lmp_interpreter.h"

class Driver;

// What the hosts do differently: the handler after every statement (the
// headless host has no pause or quit to honour) and where INPUT reads.
struct HostHooks {
    lm_debug_stepped_handler_t stepped;
    lm_input_func_t input;
};

// The player's: the run flags honoured, INPUT through the main driver.
extern const HostHooks HOST_PLAYER_HOOKS;

// Opens *out (which must be null) with the hooks, services and libraries;
// `first` for the process's first interpreter, which also installs the
// libraries' process-wide parts. A library that fails to register is
// reported once on standard error and the interpreter stays open; *out
// stays null only when no interpreter could be made.
void host_open_interpreter(LMPInterpreter** out, bool first, const HostHooks& hooks);
// Destroys the services, latest first, and closes *p, leaving it null. The
// importing directories are the caller's to free first.
void host_close_interpreter(LMPInterpreter** p);

// The post-boot hooks: each removes the functions only the boot program may
// call.
void host_booted_interpreter(LMPInterpreter* p);

// Runs the loaded program, then cleans up after it whatever its result:
// saves and detaches the persisted values, empties the DATA sequence, aborts
// the coroutines, resets the interpreter, collects, stops the sound. Given a
// driver, tells it that evaluation has ended. Answers lmp_run's result.
int host_run(LMPInterpreter* p, Driver* driver);
