/*
 * Passes what the running program asks for to the ScriptDialogs object in the player's record, and
 * has that object draw its popups once per frame. The callbacks look the object up through
 * dialogs_of on each call and hand over null when there is no record, so the script_dialogs
 * functions behind them have to accept null.
 */
#include "player_dialogs.h"

#include <string>
#include <vector>

#include "driver.h"
#include "player.h"
#include "script_dialogs.h"

namespace {

ScriptDialogs* dialogs_of(Gui* gui) {
    PlayerStates* s = player_states(gui);
    return s ? s->dialogs.get() : nullptr;
}

}  // namespace

int player_on_input(Gui* gui, const char* prompt, char* buffer, int size) {
    return script_dialogs_input(dialogs_of(gui), prompt, buffer, size);
}

void player_on_message(Gui* gui, const char* text) { script_dialogs_message(dialogs_of(gui), text, false); }

void player_on_warning(Gui* gui, const char* text) { script_dialogs_message(dialogs_of(gui), text, true); }

void player_on_error(Gui* gui, lm_interpreter_t* s, lm_error_e error, const char* message, const char* file,
                     int pos, unsigned short row, unsigned short col, int, bool fromProgram) {
    script_dialogs_error(dialogs_of(gui), s, error, message, file, pos, row, col, fromProgram);
}

void player_on_assertion(Gui* gui, lm_interpreter_t*, const char* message, const char*, int pos,
                         unsigned short row, unsigned short col) {
    script_dialogs_assertion(dialogs_of(gui), message, pos, row, col);
}

int player_on_pick_filesystem(Gui* gui, const char* kind, const char* filter, bool multiple, void* result) {
    return script_dialogs_pick(dialogs_of(gui), kind, filter, multiple, static_cast<std::vector<std::string>*>(result))
               ? 1
               : 0;
}

void player_on_quit(Gui* gui) { script_dialogs_quit(dialogs_of(gui)); }

void player_draw_script_dialogs(Driver* driver, PlayerStates* s) {
    // The counters are copied in and written back, so the dialogs continue the count begun by the
    // player's other modal windows.
    DialogFrame frame;
    frame.modals = s->modalCount;
    frame.blocking = s->blockingCount;
    frame.scale = s->windowScale;
    frame.quit = [driver] { driver->quitting(true); };
    script_dialogs_draw(*s->dialogs, frame);
    s->modalCount = frame.modals;
    s->blockingCount = frame.blocking;
    // Only raised here, never lowered; start_screen_keyboard in the canvas code clears it.
    if (frame.textInput) s->textInput = true;
}
