// Execution: each command of the current array draws into its batch
// surface on the software renderer, shapes and text through SDL2_gfx,
// pictures through the textures of their renderables.
#include <SDL.h>
#include <SDL2_gfxPrimitives.h>

#include <cmath>
#include <initializer_list>

#include "driver_records.h"
#include "driver_sdl.h"
#include "driver_sdl_gfx.h"
#include "driver_sdl_textured.h"

namespace {

// A command without a colour of its own takes the driver's current one, which an earlier CMD_COL
// has set. The result therefore depends on the order of the commands.
Uint32 gfx_color(Driver* driver, const CmdColor& color) {
    return driver_sdl_gfx_color(color.has ? color.color : driver->usingColor());
}

// SDL2_gfx takes 16-bit coordinates, so each float goes through this conversion before a drawing
// call.
Sint16 gfx(float value) { return driver_sdl_gfx_coordinate(value); }

// The gate for coordinates: when it is false, callers skip the shape or keep a default. The NAN
// marks set in driver_sdl_textured_draw for a layer stand for values not given.
bool numbers(std::initializer_list<float> values) { return driver_sdl_numbers(values); }

// No points at all counts as valid. The count must already be within the array, which run_points
// sees to by limiting it first.
bool all_points(const Vec2F* points, int count) {
    for (int i = 0; i < count; ++i)
        if (!numbers({points[i].x, points[i].y})) return false;
    return true;
}

// Width and height are converted on their own, not worked out from the right and bottom edges.
SDL_Rect rect_of(float x, float y, float w, float h) {
    return SDL_Rect{cmd_trunc(x), cmd_trunc(y), cmd_trunc(w), cmd_trunc(h)};
}

// Draws the shape between setting the command's clip and clearing it.
template <typename Shape, typename Draw>
void clipped(Driver* driver, SDL_Renderer* renderer, const Shape& shape, Draw draw) {
    // The clip is state of the renderer and would outlast this command, so it is cleared after the
    // drawing. A return inside `draw` leaves only the lambda and still reaches the clearing.
    shape.decorator.clip(driver, renderer, true);
    draw();
    SDL_RenderSetClipRect(renderer, nullptr);
}

void run_points(Driver* driver, SDL_Renderer* renderer, const Vec2F* points, int count, bool bezier, int steps,
                bool fill, const CmdColor& color) {
    // The count is limited before a point is read, because the two arrays below have room for
    // CMD_MAX_POINTS. A negative count becomes 0.
    int n = count < 0 ? 0 : (count > CMD_MAX_POINTS ? CMD_MAX_POINTS : count);
    // One bad point drops the whole shape; leaving out just that point would draw a different one.
    if (!all_points(points, n)) return;
    Sint16 xs[CMD_MAX_POINTS], ys[CMD_MAX_POINTS];
    for (int i = 0; i < n; ++i) xs[i] = gfx(points[i].x), ys[i] = gfx(points[i].y);
    Uint32 c = gfx_color(driver, color);
    // A curve ignores `fill`, and `steps` matters only to a curve, which is why polygons pass 0
    // for it.
    if (bezier)
        bezierColor(renderer, xs, ys, n, steps, c);
    else if (fill)
        filledPolygonColor(renderer, xs, ys, n, c);
    else
        polygonColor(renderer, xs, ys, n, c);
}

void run_arc(Driver* driver, SDL_Renderer* renderer, const CmdArc& arc) {
    if (!numbers({arc.x, arc.y, arc.radius, arc.start, arc.end})) return;
    // The command holds radians while SDL2_gfx takes whole degrees: a quarter turn is 90, and 1
    // radian, about 57.3 degrees, becomes 57.
    Sint16 start = (Sint16)cmd_trunc((double)arc.start * 180.0 / M_PI);
    Sint16 end = (Sint16)cmd_trunc((double)arc.end * 180.0 / M_PI);
    Uint32 c = gfx_color(driver, arc.color);
    Sint16 x = gfx(arc.x), y = gfx(arc.y), r = gfx(arc.radius);
    // `fill` has an effect only on a pie; an open arc is drawn as a line either way.
    if (!arc.pie)
        arcColor(renderer, x, y, r, start, end, c);
    else if (arc.fill)
        filledPieColor(renderer, x, y, r, start, end, c);
    else
        pieColor(renderer, x, y, r, start, end, c);
}

void run_quad(Driver* driver, SDL_Renderer* renderer, const CmdQuad& quad) {
    // A textured quad has no picture of its own yet: it draws nothing.
    if (quad.renderable) return;
    Vec2F points[4];
    // Only the position of each corner is used here, and the four go to run_points as a closed
    // polygon.
    for (int i = 0; i < 4; ++i) points[i] = Vec2F{quad.v[i].x, quad.v[i].y};
    clipped(driver, renderer, quad,
            [&] { run_points(driver, renderer, points, 4, false, 0, quad.fill, quad.color); });
}

void run_textured(Driver* driver, SDL_Renderer* renderer, const DriverTexturedDraw& draw) {
    DriverSurface* surface = driver->getRenderable(draw.renderable);
    // Both refusals come before the clip is set, so returning here leaves none behind.
    if (!surface || !numbers({draw.dx, draw.dy})) return;
    draw.decorator->clip(driver, renderer, true);
    SDL_Rect source, destination;
    driver_sdl_textured_rects(draw, surface->width, surface->height, source, destination);
    // A surface that yields no texture draws nothing, but control still goes on to the line that
    // clears the clip.
    if (SDL_Texture* texture = driver_sdl_renderable_texture(renderer, *surface, draw.rebuild)) {
        int flip = (draw.flipX ? SDL_FLIP_HORIZONTAL : 0) | (draw.flipY ? SDL_FLIP_VERTICAL : 0);
        // The plain copy serves only when there is neither a rotation nor a flip; a flip alone
        // already needs SDL_RenderCopyEx.
        if (!draw.rotation->rotated && !flip) {
            SDL_RenderCopy(renderer, texture, &source, &destination);
        } else {
            // A NaN angle counts as no turn. The centre is given as a fraction of the destination:
            // 0.5 and 0.5 on a 32 by 16 rectangle put it at (16, 8), relative to the rectangle's
            // corner.
            double angle = std::isnan(draw.rotation->angle) ? 0.0 : (double)draw.rotation->angle;
            SDL_Point centre{cmd_trunc((double)destination.w * draw.rotation->x),
                             cmd_trunc((double)destination.h * draw.rotation->y)};
            SDL_RenderCopyEx(renderer, texture, &source, &destination, angle, &centre, (SDL_RendererFlip)flip);
        }
    }
    // The clip was set directly through the decorator and not by clipped(), so it has to be
    // cleared by hand here.
    SDL_RenderSetClipRect(renderer, nullptr);
}

// The pointer, in window coordinates: the first finger of the first touch
// device that has one, else the mouse while its left button is down.
bool pointer(Driver* driver, int& x, int& y) {
    int width = 0, height = 0;
    if (driver->window()) SDL_GetWindowSize(driver->window(), &width, &height);
    for (int i = 0; i < SDL_GetNumTouchDevices(); ++i) {
        SDL_TouchID device = SDL_GetTouchDevice(i);
        if (SDL_GetNumTouchFingers(device) <= 0) continue;
        SDL_Finger* finger = SDL_GetTouchFinger(device, 0);
        if (!finger) continue;
        // SDL gives finger positions from 0 to 1. Taking off 0.0001 keeps a finger at 1 inside the
        // window: with a width of 320 it gives 319.9999, hence 319 and not 320.
        x = cmd_trunc((width - 0.0001) * finger->x);
        y = cmd_trunc((height - 0.0001) * finger->y);
        return true;
    }
    // SDL fills in x and y even while the button is up, so they mean a press only when the result
    // is true.
    return (SDL_GetMouseState(&x, &y) & SDL_BUTTON_LMASK) != 0;
}

void run_menu_item(Driver* driver, SDL_Renderer* renderer, const CmdMenuItem& item) {
    if (!numbers({item.x, item.y, item.x1, item.y1, item.x2, item.y2})) return;
    bool pressed = false;
    int x = 0, y = 0;
    if (driver->usingTouch() && pointer(driver, x, y)) {
        int left, top, width, height;
        driver->usingTouch(&left, &top, &width, &height);
        // The pointer is in window coordinates, so it goes through validPoint with the touch
        // rectangle before it is compared with the item's box.
        driver->validPoint(x, y, left, top, width, height);
        // All four edges count as inside: a box from 10 to 20 is pressed at 10 and at 20.
        pressed = item.x1 <= x && x <= item.x2 && item.y1 <= y && y <= item.y2;
    }
    Uint32 c = gfx_color(driver, item.color);
    driver_sdl_gfx_outline(renderer, gfx(item.x1), gfx(item.y1), gfx(item.x2), gfx(item.y2), c);
    // SDL2_gfx keeps one font for the whole library, so the driver's font is chosen before the
    // label is drawn.
    driver->usingFont();
    if (pressed) driver->actived(item.item);
    // While pressed, the label moves down by 1 and the outline stays where it is.
    stringColor(renderer, gfx(item.x), gfx(pressed ? item.y + 1 : item.y), item.label, c);
}

}  // namespace

