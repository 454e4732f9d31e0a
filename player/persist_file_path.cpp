#include <string>

// Until a disk is open the settings file has no folder: the scripts'
// persisted values are kept in the working directory.
std::string orvane_persist_file_path() { return "persistence_player.json"; }
