#pragma once
// The player's process-wide services, opened once at start-up in this order
// and closed in the reverse order after the window has closed: the
// interpreter core, the driver registry with the host's step hook, SDL, the
// "config.json" reader (unless the options say not to), the network
// creator registry and the networking kit.
#include "host_options.h"

void host_open_process(const HostOptions& options);
void host_close_process(const HostOptions& options);

// The GUI step on its own: the GUI creator table, opened before any driver
// exists and closed after the driver has released its layers. Exported
// with the executable's other step functions (orvane.h).
void lmh_open_gui();
void lmh_close_gui();
