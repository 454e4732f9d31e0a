#include "gui_pending.h"

#include "lib_gui.h"
#include "lib_gui_imgui.h"

void use_lib_gui_imgui(LMPInterpreter*, bool first) {
    if (first) gui_add_creator(GUI_IMGUI_TYPE, create_gui, destroy_gui);
}
void booted_lib_gui_imgui(LMPInterpreter*) {}

Recorder* recorder_create(Driver*) { return nullptr; }
void recorder_destroy(Recorder*) {}
void recorder_render(Recorder*, Driver*, Gui*, DriverSurface*, unsigned long, bool) {}

void player_draw_windows(Driver*, Gui*, PlayerStates*) {}
int player_on_input(Gui*, const char*, char*, int) { return 0; }
void player_on_message(Gui*, const char*) {}
void player_on_error(Gui*, lm_interpreter_t*, lm_error_e, const char*, const char*, int, unsigned short,
                     unsigned short, int, bool) {}
void player_on_assertion(Gui*, lm_interpreter_t*, const char*, const char*, int, unsigned short, unsigned short) {}
int player_on_pick_filesystem(Gui*, const char*, const char*, bool, void*) { return 0; }
void player_on_quit(Gui*) {}
void player::play::onscreenGamepad(Driver*, Gui*, PlayerStates*, DriverInputTypes, bool) {}
