#pragma once
// The complex library: colours, vectors and matrices as stacked script
// values, their converters for the other libraries and the plugins, UNPACK
// on them, and the script function rgba.
#include "complex_values.h"
#include "lmp_types.h"

constexpr unsigned int COMPLEX_COLOR4B = 0x434C;  // 'CL'
constexpr unsigned int COMPLEX_VEC2 = 0x5632;     // 'V2'
constexpr unsigned int COMPLEX_VEC3 = 0x5633;     // 'V3'
constexpr unsigned int COMPLEX_VEC4 = 0x5634;     // 'V4'
constexpr unsigned int COMPLEX_MAT3x3 = 0x4D33;   // 'M3'
constexpr unsigned int COMPLEX_MAT4x4 = 0x4D34;   // 'M4'

// The to-value converters make a value without pushing it. The from-value
// converters accept only a stacked value of exactly their own code and a
// non-null out; otherwise they answer null and leave out untouched. None
// raises an error or uses the interpreter or the cursor.
lm_value_t complex_color_to_value(lm_interpreter_t* s, void** l, Color4B* c);
Color4B* complex_color_from_value(lm_interpreter_t* s, void** l, lm_value_t v, Color4B* out);
lm_value_t complex_vec2f_to_value(lm_interpreter_t* s, void** l, Vec4F* v);
Vec4F* complex_vec2f_from_value(lm_interpreter_t* s, void** l, lm_value_t v, Vec4F* out);
lm_value_t complex_vec3f_to_value(lm_interpreter_t* s, void** l, Vec4F* v);
Vec4F* complex_vec3f_from_value(lm_interpreter_t* s, void** l, lm_value_t v, Vec4F* out);
lm_value_t complex_vec4f_to_value(lm_interpreter_t* s, void** l, Vec4F* v);
Vec4F* complex_vec4f_from_value(lm_interpreter_t* s, void** l, lm_value_t v, Vec4F* out);
// A MAT3x3 keeps elements 0-2, 4-6 and 8-10; reading one back writes only
// those nine elements of out.
lm_value_t complex_mat3x3f_to_value(lm_interpreter_t* s, void** l, Mat4x4F* m);
Mat4x4F* complex_mat3x3f_from_value(lm_interpreter_t* s, void** l, lm_value_t v, Mat4x4F* out);
lm_value_t complex_mat4x4f_to_value(lm_interpreter_t* s, void** l, Mat4x4F* m);
Mat4x4F* complex_mat4x4f_from_value(lm_interpreter_t* s, void** l, lm_value_t v, Mat4x4F* out);

void use_lib_complex(LMPInterpreter* p, bool first);
