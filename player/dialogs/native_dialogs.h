#pragma once
// The native open, save and folder dialogs, over GTK 3. Each runs on the
// calling thread until the user closes it and appends what was chosen;
// a cancelled or failed dialog appends nothing.
//
// A filter lists groups of extensions: "png,jpg;txt" offers two filters,
// "*.png *.jpg" and "*.txt", then every file. Without a display, or in an
// unattended run, no dialog can be answered: the request is written to
// standard error and answered as cancelled.
#include <string>
#include <vector>

enum class NativeOutcome { chosen, cancelled, failed };

NativeOutcome native_open_dialog(const std::string& filter, bool multiple, std::vector<std::string>& paths);
NativeOutcome native_save_dialog(const std::string& filter, std::vector<std::string>& paths);
// The folder picker starts in start, when given.
NativeOutcome native_pick_folder(const std::string& start, std::vector<std::string>& paths);
