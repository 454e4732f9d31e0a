// The ten flat intersection tests as script functions: two shape values
// between brackets, INTEGER 1 when they touch or overlap, else 0. Arguments
// of the wrong kinds give NIL and result 3 without an error of their own.
#include "lib_math_natives.h"
#include "math_intersect.h"
#include "math_values.h"

namespace {

// Points are VEC2, circles VEC3, segments and boxes VEC4.
template <MathKind First, MathKind Second, bool (*Test)(const Vec4F&, const Vec4F&)>
int intersects(lm_interpreter_t* s, void** l) {
    MathArgs args(s, l);
    if (int result = lm_attempt_open_bracket(s, l)) return result;
    if (int result = args.pop(0)) return result;
    if (int result = args.pop(1)) return result;
    if (int result = lm_attempt_close_bracket(s, l)) return result;
    MathOperand a = math_read(s, l, args[0]), b = math_read(s, l, args[1]);
    if (a.kind != First || b.kind != Second) {
        lm_push_value(s, l, lmp_nil());
        return LM_FUNC_ERR;
    }
    return lm_push_int(s, l, Test(a.v, b.v) ? 1 : 0);
}

constexpr MathKind point = MathKind::vec2;
constexpr MathKind circle = MathKind::vec3;
constexpr MathKind segment = MathKind::vec4;
constexpr MathKind box = MathKind::vec4;

}  // namespace

int point_intersects_point(lm_interpreter_t* s, void** l) {
    return intersects<point, point, intersect::point_point>(s, l);
}

int point_intersects_line(lm_interpreter_t* s, void** l) {
    return intersects<point, segment, intersect::point_line>(s, l);
}

int point_intersects_circle(lm_interpreter_t* s, void** l) {
    return intersects<point, circle, intersect::point_circle>(s, l);
}

int point_intersects_aabb(lm_interpreter_t* s, void** l) { return intersects<point, box, intersect::point_aabb>(s, l); }

int line_intersects_line(lm_interpreter_t* s, void** l) {
    return intersects<segment, segment, intersect::line_line>(s, l);
}

int line_intersects_circle(lm_interpreter_t* s, void** l) {
    return intersects<segment, circle, intersect::line_circle>(s, l);
}

int line_intersects_aabb(lm_interpreter_t* s, void** l) { return intersects<segment, box, intersect::line_aabb>(s, l); }

int circle_intersects_circle(lm_interpreter_t* s, void** l) {
    return intersects<circle, circle, intersect::circle_circle>(s, l);
}

int circle_intersects_aabb(lm_interpreter_t* s, void** l) {
    return intersects<circle, box, intersect::circle_aabb>(s, l);
}

int aabb_intersects_aabb(lm_interpreter_t* s, void** l) { return intersects<box, box, intersect::aabb_aabb>(s, l); }
