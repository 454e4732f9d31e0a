/*
 * Opens and closes the process-wide services through one step table, passing the same options to
 * each step. Small adapters give the services the one signature the table needs; only the
 * configuration step reads the options. Because closing runs the table backwards, the interpreter
 * core is the first to open and the last to be disposed of.
 */
#include "host_process.h"

#include "driver.h"
#include "driver_sdl.h"
#include "file.h"
#include "host_hooks.h"
#include "network_mongoose.h"
#include "host_steps.h"
#include "lib_gui.h"
#include "player_paths.h"

namespace {

void open_core(const HostOptions&) { lmp_init(); }
void close_core(const HostOptions&) { lmp_dispose(); }
void open_driver(const HostOptions&) { driver_open(host_on_step); }
void close_driver(const HostOptions&) { driver_close(); }
void open_sdl(const HostOptions&) { driver_sdl_open(); }
void close_sdl(const HostOptions&) { driver_sdl_close(); }
// Without the reader every configuration key takes its default.
void open_config(const HostOptions& options) {
    if (options.loadConfigAndPlugins) file_set_config_getter(player_read_config);
}
void open_gui(const HostOptions&) { lmh_open_gui(); }
void close_gui(const HostOptions&) { lmh_close_gui(); }
void open_network(const HostOptions&) { network_open(); }
void close_network(const HostOptions&) { network_close(); }
void open_mongoose(const HostOptions&) { network_mongoose_open(); }
void close_mongoose(const HostOptions&) { network_mongoose_close(); }

// The driver stands above SDL and so closes after it. The config step has no close, so closing the
// process leaves the reader installed.
const HostStep<const HostOptions&> PROCESS_SERVICES[] = {
    {"interpreter core", open_core, close_core},
    {"driver", open_driver, close_driver},
    {"sdl", open_sdl, close_sdl},
    {"config", open_config, nullptr},
    {"gui", open_gui, close_gui},
    {"network", open_network, close_network},
    {"network mongoose", open_mongoose, close_mongoose},
};

}  // namespace

// The table's gui step calls this same function, so both routes open the GUI alike.
void lmh_open_gui() { gui_open(); }

void lmh_close_gui() { gui_close(); }

void host_open_process(const HostOptions& options) { host_open_steps(PROCESS_SERVICES, options); }

void host_close_process(const HostOptions& options) { host_close_steps(PROCESS_SERVICES, options); }
