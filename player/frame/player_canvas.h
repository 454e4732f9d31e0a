#pragma once
// The game window: the driver's batch surfaces composed into the player's
// canvas and drawn scaled into the window, with the handheld case around a
// fixed-ratio canvas where there is room, and the keyboard area below it.
#include <imgui.h>

#include "player.h"

namespace player {

// layers and count are not used: the driver composes its own batches.
void gameCanvas(Driver* driver, Gui* gui, PlayerStates* s, DriverSurface* layers, std::size_t count,
                DriverInputTypes inputs, bool& decorated);
// The lower part of the window kept free for a system screen keyboard.
void keyboardArea(Driver* driver, PlayerStates* s, bool decorated);

namespace play {

// Draws the image as a nine-slice frame over min-max; the column drawn
// later lies on top where the two overlap.
void nineGridsVertical(Driver* driver, ImDrawList* list, DriverSurface& image, const ImVec2& min, const ImVec2& max,
                       bool rightFirst);

}  // namespace play
}  // namespace player

// Decodes a PNG into the surface's OpenGL texture (through the driver's
// surface loader); the pixels are not kept.
void player_load_surface(Driver* driver, DriverSurface& surface, const unsigned char* bytes, unsigned size);
