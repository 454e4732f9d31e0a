#pragma once
// The player's process-wide services, opened once at start-up in this order
// and closed in the reverse order after the window has closed: the
// interpreter core, the driver registry with the host's step hook, SDL, the
// "config.json" reader (unless the options say not to), the network
// creator registry and the networking kit.
#include "host_options.h"

void host_open_process(const HostOptions& options);
void host_close_process(const HostOptions& options);
