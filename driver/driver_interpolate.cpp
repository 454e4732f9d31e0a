// Blending a command of the previous script frame toward the current one,
// so that motion looks smooth at the render rate. The blend starts from the
// previous command: what is not blended (ids, labels, flags, counts) is the
// previous frame's.
#include <algorithm>
#include <cmath>

#include "driver_commands.h"

// The difference is taken in single precision, the step in double.
static float blend(DriverRendererInterpolators mode, float a, float b, double t) {
    // Without interpolation the previous frame's value stands, whatever t is.
    if (mode == DRIVER_INTERPOLATOR_NONE) return a;
    // For example, a 10 and b 20 at t 0.25 give 12.5.
    float difference = b - a;
    return (float)((double)a + (double)difference * t);
}

static std::uint8_t blend(DriverRendererInterpolators mode, std::uint8_t a, std::uint8_t b, double t) {
    if (mode == DRIVER_INTERPOLATOR_NONE) return a;
    // b - a is computed as int, so a falling channel works: 200 toward 100 at t 0.5 gives 150. The
    // mask wraps rather than saturates, so a t beyond 1 that reached 300 would store 44.
    return (std::uint8_t)(cmd_trunc((double)a + (double)(b - a) * t) & 0xFF);
}

static void blend_all(DriverRendererInterpolators mode, float* a, const float* b, int count, double t) {
    for (int i = 0; i < count; ++i) a[i] = blend(mode, a[i], b[i], t);
}

// Takes pointers to members and writes each blended value back into a, so a is both the start of
// the blend and its result. The type of the field picks the float or the byte overload of blend.
template <typename Record, typename... Fields>
static void blend_fields(DriverRendererInterpolators mode, double t, Record& a, const Record& b, Fields... fields) {
    ((a.*fields = blend(mode, a.*fields, b.*fields, t)), ...);
}

// A command without a colour of its own shows the current colour, which is
// nothing to blend toward.
static void blend_color(DriverRendererInterpolators mode, CmdColor& a, const CmdColor& b, double t) {
    if (!a.has || !b.has) return;
    a.color.r = blend(mode, a.color.r, b.color.r, t);
    a.color.g = blend(mode, a.color.g, b.color.g, t);
    a.color.b = blend(mode, a.color.b, b.color.b, t);
    a.color.a = blend(mode, a.color.a, b.color.a, t);
}

static void blend_color(DriverRendererInterpolators mode, Color4B& a, const Color4B& b, double t) {
    // A bare colour is always present, so both sides are marked as having one and the check in the
    // overload above passes.
    CmdColor x{a, true};
    blend_color(mode, x, CmdColor{b, true}, t);
    a = x.color;
}

// A shape's clip, the fields named and its colour.
template <typename Shape, typename... Fields>
static void blend_shape(DriverRendererInterpolators mode, double t, Shape& a, const Shape& b, Fields... fields) {
    a.decorator.interpolate(mode, b.decorator, t);
    // Beziers and polygons name no fields; their points are blended separately by blend_points,
    // which has to respect the counts.
    if constexpr (sizeof...(fields) > 0) blend_fields(mode, t, a, b, fields...);
    blend_color(mode, a.color, b.color, t);
}

// A value left out (NaN) in either frame stays as the previous frame has it.
static void blend_given(DriverRendererInterpolators mode, float& a, float b, double t) {
    // Arithmetic with a NaN gives NaN, which would turn a given size into a missing one. A
    // previous dw of 16 with a current NaN stays 16.
    if (!std::isnan(a) && !std::isnan(b)) a = blend(mode, a, b, t);
}

static void blend_rotation(DriverRendererInterpolators mode, CmdRotation& a, const CmdRotation& b, double t) {
    // An unrotated previous command stays unrotated for the whole blend, even if the current one
    // has turned.
    if (!a.rotated) return;
    blend_fields(mode, t, a, b, &CmdRotation::x, &CmdRotation::y, &CmdRotation::angle);
}

static void blend_points(DriverRendererInterpolators mode, Vec2F* a, int countA, const Vec2F* b, int countB,
                         double t) {
    // Only points present in both frames are blended, and the clamp keeps the loop inside the
    // fixed arrays. With 6 previous and 4 current points, the last two stay where they were and
    // the count remains 6.
    int count = std::clamp(std::min(countA, countB), 0, CMD_MAX_POINTS);
    for (int i = 0; i < count; ++i) blend_fields(mode, t, a[i], b[i], &Vec2F::x, &Vec2F::y);
}