// Brings the picture commands to one form. The result points at the command's own decorator and
// rotation, so the command must outlive it.
bool driver_sdl_textured_draw(const CmdPrimitive& command, DriverTexturedDraw& draw) {
    const CmdPayload& p = command.payload;
    switch (command.kind) {
        case CMD_SPR: {
            const CmdSprite& s = p.spr;
            draw = DriverTexturedDraw{&s.decorator, s.renderable, false, s.sx, s.sy, s.sw, s.sh, s.dx, s.dy, s.dw,
                                      s.dh, &s.rotation, s.flipX, s.flipY, s.palette};
            return true;
        }
        case CMD_LAYER: {
            const CmdLayer& l = p.layer;
            // A layer is drawn whole at its position: the flag makes driver_sdl_textured_rects
            // return early, so the NAN source and size are not used. It is never flipped.
            draw = DriverTexturedDraw{&l.decorator, l.renderable, true, NAN, NAN, NAN, NAN, l.x, l.y, NAN, NAN,
                                      &l.rotation, false, false, l.palette};
            return true;
        }
        case CMD_IMG:
        case CMD_TRUECOLOR:
        case CMD_RENDERABLE: {
            const CmdTextured& t = p.textured;
            // Three kinds share this payload, but the palette flag counts only for CMD_IMG; the
            // other two pass false.
            draw = DriverTexturedDraw{&t.decorator, t.renderable, false, t.sx, t.sy, t.sw, t.sh, t.dx, t.dy, t.dw,
                                      t.dh, &t.rotation, t.flipX, t.flipY, command.kind == CMD_IMG && t.palette};
            return true;
        }
        default:
            return false;
    }
}

