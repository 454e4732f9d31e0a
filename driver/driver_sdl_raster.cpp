// The direct rasteriser. What it copies of SDL: SDL2_gfx hands the
// renderer its colour with red and blue exchanged, and blends only a colour
// that is not opaque; the software renderer clips to the command's clip
// within the target, copies an opaque colour, and blends any other as
// premultiplied colour over the pixel, each channel (c * a) / 255 and the
// pixel's (p * (255 - a)) / 255.
#include "driver_sdl_raster.h"

#include <algorithm>
#include <cstdlib>
#include <cmath>
#include <cstring>

#include "driver_sdl.h"
#include "driver_sdl_gfx.h"
#include "driver_sdl_renderables.h"
#include "driver_sdl_texels.h"
#include "driver_sdl_textured.h"

namespace {

// The part of the target a command draws in: x0 <= x < x1, y0 <= y < y1.
struct Clip {
    int x0, y0, x1, y1;
};

Clip clip_of(const CmdClippableDecorator& decorator, const DriverRaster& raster) {
    Clip whole{0, 0, raster.width, raster.height};
    if (!decorator.clipped) return whole;
    SDL_Rect rect = driver_sdl_clip_rect(decorator.x, decorator.y, decorator.w, decorator.h);
    if (rect.w <= 0 || rect.h <= 0) return Clip{0, 0, 0, 0};
    return Clip{std::max(rect.x, 0), std::max(rect.y, 0), std::min(rect.x + rect.w, raster.width),
                std::min(rect.y + rect.h, raster.height)};
}

// A colour as the software renderer writes it into an RGBA8888 pixel.
struct Paint {
    Uint32 word;          // the pixel an opaque colour leaves
    unsigned r, g, b, a;  // premultiplied, for blending
    bool blend;
};

Paint paint_of(Driver* driver, const CmdColor& color) {
    Uint32 gfx = driver_sdl_gfx_color(color.has ? color.color : driver->usingColor());
    unsigned r = gfx & 0xFF, g = (gfx >> 8) & 0xFF, b = (gfx >> 16) & 0xFF, a = gfx >> 24;
    return Paint{r << 24 | g << 16 | b << 8 | a, r * a / 255, g * a / 255, b * a / 255, a, a != 255};
}

void put(Uint32& pixel, const Paint& paint) {
    if (!paint.blend) {
        pixel = paint.word;
        return;
    }
    unsigned keep = 255 - paint.a;
    unsigned r = (pixel >> 24) * keep / 255 + paint.r;
    unsigned g = ((pixel >> 16) & 0xFF) * keep / 255 + paint.g;
    unsigned b = ((pixel >> 8) & 0xFF) * keep / 255 + paint.b;
    unsigned a = (pixel & 0xFF) * keep / 255 + paint.a;
    pixel = r << 24 | g << 16 | b << 8 | a;
}

// A command about to be drawn: its target, clip and colour. The target's
// pixels are made current first (read where SDL drew last), so that the
// pixels are written in the commands' order.
struct Pen {
    const DriverRaster& raster;
    Clip clip;
    Paint paint;

    Pen(const DriverRaster& target, const CmdClippableDecorator& decorator, Driver* driver, const CmdColor& color)
        : raster(target), clip(clip_of(decorator, target)), paint(paint_of(driver, color)) {
        driver_raster_open(raster);
    }

    // The pixels x1..x2, y1..y2 (x1 <= x2, y1 <= y2) that the clip keeps.
    void box(int x1, int y1, int x2, int y2) const {
        x1 = std::max(x1, clip.x0), x2 = std::min(x2, clip.x1 - 1);
        y1 = std::max(y1, clip.y0), y2 = std::min(y2, clip.y1 - 1);
        if (x1 > x2) return;
        for (int y = y1; y <= y2; ++y) {
            Uint32* row = raster.pixels + (size_t)y * raster.pitch;
            if (!paint.blend)
                std::fill(row + x1, row + x2 + 1, paint.word);
            else
                for (int x = x1; x <= x2; ++x) put(row[x], paint);
        }
    }

    void point(int x, int y) const {
        if (x >= clip.x0 && x < clip.x1 && y >= clip.y0 && y < clip.y1)
            put(raster.pixels[(size_t)y * raster.pitch + x], paint);
    }

