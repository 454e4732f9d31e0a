#pragma once
// The headless host: opens an interpreter through the player's own opening
// (host_open_interpreter: the host's hooks, every service and script
// library), with two differences: INPUT reads standard input and the
// handler after each statement only serves coroutines and background tasks,
// there being no pause or window to honour. lmrun runs files through it and
// the fuzz target that runs its input the way lmrun does comes through here
// too, so the two never differ.
#include "lm_api.h"
#include "lmp_interpreter.h"

// The process-wide services, before the first interpreter is opened and
// after the last is closed.
void headless_open_process(void);
void headless_close_process(void);

// An interpreter with every library and service attached; first for the
// process's first interpreter. Scripts print to standard output. With a
// disk folder, script paths resolve against it and persisted values go
// beside its settings, as in the player; without one, paths stay as written
// and persisted values go into the working directory.
LMPInterpreter* headless_open(bool first, const char* disk = nullptr);
// Runs the loaded program and cleans up after it as the player does.
void headless_run(LMPInterpreter* p);
// Detaches the services and closes the interpreter.
void headless_close(LMPInterpreter*& p);

// SIGINT and SIGTERM make the running program leave at its next statement,
// so that the host can flush what it printed before ending by that signal
// (a second one ends the process at once).
void headless_stop_on_signals(void);
// The stopping signal received, 0 for none.
int headless_stopping_signal(void);

// Whether any interpreter reported an error since the process started.
bool headless_error_reported(void);

// The host's stepping callback: a dispatch pass and one finished background
// task when either is pending. A host that installs a stepping handler of
// its own calls it from there.
int headless_on_stepped(lm_interpreter_t* s, void** l, const char* file, int pos, unsigned short row,
                        unsigned short col);