// Serves both CmdSprite and CmdTextured, which name their rectangles alike. Sizes and source
// values may be left out and go through blend_given, while dx and dy are blended directly.
template <typename Picture>
static void blend_rectangles(DriverRendererInterpolators mode, Picture& a, const Picture& b, double t) {
    a.decorator.interpolate(mode, b.decorator, t);
    blend_given(mode, a.sx, b.sx, t);
    blend_given(mode, a.sy, b.sy, t);
    blend_given(mode, a.sw, b.sw, t);
    blend_given(mode, a.sh, b.sh, t);
    blend_fields(mode, t, a, b, &Picture::dx, &Picture::dy);
    blend_given(mode, a.dw, b.dw, t);
    blend_given(mode, a.dh, b.dh, t);
    blend_rotation(mode, a.rotation, b.rotation, t);
}

void CmdClippableDecorator::interpolate(DriverRendererInterpolators mode, const CmdClippableDecorator& other,
                                        double t) {
    // The previous command's flags decide. A clip not marked for interpolation keeps the previous
    // rectangle unchanged.
    if (!clipped || !interpolateClip) return;
    blend_fields(mode, t, *this, other, &CmdClippableDecorator::x, &CmdClippableDecorator::y,
                 &CmdClippableDecorator::w, &CmdClippableDecorator::h);
}

static void blend_vertices(DriverRendererInterpolators mode, CmdVertex* a, const CmdVertex* b, int count,
                           double t) {
    for (int i = 0; i < count; ++i)
        blend_fields(mode, t, a[i], b[i], &CmdVertex::x, &CmdVertex::y, &CmdVertex::u, &CmdVertex::v);
}

void CmdTri::interpolate(DriverRendererInterpolators mode, const CmdTri& other, double t) {
    decorator.interpolate(mode, other.decorator, t);
    // The corners are three separate members, so they are copied into an array for blend_vertices
    // and written back afterwards.
    CmdVertex mine[3] = {a, b, c};
    const CmdVertex theirs[3] = {other.a, other.b, other.c};
    blend_vertices(mode, mine, theirs, 3, t);
    a = mine[0], b = mine[1], c = mine[2];
    blend_color(mode, color, other.color, t);
    // The triple is blended only if both frames set it; otherwise the previous values stay.
    if (hasTriple && other.hasTriple) blend_all(mode, triple, other.triple, 3, t);
}

void CmdQuad::interpolate(DriverRendererInterpolators mode, const CmdQuad& other, double t) {
    decorator.interpolate(mode, other.decorator, t);
    blend_vertices(mode, v, other.v, 4, t);
    blend_color(mode, color, other.color, t);
}

void cmd_extension_default_interpolate(CmdExtension& self, DriverRendererInterpolators mode,
                                       const CmdExtension& other, double t) {
    // Reads one float at the same byte offset in both extensions and stores the blend in self.
    auto field = [&](int offset) {
        cmd_ext_float(self, offset, blend(mode, cmd_ext_float(self, offset), cmd_ext_float(other, offset), t));
    };
    // Here and below, only self's flags are asked, so other's bytes are used even where its own
    // flag is clear.
    if (cmd_ext_flag(self, CMD_EXT_CLIPPED))
        for (int i = 0; i < 4; ++i) field(CMD_EXT_CLIP + i * 4);
    for (int i = 0; i < 4; ++i) field(CMD_EXT_POINTS + i * 4);
    // The colour is four single bytes, 45 to 48, and so takes the byte overload instead of the
    // field helper.
    if (cmd_ext_flag(self, CMD_EXT_HAS_COLOR))
        for (int i = 0; i < 4; ++i)
            self.data[CMD_EXT_COLOR + i] = blend(mode, self.data[CMD_EXT_COLOR + i], other.data[CMD_EXT_COLOR + i], t);
    if (cmd_ext_flag(self, CMD_EXT_HAS_TRIPLE))
        for (int i = 0; i < 3; ++i) field(CMD_EXT_TRIPLE + i * 4);
}

// The flag that asks for a picture's texture to be rebuilt, or null.
static bool* palette_flag(CmdPrimitive& command) {
    // The result points into the command passed in, so it is valid only while that command lives.
    // True-colour pictures and bare renderables have a palette field too but get null here.
    CmdPayload& p = command.payload;
    switch (command.kind) {
        case CMD_TRI: return &p.tri.palette;
        case CMD_QUAD: return &p.quad.palette;
        case CMD_SPR: return &p.spr.palette;
        case CMD_LAYER: return &p.layer.palette;
        case CMD_IMG: return &p.textured.palette;
        default: return nullptr;
    }
}

