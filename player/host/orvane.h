#pragma once
// The player's host: the process's whole life (lmh_main), the interpreter
// thread that boots "bootp.bas" and runs the disk's program, and the step
// functions the executable exports for plugins and tools. Every function
// here is in the executable's dynamic symbol table.
#include <atomic>
#include <thread>

#include "driver_types.h"

struct LMPInterpreter;

// From start-up to shutdown: 0 once the window has been closed, whatever
// the program did; non-zero when start-up failed.
int lmh_main(const char** args, int count);

// The steps of lmh_main, each as lmh_main performs it (the GUI's,
// lmh_open_gui and lmh_close_gui, are with the process services in
// host_process.h).
void lmh_open_driver(const char* kind);
void lmh_close_driver(const char* kind);
void lmh_open_file(const char* kind, bool loadConfig);
void lmh_close_file();
void lmh_open_network(const char* kind);
void lmh_close_network(const char* kind);
// Sets the locale (null: untouched, empty: the environment's) on the calling
// thread, which must be the only one, then starts the interpreter thread;
// done becomes true as the thread's last action.
std::thread lmh_start_threaded_interpreter(std::atomic<bool>* done, char* locale, bool loadConfigAndPlugins,
                                           const char* pluginList);
void lmh_wait_threaded_interpreter(std::thread& thread, std::atomic<bool>& done);
void* lmh_start_driver(bool threaded, DriverConfig* config);
bool lmh_threaded_interpreter();

// The interpreter thread's body: waits for the driver's power on, opens the
// interpreter, boots, runs the posted program once and tears down after the
// window closed. `locale` is the name of the locale the process runs with,
// shown in the "Current locale is" line.
void lmh_start_interpreter(const char* locale, bool loadConfigAndPlugins, const char* pluginList, bool threaded);

// Opening and closing the player's interpreter. lmh_create also opens the
// library services and the plugin host (the shared objects only when
// loadConfigAndPlugins); it answers the host-function table.
void* lmh_create(LMPInterpreter** out, bool loadConfigAndPlugins, const char* pluginList);
void lmh_open_interpreter(LMPInterpreter** out);
void lmh_close_interpreter(LMPInterpreter** p);
// The whole teardown of the interpreter thread in one call.
void lmh_destroy(LMPInterpreter** p);
void lmh_booted_interpreter(LMPInterpreter* p);