void driver_sdl_textured_rects(const DriverTexturedDraw& draw, int width, int height, SDL_Rect& source,
                               SDL_Rect& destination) {
    source = SDL_Rect{0, 0, width, height};
    destination = SDL_Rect{cmd_trunc(draw.dx), cmd_trunc(draw.dy), width, height};
    if (draw.wholeSource) return;
    // The source needs all four numbers; if one is missing, the whole surface is used.
    if (numbers({draw.sx, draw.sy, draw.sw, draw.sh})) source = rect_of(draw.sx, draw.sy, draw.sw, draw.sh);
    // Without dw and dh the destination keeps the surface's size, not the source's: a 16 by 16
    // part of a 64 by 32 surface is then stretched to 64 by 32.
    if (numbers({draw.dw, draw.dh})) destination = rect_of(draw.dx, draw.dy, draw.dw, draw.dh);
}

void CmdClippableDecorator::clip(Driver*, SDL_Renderer* renderer, bool enable) const {
    // A command without a clip of its own takes the other branch even when enabling, which removes
    // a clip set before it.
    if (clipped && enable) {
        SDL_Rect rect = driver_sdl_clip_rect(x, y, w, h);
        SDL_RenderSetClipRect(renderer, &rect);
    } else {
        SDL_RenderSetClipRect(renderer, nullptr);
    }
}

void cmd_extension_default_clip(CmdExtension& self, Driver*, void* renderer, bool enable) {
    auto* sdl = static_cast<SDL_Renderer*>(renderer);
    // An extension's fields are read by byte offset: x, y, width and height are four floats, 4
    // bytes apart from CMD_EXT_CLIP.
    if (cmd_ext_flag(self, CMD_EXT_CLIPPED) && enable) {
        SDL_Rect rect =
            driver_sdl_clip_rect(cmd_ext_float(self, CMD_EXT_CLIP), cmd_ext_float(self, CMD_EXT_CLIP + 4),
                                 cmd_ext_float(self, CMD_EXT_CLIP + 8), cmd_ext_float(self, CMD_EXT_CLIP + 12));
        SDL_RenderSetClipRect(sdl, &rect);
    } else {
        SDL_RenderSetClipRect(sdl, nullptr);
    }
}

