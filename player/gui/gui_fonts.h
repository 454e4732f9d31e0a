#pragma once
// The GUI font atlas built from the boot program's use_font requests.
#include <vector>

#include "lib_gui_imgui.h"

struct ImFont;

// Adds the requested fonts to the current ImGui context's atlas and returns
// the base font every window draws with. A request whose size is not a
// positive number or whose file cannot be read or is no sound TrueType font
// is skipped with a line on stderr.
ImFont* gui_build_fonts(const std::vector<ExtraFont>& requests);
