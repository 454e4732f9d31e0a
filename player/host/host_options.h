#pragma once
// The player's command line: the window's configuration, whether
// "config.json" and the plugin folder are used, the locale and the plugin
// list.
#include <optional>
#include <string>

#include "driver_types.h"

struct HostOptions {
    DriverConfig config;
    bool loadConfigAndPlugins = true;
    // Empty selects the environment's locale; none leaves the process's
    // locale as it is.
    std::optional<std::string> locale = std::string();
    std::string pluginList;
};

// Reads the arguments left to right. Options are compared without regard to
// case: "-b" borderless, "-m N" monitor, "-s WxH" window size, "-c" draw the
// cursor, "-l NAME" locale ("nil" keeps the process's), "-d" neither
// "config.json" nor plugins, "-p LIST" plugin list. Anything else is
// skipped; an option whose value is missing is dropped; a later option
// overrides an earlier one; a number that is not wholly numeric changes
// nothing.
HostOptions host_parse_options(const char* const* args, int count);