void CmdPal::run(Driver* driver, SDL_Renderer*, bool apply) const {
    // The lock covers the lookup of the active palette as well as the write. The function must
    // keep its single way out, or the palette would stay locked.
    driver->lockPalette();
    DriverPalette* palette = driver->activePalette();
    // An index outside the palette changes nothing. Without `apply` only the colour array changes,
    // and driver_sdl_palette_fill is not called.
    if (palette && index >= 0 && index < driver->paletteColorCount(palette->colors)) {
        palette->colors[index] = color;
        if (apply) driver_sdl_palette_fill(palette, palette->colors);
    }
    driver->unlockPalette();
}

void CmdPrimitive::run(Driver* driver, SDL_Renderer* renderer) {
    CmdPayload& p = payload;
    switch (kind) {
        case CMD_CLS:
            // A batch number that names no surface, such as -1, clears all of them.
            if (p.cls.batch >= 0 && p.cls.batch < driver->surfaceCount())
                driver->prepareSurface(p.cls.batch);
            else
                driver->prepareSurfaces();
            break;
        case CMD_PAL:
            p.pal.run(driver, renderer, true);
            break;
        case CMD_COL:
            // Draws nothing itself: it sets the colour that gfx_color gives to later commands
            // without one.
            driver->usingColor(p.col.color);
            break;
        case CMD_FONT:
            p.font.runGpu(driver);
            break;
        case CMD_TEXT:
            if (!numbers({p.text.x, p.text.y})) break;
            clipped(driver, renderer, p.text, [&] {
                driver->usingFont();
                stringColor(renderer, gfx(p.text.x), gfx(p.text.y), p.text.label, gfx_color(driver, p.text.color));
            });
            break;
        case CMD_PLOT:
            if (!numbers({p.plot.x, p.plot.y})) break;
            clipped(driver, renderer, p.plot,
                    [&] { pixelColor(renderer, gfx(p.plot.x), gfx(p.plot.y), gfx_color(driver, p.plot.color)); });
            break;
        case CMD_LINE: {
            const CmdLine& l = p.line;
            if (!numbers({l.x1, l.y1, l.x2, l.y2, l.width})) break;
            clipped(driver, renderer, l, [&] {
                Uint32 c = gfx_color(driver, l.color);
                // Other widths go to thickLineColor as a Uint8 made from the low 8 bits: 3.7 gives
                // 3, and 300 gives 44.
                if (l.width == 1.0f)
                    lineColor(renderer, gfx(l.x1), gfx(l.y1), gfx(l.x2), gfx(l.y2), c);
                else
                    thickLineColor(renderer, gfx(l.x1), gfx(l.y1), gfx(l.x2), gfx(l.y2),
                                   (Uint8)(cmd_trunc(l.width) & 0xFF), c);
            });
            break;
        }
        case CMD_CIRC: {
            const CmdCirc& o = p.circ;
            if (!numbers({o.x, o.y, o.radius})) break;
            clipped(driver, renderer, o, [&] {
                auto draw = o.fill ? filledCircleColor : circleColor;
                draw(renderer, gfx(o.x), gfx(o.y), gfx(o.radius), gfx_color(driver, o.color));
            });
            break;
        }
        case CMD_ELLIPSE: {
            const CmdEllipse& e = p.ellipse;
            if (!numbers({e.x, e.y, e.rx, e.ry})) break;
            clipped(driver, renderer, e, [&] {
                auto draw = e.fill ? filledEllipseColor : ellipseColor;
                draw(renderer, gfx(e.x), gfx(e.y), gfx(e.rx), gfx(e.ry), gfx_color(driver, e.color));
            });
            break;
        }
        case CMD_ARC:
            // run_arc checks the numbers itself, so for a bad arc the clip is set and cleared with
            // nothing drawn between.
            clipped(driver, renderer, p.arc, [&] { run_arc(driver, renderer, p.arc); });
            break;
        case CMD_BEZIER:
            clipped(driver, renderer, p.bezier, [&] {
                run_points(driver, renderer, p.bezier.points, p.bezier.count, true, p.bezier.steps, false,
                           p.bezier.color);
            });
            break;
        case CMD_RECT: {
            const CmdRect& r = p.rect;
            if (!numbers({r.x1, r.y1, r.x2, r.y2})) break;
            clipped(driver, renderer, r, [&] {
                // driver_sdl_gfx_outline takes the same parameters as boxColor, which lets one
                // call serve both forms.
                auto draw = r.fill ? boxColor : driver_sdl_gfx_outline;
                draw(renderer, gfx(r.x1), gfx(r.y1), gfx(r.x2), gfx(r.y2), gfx_color(driver, r.color));
            });
            break;
        }
        case CMD_TRI:
            p.tri.run(driver, renderer);
            break;
        case CMD_QUAD:
            run_quad(driver, renderer, p.quad);
            break;
        case CMD_POLY:
            clipped(driver, renderer, p.poly, [&] {
                run_points(driver, renderer, p.poly.points, p.poly.count, false, 0, p.poly.fill, p.poly.color);
            });
            break;
        case CMD_SPR:
        case CMD_LAYER:
        case CMD_IMG:
        case CMD_TRUECOLOR:
        case CMD_RENDERABLE: {
            DriverTexturedDraw draw;
            if (driver_sdl_textured_draw(*this, draw)) run_textured(driver, renderer, draw);
            break;
        }
        case CMD_MENU_ITEM:
            run_menu_item(driver, renderer, p.menu);
            break;
        case CMD_EXT:
            // An extension without a run hook draws nothing. One that has it gets its own record,
            // the driver and the renderer, and no clip is set around the call.
            if (p.ext.run) p.ext.run(p.ext, driver, renderer);
            break;
        default:
            break;
    }
}

