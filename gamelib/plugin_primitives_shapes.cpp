// Clearing, the drawing state (colour, clip, camera) and the shapes, plain
// and textured. Each call only records a command with the main driver; the
// driver applies its camera and clip as it records.
#include "plugin_primitives_call.h"

namespace primitives {

namespace {

template <bool Fill>
int circle(lm_interpreter_t* s, void** l) {
    Call call(s, l);
    float x = 0, y = 0, r = 0;
    OptionalColour colour;
    if (int result = call.begin()) return result;
    if (int result = call.pop(x, y, r)) return result;
    if (int result = colour.pop(call)) return result;
    return call.finish([&](Driver& driver) { driver.circ(call.identity(), x, y, r, Fill, colour.get()); });
}

template <bool Fill>
int ellipse_shape(lm_interpreter_t* s, void** l) {
    Call call(s, l);
    float x = 0, y = 0, rx = 0, ry = 0;
    OptionalColour colour;
    if (int result = call.begin()) return result;
    if (int result = call.pop(x, y, rx, ry)) return result;
    if (int result = colour.pop(call)) return result;
    return call.finish([&](Driver& driver) { driver.ellipse(call.identity(), x, y, rx, ry, Fill, colour.get()); });
}

// Angles are radians; the driver turns them into degrees as it draws.
template <bool Fill>
int arc_shape(lm_interpreter_t* s, void** l) {
    Call call(s, l);
    float x = 0, y = 0, r = 0, from = 0, to = 0;
    int pie = 0;
    OptionalColour colour;
    if (int result = call.begin()) return result;
    if (int result = call.pop(x, y, r, from, to)) return result;
    if (int result = call.popOptional(pie)) return result;
    if (int result = colour.pop(call)) return result;
    return call.finish(
        [&](Driver& driver) { driver.arc(call.identity(), x, y, r, from, to, pie != 0, Fill, colour.get()); });
}

// Two opposite corners, not a corner and a size.
template <bool Fill>
int rectangle(lm_interpreter_t* s, void** l) {
    Call call(s, l);
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    OptionalColour colour;
    if (int result = call.begin()) return result;
    if (int result = call.pop(x0, y0, x1, y1)) return result;
    if (int result = colour.pop(call)) return result;
    return call.finish([&](Driver& driver) { driver.rect(call.identity(), x0, y0, x1, y1, Fill, colour.get()); });
}

// Untextured corners carry the texture coordinates 0, 0; the driver draws
// plain triangles whichever way their corners turn.
template <bool Fill>
int triangle(lm_interpreter_t* s, void** l) {
    Call call(s, l);
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    OptionalColour colour;
    if (int result = call.begin()) return result;
    if (int result = call.pop(x0, y0, x1, y1, x2, y2)) return result;
    if (int result = colour.pop(call)) return result;
    return call.finish([&](Driver& driver) {
        driver.tri(call.identity(), nullptr, 0, x0, y0, 0, 0, x1, y1, 0, 0, x2, y2, 0, 0, Fill, colour.get(), true,
                   nullptr);
    });
}

template <bool Fill>
int quadrilateral(lm_interpreter_t* s, void** l) {
    Call call(s, l);
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0, x2 = 0, y2 = 0, x3 = 0, y3 = 0;
    OptionalColour colour;
    if (int result = call.begin()) return result;
    if (int result = call.pop(x0, y0, x1, y1, x2, y2, x3, y3)) return result;
    if (int result = colour.pop(call)) return result;
    return call.finish([&](Driver& driver) {
        driver.quad(call.identity(), nullptr, 0, x0, y0, 0, 0, x1, y1, 0, 0, x2, y2, 0, 0, x3, y3, 0, 0, Fill,
                    colour.get());
    });
}

// A texture (QUANTIZED), else the invalid-data abort.
int pop_texture(Call& call, DriverQuantized*& texture) {
    lm_value_t value;
    if (int result = call.pop(value)) return result;
    texture = _api.driver_quantized_from_value(call.s, call.l, &value);
    return texture ? LM_FUNC_OK : call.invalidData();
}

// Corners are VEC4 values: x, y on the canvas, then u, v as fractions of
// the texture's size. The first corner of another kind is the invalid-data
// abort, and no corner after it is popped.
int pop_corners(Call& call, Vec4F* corners, int count) {
    for (int i = 0; i < count; ++i) {
        lm_value_t value;
        if (int result = call.pop(value)) return result;
        if (!_api.complex_vec4f_from_value(call.s, call.l, value, &corners[i])) return call.invalidData();
    }
    return LM_FUNC_OK;
}

}  // namespace

int cls(lm_interpreter_t* s, void** l) {
    Call call(s, l);
    int batch = -1;  // every batch surface in use
    if (int result = call.begin()) return result;
    if (int result = call.popOptional(batch)) return result;
    return call.finish([&](Driver& driver) { driver.cls(call.identity(), batch); });
}

// The colour is required: anything but a COLOR4B is error 13, which is
// looked at only once a main driver is there.
int col(lm_interpreter_t* s, void** l) {
    Call call(s, l);
    lm_value_t value;
    Color4B colour{};
    if (int result = call.begin()) return result;
    if (int result = call.pop(value)) return result;
    bool given = _api.complex_color_from_value(s, l, value, &colour) != nullptr;
    return call.finish([&](Driver& driver) -> int {
        if (!given) return call.raise(LM_UNEXPECTED_TYPE);
        driver.col(call.identity(), &colour);
        return LM_FUNC_OK;
    });
}

// Without arguments the clip is reset; otherwise a corner, a width and a
// height are all required.
int clip(lm_interpreter_t* s, void** l) {
    Call call(s, l);
    if (int result = call.begin()) return result;
    if (!call.hasArg())
        return call.finish([&](Driver& driver) { driver.clip(call.identity(), 0, 0, 0, 0, true, true, true); });
    float x = 0, y = 0, w = 0, h = 0;
    int screenSpace = 1, interpolate = 1;
    if (int result = call.pop(x, y, w, h)) return result;
    if (int result = call.popOptional(screenSpace, interpolate)) return result;
    return call.finish(
        [&](Driver& driver) { driver.clip(call.identity(), x, y, w, h, screenSpace != 0, interpolate != 0, false); });
}

int camera(lm_interpreter_t* s, void** l) {
    Call call(s, l);
    float x = 0, y = 0;
    if (int result = call.begin()) return result;
    if (int result = call.popOptional(x, y)) return result;
    return call.finish([&](Driver& driver) { driver.camera(call.identity(), x, y); });
}

int plot(lm_interpreter_t* s, void** l) {
    Call call(s, l);
    float x = 0, y = 0;
    OptionalColour colour;
    if (int result = call.begin()) return result;
    if (int result = call.pop(x, y)) return result;
    if (int result = colour.pop(call)) return result;
    return call.finish([&](Driver& driver) { driver.plot(call.identity(), x, y, colour.get()); });
}

// The width comes before the colour, so a colour needs a width first.
int line(lm_interpreter_t* s, void** l) {
    Call call(s, l);
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0, width = 1.0f;
    OptionalColour colour;
    if (int result = call.begin()) return result;
    if (int result = call.pop(x0, y0, x1, y1)) return result;
    if (int result = call.popOptional(width)) return result;
    if (int result = colour.pop(call)) return result;
    return call.finish([&](Driver& driver) { driver.line(call.identity(), x0, y0, x1, y1, width, colour.get()); });
}

int circ(lm_interpreter_t* s, void** l) { return circle<false>(s, l); }
int circfill(lm_interpreter_t* s, void** l) { return circle<true>(s, l); }
int ellipse(lm_interpreter_t* s, void** l) { return ellipse_shape<false>(s, l); }
int ellipsefill(lm_interpreter_t* s, void** l) { return ellipse_shape<true>(s, l); }
int arc(lm_interpreter_t* s, void** l) { return arc_shape<false>(s, l); }
int arcfill(lm_interpreter_t* s, void** l) { return arc_shape<true>(s, l); }
int rect(lm_interpreter_t* s, void** l) { return rectangle<false>(s, l); }
int rectfill(lm_interpreter_t* s, void** l) { return rectangle<true>(s, l); }
int tri(lm_interpreter_t* s, void** l) { return triangle<false>(s, l); }
int trifill(lm_interpreter_t* s, void** l) { return triangle<true>(s, l); }
int quad(lm_interpreter_t* s, void** l) { return quadrilateral<false>(s, l); }
int quadfill(lm_interpreter_t* s, void** l) { return quadrilateral<true>(s, l); }

// A textured triangle is drawn only when its corners turn counter-clockwise
// on screen, unless it is two-sided. The vertex triple travels with it.
int tritex(lm_interpreter_t* s, void** l) {
    Call call(s, l);
    DriverQuantized* texture = nullptr;
    Vec4F c[3];
    int twoSided = 0;
    Vec4F vertices;
    bool withVertices = false;
    if (int result = call.begin()) return result;
    if (int result = pop_texture(call, texture)) return result;
    if (int result = pop_corners(call, c, 3)) return result;
    if (int result = call.popOptional(twoSided)) return result;
    if (call.hasArg()) {
        lm_value_t value;
        if (int result = call.pop(value)) return result;
        if (!_api.complex_vec3f_from_value(s, l, value, &vertices)) return call.invalidData();
        withVertices = true;
    }
    return call.finish([&](Driver& driver) {
        Vec3F triple{vertices.x, vertices.y, vertices.z};
        driver.tri(call.identity(), texture, texture->id(), c[0].x, c[0].y, c[0].z, c[0].w, c[1].x, c[1].y, c[1].z,
                   c[1].w, c[2].x, c[2].y, c[2].z, c[2].w, false, nullptr, twoSided != 0,
                   withVertices ? &triple : nullptr);
    });
}

// Reads and checks its texture and corners; it draws nothing yet, so it
// needs no driver.
int quadtex(lm_interpreter_t* s, void** l) {
    Call call(s, l);
    DriverQuantized* texture = nullptr;
    Vec4F corners[4];
    if (int result = call.begin()) return result;
    if (int result = pop_texture(call, texture)) return result;
    if (int result = pop_corners(call, corners, 4)) return result;
    return call.end();
}

}  // namespace primitives