    // A glyph of w x h cells at (x, y): a byte of bits a row, the highest
    // bit leftmost.
    void glyph(int x, int y, const std::uint8_t* rows, int w, int h) const {
        int left = std::max(0, clip.x0 - x), right = std::min(w, clip.x1 - x);
        int top = std::max(0, clip.y0 - y), bottom = std::min(h, clip.y1 - y);
        for (int row = top; row < bottom; ++row) {
            if (!rows[row]) continue;
            Uint32* out = raster.pixels + (size_t)(y + row) * raster.pitch;
            for (int column = left; column < right; ++column)
                if (rows[row] & (0x80 >> column)) put(out[x + column], paint);
        }
    }

    // A column between two rows in either order.
    void column(int x, int y1, int y2) const { box(x, std::min(y1, y2), x, std::max(y1, y2)); }

    // The border of x1..x2, y1..y2, each pixel once.
    void outline(int x1, int y1, int x2, int y2) const {
        if (x1 == x2 || y1 == y2) return box(x1, y1, x2, y2);
        box(x1, y1, x2, y1);
        box(x1, y2, x2, y2);
        box(x1, y1 + 1, x1, y2 - 1);
        box(x2, y1 + 1, x2, y2 - 1);
    }
};

Sint16 gfx(float value) { return driver_sdl_gfx_coordinate(value); }

// A box drawn filled or as its outline, between two corners in any order.
void corners(const Pen& pen, float x1, float y1, float x2, float y2, bool fill) {
    Sint16 ax = gfx(x1), ay = gfx(y1), bx = gfx(x2), by = gfx(y2);
    int left = std::min(ax, bx), top = std::min(ay, by), right = std::max(ax, bx), bottom = std::max(ay, by);
    if (fill)
        pen.box(left, top, right, bottom);
    else
        pen.outline(left, top, right, bottom);
}

bool plot(const CmdPlot& plot, Driver* driver, const DriverRaster& raster) {
    if (!driver_sdl_numbers({plot.x, plot.y})) return true;
    Pen pen(raster, plot.decorator, driver, plot.color);
    Sint16 x = gfx(plot.x), y = gfx(plot.y);
    pen.box(x, y, x, y);
    return true;
}

bool rect(const CmdRect& rect, Driver* driver, const DriverRaster& raster) {
    if (!driver_sdl_numbers({rect.x1, rect.y1, rect.x2, rect.y2})) return true;
    corners(Pen(raster, rect.decorator, driver, rect.color), rect.x1, rect.y1, rect.x2, rect.y2, rect.fill);
    return true;
}

// SDL2_gfx's arithmetic: 32 bits that wrap, and coordinates cut to 16.
Sint32 w32(long long value) { return (Sint32)(Uint32)(unsigned long long)value; }
Sint16 w16(int value) { return (Sint16)value; }

// The four mirrored points, or the two columns, SDL2_gfx draws for the
// offset (dx, dy) of an ellipse about (x, y).
void quadrants(const Pen& pen, Sint16 x, Sint16 y, Sint16 dx, Sint16 dy, bool fill) {
    Sint16 xp = w16(x + dx), xm = w16(x - dx), yp = w16(y + dy), ym = w16(y - dy);
    if (dx == 0 && dy == 0) return pen.point(x, y);
    if (dx == 0) {
        if (fill) return pen.column(x, ym, yp);
        pen.point(x, yp);
        return pen.point(x, ym);
    }
    if (fill) {
        pen.column(xp, ym, yp);
        return pen.column(xm, ym, yp);
    }
    pen.point(xp, yp);
    pen.point(xm, yp);
    pen.point(xp, ym);
    pen.point(xm, ym);
}

// SDL2_gfx's ellipse: a midpoint walk over a grid finer by its overscan,
// each new screen column (or, near the sides, run of rows) handed to
// `quadrants` in SDL2_gfx's order, so that a blended outline blends its
// doubled points twice as SDL2_gfx does.
void ellipse(const Pen& pen, Sint16 x, Sint16 y, Sint16 rx, Sint16 ry, bool fill) {
    if (rx == 0 && ry == 0) return pen.point(x, y);
    if (rx == 0) return pen.column(x, w16(y - ry), w16(y + ry));
    if (ry == 0) return pen.box(std::min(w16(x - rx), w16(x + rx)), y, std::max(w16(x - rx), w16(x + rx)), y);
    Sint32 overscan = rx >= 512 || ry >= 512 ? 1 : rx >= 256 || ry >= 256 ? 2 : 4;
    Sint32 oldX = 0, oldY = ry, scrX = 0, scrY = ry;
    quadrants(pen, x, y, 0, ry, fill);
    Sint32 rxi = rx * overscan, ryi = ry * overscan;
    Sint32 rx2 = w32((long long)rxi * rxi), rx22 = w32((long long)rx2 + rx2);
    Sint32 ry2 = w32((long long)ryi * ryi), ry22 = w32((long long)ry2 + ry2);
    Sint32 curX = 0, curY = ryi, deltaX = 0, deltaY = w32((long long)rx22 * curY);
    Sint32 error = w32((long long)ry2 - w32((long long)rx2 * ryi) + rx2 / 4);
    while (deltaX <= deltaY) {
        ++curX;
        deltaX = w32((long long)deltaX + ry22);
        error = w32((long long)error + w32((long long)deltaX + ry2));
        if (error >= 0) {
            --curY;
            deltaY = w32((long long)deltaY - rx22);
            error = w32((long long)error - deltaY);
        }
        scrX = curX / overscan, scrY = curY / overscan;
        if (scrX != oldX) {
            quadrants(pen, x, y, w16(scrX), w16(scrY), fill);
            oldX = scrX, oldY = scrY;
        }
    }
    if (curY <= 0) return;
    Sint32 curXp1 = curX + 1, curYm1 = curY - 1;
    error = w32((long long)w32((long long)w32((long long)ry2 * curX) * curXp1) + (ry2 + 3) / 4 +
                w32((long long)w32((long long)rx2 * curYm1) * curYm1) - w32((long long)rx2 * ry2));
    while (curY > 0) {
        --curY;
        deltaY = w32((long long)deltaY - rx22);
        error = w32((long long)error + rx2);
        error = w32((long long)error - deltaY);
        if (error <= 0) {
            ++curX;
            deltaX = w32((long long)deltaX + ry22);
            error = w32((long long)error + deltaX);
        }
        scrX = curX / overscan, scrY = curY / overscan;
        if (scrX != oldX) {
            for (--oldY; oldY >= scrY; --oldY) {
                quadrants(pen, x, y, w16(scrX), w16(oldY), fill);
                if (fill) oldY = scrY - 1;
            }
            oldX = scrX, oldY = scrY;
        }
    }
    if (!fill)
        for (--oldY; oldY >= 0; --oldY) quadrants(pen, x, y, w16(scrX), w16(oldY), fill);
}

// A circle as SDL2_gfx's ellipse of equal radii. A filled one that is not
// opaque ends in columns of one point, which the window's renderer and the
// windowless one blend differently: SDL's.
bool circle(const CmdCirc& circ, Driver* driver, const DriverRaster& raster) {
    if (!driver_sdl_numbers({circ.x, circ.y, circ.radius})) return true;
    Sint16 r = gfx(circ.radius);
    if (r < 0) return true;
    if (circ.fill && paint_of(driver, circ.color).blend) return false;
    ellipse(Pen(raster, circ.decorator, driver, circ.color), gfx(circ.x), gfx(circ.y), r, r, circ.fill);
    return true;
}

// SDL2_gfx sorts a row's crossings with a comparison by subtraction, which
// only keeps its order while the crossings are less than 2^31 apart: true
// for vertices within this far of the origin.
constexpr int POLYGON_REACH = 16383;

// SDL2_gfx's filled polygon, row by row from its top to its bottom as
// SDL2_gfx finds them: each edge's crossing in 16.16 fixed point, the
// crossings sorted and filled in pairs, each pair handed to `span` (which
// may refuse it). False when a span is refused or a row has an odd count
// of crossings, after which SDL2_gfx reads past the ones it found.
template <typename Span>
bool polygon_rows(const Sint16* vx, const Sint16* vy, int n, Span span) {
    int top = vy[0], bottom = vy[0];
    for (int i = 1; i < n; ++i) {
        if (vy[i] < top)
            top = vy[i];
        else if (vy[i] > bottom)
            bottom = vy[i];
    }
    int crossings[CMD_MAX_POINTS];
    for (int y = top; y <= bottom; ++y) {
        int count = 0;
        for (int i = 0; i < n; ++i) {
            int from = i ? i - 1 : n - 1;
            int x1 = vx[from], y1 = vy[from], x2 = vx[i], y2 = vy[i];
            if (y1 == y2) continue;
            if (y1 > y2) std::swap(x1, x2), std::swap(y1, y2);
            if ((y >= y1 && y < y2) || (y == bottom && y > y1 && y <= y2))
                crossings[count++] = (65536 * (y - y1)) / (y2 - y1) * (x2 - x1) + 65536 * x1;
        }
        if (count % 2) return false;
        // A crossing an edge at most: sorted in place by insertion.
        for (int i = 1; i < count; ++i)
            for (int j = i; j > 0 && crossings[j - 1] > crossings[j]; --j) std::swap(crossings[j - 1], crossings[j]);
        for (int i = 0; i < count; i += 2) {
            int a = crossings[i] + 1, b = crossings[i + 1] - 1;
            if (!span((a >> 16) + ((a & 32768) >> 15), (b >> 16) + ((b & 32768) >> 15), y)) return false;
        }
    }
    return true;
}

// A filled polygon of n points (fewer than three draw nothing). Its rows
// are walked once to see that SDL2_gfx fills them all as it means to, and
// that a colour not opaque has no span of one point (a line of one point,
// which the window's renderer and the windowless one blend differently);
// then drawn.
bool filled_polygon(const Pen& pen, const Sint16* vx, const Sint16* vy, int n) {
    if (n < 3) return true;
    for (int i = 0; i < n; ++i)
        if (std::abs(vx[i]) > POLYGON_REACH || std::abs(vy[i]) > POLYGON_REACH) return false;
    bool blend = pen.paint.blend;
    if (!polygon_rows(vx, vy, n, [&](int a, int b, int) { return !blend || a != b; })) return false;
    return polygon_rows(vx, vy, n, [&](int a, int b, int y) {
        pen.box(std::min(a, b), y, std::max(a, b), y);
        return true;
    });
}

bool polygon(const CmdPoly& poly, Driver* driver, const DriverRaster& raster) {
    if (!poly.fill) return false;
    int n = std::clamp(poly.count, 0, CMD_MAX_POINTS);
    Sint16 vx[CMD_MAX_POINTS], vy[CMD_MAX_POINTS];
    for (int i = 0; i < n; ++i) {
        if (!driver_sdl_numbers({poly.points[i].x, poly.points[i].y})) return true;
        vx[i] = gfx(poly.points[i].x), vy[i] = gfx(poly.points[i].y);
    }
    return filled_polygon(Pen(raster, poly.decorator, driver, poly.color), vx, vy, n);
}

// SDL2_gfx's thick line: a box about a single point, otherwise the filled
// quadrilateral of its sides, offset in doubles.
bool thick_line(const Pen& pen, Sint16 x1, Sint16 y1, Sint16 x2, Sint16 y2, Uint8 width) {
    if (width < 1) return true;
    if (width == 1) return false;
    if (std::abs(x1) > POLYGON_REACH || std::abs(y1) > POLYGON_REACH || std::abs(x2) > POLYGON_REACH ||
        std::abs(y2) > POLYGON_REACH)
        return false;
    if (x1 == x2 && y1 == y2) {
        int half = width / 2;
        pen.box(x1 - half, y1 - half, x2 + width, y2 + width);
        return true;
    }
    double dx = x2 - x1, dy = y2 - y1;
    double length = std::sqrt(dx * dx + dy * dy);
    double angle = std::atan2(dx, dy);
    double adjust = 0.1 + 0.9 * std::fabs(std::cos(2.0 * angle));
    double scale = ((double)width - adjust) / (2.0 * length);
    double nx = dx * scale, ny = dy * scale;
    Sint16 vx[4] = {(Sint16)(x1 + ny), (Sint16)(x1 - ny), (Sint16)(x2 - ny), (Sint16)(x2 + ny)};
    Sint16 vy[4] = {(Sint16)(y1 - nx), (Sint16)(y1 + nx), (Sint16)(y2 + nx), (Sint16)(y2 - nx)};
    return filled_polygon(pen, vx, vy, 4);
}

// The pixels of a line from its first point to its last, stepped as both
// of SDL's ways of drawing lines step it.
void bresenham(const Pen& pen, int x1, int y1, int x2, int y2) {
    int dx = std::abs(x2 - x1), dy = std::abs(y2 - y1);
    bool flat = dx >= dy;
    int count = (flat ? dx : dy) + 1;
    int d = flat ? 2 * dy - dx : 2 * dx - dy;
    int straight = 2 * (flat ? dy : dx), diagonal = 2 * (flat ? dy - dx : dx - dy);
    int sx = x1 > x2 ? -1 : 1, sy = y1 > y2 ? -1 : 1;
    for (int i = 0, x = x1, y = y1; i < count; ++i) {
        pen.point(x, y);
        if (d < 0) {
            d += straight;
            (flat ? x : y) += flat ? sx : sy;
        } else {
            d += diagonal;
            x += sx, y += sy;
        }
    }
}

// A line of width 1. The renderer draws one along a row or a column whole
// within the clip; a slanted one it steps the same way through either of
// its line methods only while neither end is clipped (a clipped one each
// method cuts differently), and a line of one point not opaque the
// window's renderer blends where the windowless one draws nothing: SDL's.
bool line(const CmdLine& line, Driver* driver, const DriverRaster& raster) {
    if (!driver_sdl_numbers({line.x1, line.y1, line.x2, line.y2, line.width})) return true;
    Sint16 x1 = gfx(line.x1), y1 = gfx(line.y1), x2 = gfx(line.x2), y2 = gfx(line.y2);
    if (line.width != 1.0f)
        return thick_line(Pen(raster, line.decorator, driver, line.color), x1, y1, x2, y2,
                          (Uint8)(cmd_trunc(line.width) & 0xFF));
    if (x1 == x2 || y1 == y2) {
        if (x1 == x2 && y1 == y2 && paint_of(driver, line.color).blend) return false;
        corners(Pen(raster, line.decorator, driver, line.color), line.x1, line.y1, line.x2, line.y2, true);
        return true;
    }
    Clip clip = clip_of(line.decorator, raster);
    auto inside = [&](int x, int y) { return x >= clip.x0 && x < clip.x1 && y >= clip.y0 && y < clip.y1; };
    if (!inside(x1, y1) || !inside(x2, y2)) return false;
    bresenham(Pen(raster, line.decorator, driver, line.color), x1, y1, x2, y2);
    return true;
}

// Text in SDL2_gfx's bitmap font. SDL2_gfx blits a glyph as a texture of
// clear texels and white opaque ones, modulated by the colour: the set bits
// take the colour as a shape's pixels do, the others keep theirs. Glyphs
// follow one another a cell apart in 16-bit coordinates. Cells wider than
// a byte SDL2_gfx reads in a layout other than the driver's glyphs, and
// glyphs fewer than 256 it reads past: SDL's.
bool text(const CmdText& text, DriverSdl* driver, const DriverRaster& raster) {
    if (!driver_sdl_numbers({text.x, text.y})) return true;
    if (!text.label) return false;
    driver->usingFont();
    DriverSdl::AppliedFont font = driver->appliedFont();
    if (font.cellWidth < 1 || font.cellWidth > 8 || font.cellHeight < 1 || font.size < 256u * font.cellHeight)
        return false;
    Pen pen(raster, text.decorator, driver, text.color);
    Sint16 x = gfx(text.x), y = gfx(text.y);
    for (const auto* c = reinterpret_cast<const unsigned char*>(text.label); *c; ++c) {
        pen.glyph(x, y, font.glyphs + (size_t)*c * font.cellHeight, font.cellWidth, font.cellHeight);
        x = w16(x + font.cellWidth);
    }
    return true;
}

// SDL adds a rectangle's side to its corner in int arithmetic, which wraps.
int wrapped(long long value) { return (int)(unsigned)value; }

// The part of a picture SDL copies: the source rectangle within the
// picture's bounds as SDL works it out, wrapping included, so that a part
// SDL finds reaching past the picture is told apart; empty when SDL finds
// none.
SDL_Rect source_within(const SDL_Rect& source, const DriverRaster& picture) {
    if (source.w <= 0 || source.h <= 0) return SDL_Rect{0, 0, 0, 0};
    int x0 = std::max(source.x, 0), y0 = std::max(source.y, 0);
    int x1 = std::min(wrapped((long long)source.x + source.w), picture.width);
    int y1 = std::min(wrapped((long long)source.y + source.h), picture.height);
    return SDL_Rect{x0, y0, wrapped((long long)x1 - x0), wrapped((long long)y1 - y0)};
}

// The pixels of a picture's texture, where they are kept.
DriverRaster texels_of(SDL_Texture* texture) {
    const SDL_Surface* texels = driver_sdl_texels(texture);
    if (!texels) return DriverRaster{};
    return DriverRaster{nullptr, static_cast<Uint32*>(texels->pixels), texels->pitch / 4, texels->w, texels->h};
}

// A picture copied at its own size, unturned, flipped or not. Its texture
// is in the batch format only when its alpha is only ever opaque or clear,
// so each texel either replaces the pixel whole or leaves it; any other
// texture, a turn or a stretch is SDL's.
bool textured(const CmdPrimitive& command, Driver* driver, const DriverRaster& raster) {
    DriverTexturedDraw draw;
    driver_sdl_textured_draw(command, draw);
    if (draw.rotation->rotated) return false;
    DriverSurface* surface = driver->getRenderable(draw.renderable);
    if (!surface || !driver_sdl_numbers({draw.dx, draw.dy})) return true;
    SDL_Texture* texture = driver_sdl_renderable_texture(raster.renderer, *surface, draw.rebuild);
    if (!texture) return true;
    DriverRaster picture = texels_of(texture);
    if (!picture.pixels) return false;
    SDL_Rect source, destination;
    driver_sdl_textured_rects(draw, surface->width, surface->height, source, destination);
    SDL_Rect part = source_within(source, picture);
    if (part.w <= 0 || part.h <= 0) return true;
    if (part.w != destination.w || part.h != destination.h || (long long)part.x + part.w > picture.width ||
        (long long)part.y + part.h > picture.height)
        return false;
    Clip clip = clip_of(*draw.decorator, raster);
    long long x0 = std::max<long long>(destination.x, clip.x0), y0 = std::max<long long>(destination.y, clip.y0);
    long long x1 = std::min<long long>((long long)destination.x + destination.w, clip.x1);
    long long y1 = std::min<long long>((long long)destination.y + destination.h, clip.y1);
    if (x0 >= x1 || y0 >= y1) return true;
    driver_raster_open(raster);
    // A flipped picture is read from its far side.
    long long step = draw.flipX ? -1 : 1;
    for (long long y = y0; y < y1; ++y) {
        long long row = draw.flipY ? destination.y + destination.h - 1 - y : y - destination.y;
        const Uint32* from = picture.pixels + (size_t)(part.y + row) * picture.pitch + part.x;
        Uint32* to = raster.pixels + (size_t)y * raster.pitch;
        long long column = draw.flipX ? destination.x + destination.w - 1 - x0 : x0 - destination.x;
        for (long long x = x0; x < x1; ++x, column += step)
            if (from[column] & 0xFF) to[x] = from[column];
    }
    return true;
}

}  // namespace

bool driver_raster_run(const CmdPrimitive& command, DriverSdl* driver, const DriverRaster& raster) {
    const CmdPayload& p = command.payload;
    switch (command.kind) {
        case CMD_TEXT: return text(p.text, driver, raster);
        case CMD_PLOT: return plot(p.plot, driver, raster);
        case CMD_RECT: return rect(p.rect, driver, raster);
        case CMD_LINE: return line(p.line, driver, raster);
        case CMD_CIRC: return circle(p.circ, driver, raster);
        case CMD_POLY: return polygon(p.poly, driver, raster);
        case CMD_SPR: case CMD_LAYER: case CMD_IMG: case CMD_TRUECOLOR: case CMD_RENDERABLE:
            return textured(command, driver, raster);
        default: return false;
    }
}

bool driver_sdl_direct_by_default() {
    const char* sdl = std::getenv("ORVANE_DRAW_SDL");
    return !sdl || std::strcmp(sdl, "1") != 0;
}