// Before SDL runs a command, the shadows of the batches it may draw into or
// read are written back: none for a command that only sets a state, every
// batch for a clear (which may clear them all) and for an extension.
static void yield_to_sdl(DriverRasterTargets& targets, const CmdPrimitive& command, int batch) {
    switch (command.kind) {
        case CMD_MARKER:
        case CMD_PAL:
        case CMD_COL:
        case CMD_FONT:
            return;
        case CMD_CLS:
        case CMD_EXT:
            targets.yieldAll();
            return;
        default:
            // A drawing command can touch only its own batch, so the shadows of the others may
            // stay.
            targets.yield(batch);
    }
}

void DriverSdl::executeCommands(double t) {
    if (!renderer_) return;
    // The mode and the order are read once, so a change made meanwhile takes effect at the next
    // call and not halfway through the array.
    DriverRendererInterpolators mode = interpolator_.load();
    unsigned order = orderBy_.load();
    bool matching = mode != DRIVER_INTERPOLATOR_NONE && !previous_.commands.empty();
    rasterTargets_.begin(renderer_);
    for (CmdPrimitive& command : current_.commands) {
        const CmdPrimitive* match = matching ? previous_.match(command) : nullptr;
        int batch = cmd_batch(command, order, defaultBatch_);
        DriverSurface* surface = getSurface(batch);
        if (!surface) continue;
        // The target is set for each command because neighbouring commands may belong to different
        // batches.
        SDL_SetRenderTarget(renderer_, surface->texture);
        // With direct drawing off the raster is empty, and its null pixels send each command to
        // SDL.
        DriverRaster raster = drawingDirect_ ? rasterTargets_.reach(batch, surface->texture) : DriverRaster{};
        bool mustLock = surface->pixels && SDL_MUSTLOCK(surface->pixels);
        if (mustLock) SDL_LockSurface(surface->pixels);
        auto draw = [&](CmdPrimitive& drawn) {
            // The direct path ends the work only if the command was drawn there and the batch is
            // still held. Otherwise the shadow is written back first and then SDL runs the
            // command, so that SDL draws over up-to-date pixels.
            if (raster.pixels && driver_raster_run(drawn, this, raster) && rasterTargets_.held(batch)) return;
            yield_to_sdl(rasterTargets_, drawn, batch);
            drawn.run(this, renderer_);
        };
        if (match) {
            // The blend is a local copy, so the command in the current array keeps its exact
            // values. A command without a match in the previous array is drawn as it stands.
            CmdPrimitive blended = match->interpolate(mode, command, t);
            draw(blended);
        } else {
            draw(command);
        }
        // Uses the answer taken before drawing, so that each lock gets exactly one unlock.
        if (mustLock) SDL_UnlockSurface(surface->pixels);
    }
    // What reads the batches next (the compose step, a screenshot) reads
    // their textures.
    rasterTargets_.settle();
}