// Commands of two kinds share no layout: the current one is drawn as it was
// recorded.
CmdPrimitive CmdPrimitive::interpolate(DriverRendererInterpolators mode, const CmdPrimitive& other,
                                       double t) const {
    if (other.kind != kind) return other;
    // The copy brings along the previous frame's keys, label pointers and flags. Its labels still
    // point into the previous array's strings, so that array must outlive the result.
    CmdPrimitive out = *this;
    CmdPayload& a = out.payload;
    const CmdPayload& b = other.payload;
    switch (kind) {
        case CMD_PAL:
            // A palette change not marked for interpolation keeps the previous frame's colour
            // here.
            if (a.pal.interpolated) blend_color(mode, a.pal.color, b.pal.color, t);
            break;
        case CMD_COL:
            blend_color(mode, a.col.color, b.col.color, t);
            break;
        case CMD_TEXT:
            blend_shape(mode, t, a.text, b.text, &CmdText::x, &CmdText::y);
            break;
        case CMD_PLOT:
            blend_shape(mode, t, a.plot, b.plot, &CmdPlot::x, &CmdPlot::y);
            break;
        case CMD_LINE:
            blend_shape(mode, t, a.line, b.line, &CmdLine::x1, &CmdLine::y1, &CmdLine::x2, &CmdLine::y2,
                        &CmdLine::width);
            break;
        case CMD_CIRC:
            blend_shape(mode, t, a.circ, b.circ, &CmdCirc::x, &CmdCirc::y, &CmdCirc::radius);
            break;
        case CMD_ELLIPSE:
            blend_shape(mode, t, a.ellipse, b.ellipse, &CmdEllipse::x, &CmdEllipse::y, &CmdEllipse::rx,
                        &CmdEllipse::ry);
            break;
        case CMD_ARC:
            blend_shape(mode, t, a.arc, b.arc, &CmdArc::x, &CmdArc::y, &CmdArc::radius, &CmdArc::start,
                        &CmdArc::end);
            break;
        case CMD_BEZIER:
            // Blends clip and colour only; the points follow in the next call, as for polygons
            // below.
            blend_shape(mode, t, a.bezier, b.bezier);
            blend_points(mode, a.bezier.points, a.bezier.count, b.bezier.points, b.bezier.count, t);
            break;
        case CMD_RECT:
            blend_shape(mode, t, a.rect, b.rect, &CmdRect::x1, &CmdRect::y1, &CmdRect::x2, &CmdRect::y2);
            break;
        case CMD_TRI:
            a.tri.interpolate(mode, b.tri, t);
            break;
        case CMD_QUAD:
            a.quad.interpolate(mode, b.quad, t);
            break;
        case CMD_POLY:
            blend_shape(mode, t, a.poly, b.poly);
            blend_points(mode, a.poly.points, a.poly.count, b.poly.points, b.poly.count, t);
            break;
        case CMD_SPR:
            blend_rectangles(mode, a.spr, b.spr, t);
            break;
        case CMD_LAYER:
            // A layer has no colour and no size of its own, so neither shared helper for shapes or
            // pictures fits it.
            a.layer.decorator.interpolate(mode, b.layer.decorator, t);
            blend_fields(mode, t, a.layer, b.layer, &CmdLayer::x, &CmdLayer::y);
            blend_rotation(mode, a.layer.rotation, b.layer.rotation, t);
            break;
        case CMD_IMG:
        case CMD_TRUECOLOR:
        case CMD_RENDERABLE:
            blend_rectangles(mode, a.textured, b.textured, t);
            break;
        case CMD_MENU_ITEM:
            // Menu items carry no clip decorator, which rules out blend_shape; the fields and
            // colour are blended one after the other.
            blend_fields(mode, t, a.menu, b.menu, &CmdMenuItem::x, &CmdMenuItem::y, &CmdMenuItem::x1, &CmdMenuItem::y1,
                         &CmdMenuItem::x2, &CmdMenuItem::y2);
            blend_color(mode, a.menu.color, b.menu.color, t);
            break;
        case CMD_EXT:
            // The hook changes the copy in out, so the stored previous command can be blended
            // again with another t. With a null hook the previous data stands as it is.
            if (a.ext.interpolate) a.ext.interpolate(a.ext, mode, b.ext, t);
            break;
        // Markers, clears and fonts have nothing to blend and come out as the previous frame's.
        default:
            break;
    }
    // Whether the texture must be rebuilt is this frame's palette state: a
    // sprite drawn right after a `pal` shows the new colour, blended or not.
    CmdPrimitive now = other;
    // Both commands are of one kind by now, so a flag found in out also exists in now. The copy is
    // there because palette_flag needs a command it may modify.
    if (bool* flag = palette_flag(out)) *flag = *palette_flag(now);
    return out;
}
