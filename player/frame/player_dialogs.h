#pragma once
// The player's side of script dialogs: the GUI shell hands the driver's
// output callbacks (interpreter thread) to these functions, and the player
// frame (main thread) draws the dialogs they asked for. Without a player
// record, an input answers cancelled, a file dialog false, and the rest is
// dropped.
#include "lm_api.h"

class Driver;
class Gui;
struct PlayerStates;

int player_on_input(Gui* gui, const char* prompt, char* buffer, int size);
void player_on_message(Gui* gui, const char* text);
void player_on_warning(Gui* gui, const char* text);
void player_on_error(Gui* gui, lm_interpreter_t* s, lm_error_e error, const char* message, const char* file,
                     int pos, unsigned short row, unsigned short col, int abortCode, bool fromProgram);
void player_on_assertion(Gui* gui, lm_interpreter_t* s, const char* message, const char* file, int pos,
                         unsigned short row, unsigned short col);
// result is the caller's std::vector<std::string> of chosen paths.
int player_on_pick_filesystem(Gui* gui, const char* kind, const char* filter, bool multiple, void* result);
// Ends every dialog request, waiting or to come: the player is quitting.
void player_on_quit(Gui* gui);

// The dialogs' popups of one frame, and a native dialog asked for.
void player_draw_script_dialogs(Driver* driver, PlayerStates* s);
