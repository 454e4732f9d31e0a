#pragma once
// Where the player finds a script's files and keeps a disk's settings.
#include <string>

#include "file.h"

// The mapper the player attaches to its interpreter (lmp_set_file_pather)
// on the disk folder `root`: a null or empty path answers root itself, an
// absolute path comes back unchanged, and a relative one is joined onto root
// (Path::combine). The mapper keeps its own copy of root.
FilePather player_file_pather(const char* root);

// The disk folder the player runs: "player_program_dir" of the configuration
// (default "disk") joined onto the working directory, asked anew each time.
std::string player_disk_folder();
// The full path of the current disk's "persistence_player.json", in the
// folder named by the disk's title under the documents folder's persist
// folder ("player_persist_dir", default "VOREZED"), both made when missing.
// Computed once per process; safe from any thread.
std::string orvane_persist_file_path();
// "<disk title> - ORVANE  v1.5.4" for the disk in the configured program
// folder ("player_program_dir", default "disk"); computed on every call.
std::string orvane_window_title();
// The same path for the disk in folder `disk`, its folders made when missing.
std::string player_persist_file_path_of(const char* disk);
// Fixes what orvane_persist_file_path answers from now on, for a host that
// keeps settings elsewhere (the headless host: its working directory).
void player_set_persist_file_path(const std::string& path);

// The host's configuration getter over "config.json" in the working
// directory, read anew on each call: the string value of the key; false
// when the file does not open or is empty, is not a JSON object, or has no
// string under the key.
bool player_read_config(const std::string& key, std::string& value);
