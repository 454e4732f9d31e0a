#pragma once
// A picture command drawn from its renderable's texture (a sprite, a map
// layer, a quantized or true-colour picture, a bare renderable): what it
// draws and where, read the same way by SDL's path and the direct
// rasteriser.
#include <SDL.h>

#include "driver_commands.h"

struct DriverTexturedDraw {
    const CmdClippableDecorator* decorator;
    unsigned int renderable;
    bool wholeSource;  // layers always use the whole texture and are never scaled
    float sx, sy, sw, sh, dx, dy, dw, dh;
    const CmdRotation* rotation;
    bool flipX, flipY;
    bool rebuild;
};

// The draw of a picture command; false for a command of another kind.
bool driver_sdl_textured_draw(const CmdPrimitive& command, DriverTexturedDraw& draw);

// The part of a width x height picture drawn and where it goes: the whole
// picture at the destination corner unless the draw names a part or a size.
void driver_sdl_textured_rects(const DriverTexturedDraw& draw, int width, int height, SDL_Rect& source,
                               SDL_Rect& destination);
