#pragma once
// The player's own windows of one frame, in the order they are drawn: the
// statistics overlay, the input configuration, the options, the script
// dialogs and the about window.
class Driver;
class Gui;
struct PlayerStates;

void player_draw_windows(Driver* driver, Gui* gui, PlayerStates* s);

namespace player::utils {
// The Escape key went down in this frame (a held key's repeats do not count).
bool escape();
// Text in the link colour, underlined while hovered; a click on it opens
// link with the desktop's handler.
void url(const char* text, const char* link);
}
