#pragma once
// What the math library reads from script values and makes of its
// results: the complex library's stacked VEC2, VEC3, VEC4 and MAT4x4
// values, and numbers.
#include "complex_values.h"
#include "lmp_types.h"

enum class MathKind { none, vec2, vec3, vec4, mat4 };

// A vector (in v) or a matrix (in m) read from a script value.
struct MathOperand {
    MathKind kind = MathKind::none;
    Vec4F v;
    Mat4x4F m;
};

// How many components of a vector kind take part: 2, 3 or 4; 0 for the
// others.
int math_components(MathKind kind);
bool math_is_vector(MathKind kind);

// The kind of a stacked VEC2, VEC3, VEC4 or MAT4x4 value; none for every
// other value, MAT3x3 included.
MathKind math_kind_of(const lm_value_t& value);
// Reads a value of one of the four kinds; anything else gives an operand of
// kind none.
MathOperand math_read(lm_interpreter_t* s, void** l, const lm_value_t& value);
// An INTEGER (converted to float) or a REAL.
bool math_number(const lm_value_t& value, float* out);

// New stacked values, made without pushing; a vector keeps all four floats
// as given.
lm_value_t math_vector_value(lm_interpreter_t* s, void** l, MathKind kind, Vec4F v);
lm_value_t math_matrix_value(lm_interpreter_t* s, void** l, Mat4x4F m);
int math_push_vector(lm_interpreter_t* s, void** l, MathKind kind, Vec4F v);
int math_push_matrix(lm_interpreter_t* s, void** l, Mat4x4F m);

// Up to three argument values, each released when the holder goes, on
// every path.
class MathArgs {
public:
    MathArgs(lm_interpreter_t* s, void** l);
    // Pops the next argument into slot i.
    int pop(int i);
    const lm_value_t& operator[](int i) const { return values_[i]; }

private:
    lm_interpreter_t* s_;
    void** l_;
    lm_value_t values_[3];
    LMPValueDisposer first_, second_, third_;
};

// Pops count floats with lm_pop_real, stopping at the first failure.
int math_pop_reals(lm_interpreter_t* s, void** l, float* out, int count);
