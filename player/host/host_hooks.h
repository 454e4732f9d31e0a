#pragma once
// The callbacks through which the interpreter and the driver reach the host
// while a program runs, and the host's two script functions. They join the
// interpreter's pause, stop and quit flags to the script's execution, drive
// coroutines and the work queue, report errors, route printing and input to
// the main driver, resolve imports and judge JSON booleans as conditions.
// All run on the interpreter thread.
#include <string>

#include "lm_api.h"
#include "lmp_hooks.h"
#include "lmp_interpreter.h"

// The host's version: major 1, minor 5, patch 4.
constexpr unsigned LMH_VERSION = 0x01050004;
unsigned lmh_ver();
const char* lmh_ver_string();

// Once per script frame, from the script's frame loop (driver_open).
int host_on_step(lm_interpreter_t* s, const char* file, unsigned short row, unsigned short column, bool dispatch,
                 bool force);
// After every executed statement.
int host_on_stepped(lm_interpreter_t* s, void** node, const char* file, int position, unsigned short row,
                    unsigned short column);
// Prints the report of a failed load or run through the interpreter's
// printer and tells the main driver, handing it driverFile and
// whether the error is the program's own (false for an editor plug-in's).
void host_report_error(lm_interpreter_t* s, lm_error_e code, const char* message, const char* file, int position,
                       unsigned short row, unsigned short column, int abortCode, const char* driverFile,
                       bool fromProgram);
// The host's error handler: stops the sound, reports, and returns the
// coroutines to the main routine.
void host_on_error(lm_interpreter_t* s, lm_error_e code, const char* message, const char* file, int position,
                   unsigned short row, unsigned short column, int abortCode);
// An IMPORT whose file does not open as written: each importing directory,
// then the bare name, then the same with ".bas" appended. A name refused
// because its file lies outside the folders imports are confined to is told
// on standard error, and fails as a missing file does.
int host_on_import(lm_interpreter_t* s, const char* name);
// A disk's program imports from its content folder, then the shared "libs"
// folder of the working directory, and from nowhere else: only a file that
// lies inside one of the two, links followed, is loaded, whatever the name
// (a climb out with "..", an absolute path, a link to elsewhere).
void host_confine_imports(LMPInterpreter* p, const char* contentFolder);
// Standard output, and the main driver's layers.
int host_on_print(const char* format, ...);
// The main driver's layers; "(EMPTY)" when none answers.
int host_on_input(const char* prompt, char* buffer, int size);
// A JSON boolean judged as a condition by its truth.
void host_on_cond(lm_interpreter_t* s, const lm_value_t* condition, lm_value_t* result);
// Keeps the values the queued coroutines hold.
extern const LMPAliveChecker host_check_alive;
// Once per script frame, from the driver's sync: polls the network objects.
void host_on_sync(LMPInterpreter* p);

// "VERSION" and "CURRENT_FILE" on the interpreter.
void host_register_functions(lm_interpreter_t* s);

// The program the boot ran, which "CURRENT_FILE" answers.
void host_set_current_file(const char* file);

// How many error reports the hook printed since the process started.
unsigned host_errors_reported();
