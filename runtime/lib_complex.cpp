// Colours, vectors and matrices as stacked script values.
#include "lib_complex.h"

#include <cstring>

#include "lib_common.h"
#include "lmp_hooks.h"

namespace {

// Script types, in the order their names are registered. A colour keeps
// its four bytes, the other kinds their floats, all from the start of the
// stacked data and zero beyond.
struct ComplexType {
    unsigned int code;
    const char* name;
    int components;
};

const ComplexType complex_types[] = {
    {COMPLEX_COLOR4B, "COLOR4B", 4}, {COMPLEX_VEC2, "VEC2", 2},     {COMPLEX_VEC3, "VEC3", 3},
    {COMPLEX_VEC4, "VEC4", 4},       {COMPLEX_MAT3x3, "MAT3x3", 9}, {COMPLEX_MAT4x4, "MAT4x4", 16},
};

// The Mat4x4F elements a MAT3x3 keeps, in its data order.
const int mat3x3_elements[9] = {0, 1, 2, 4, 5, 6, 8, 9, 10};

const ComplexType* complex_type_of(lm_value_t v) {
    if (!lmp_is_stk(v)) return nullptr;
    unsigned int code = lmp_get_stk_type(v);
    for (const ComplexType& type : complex_types)
        if (type.code == code) return &type;
    return nullptr;
}

lm_value_t complex_make(lm_interpreter_t* s, unsigned int code, const void* bytes, size_t size) {
    LMPStackedData data{};
    if (bytes) memcpy(data.bytes, bytes, size);
    lm_value_t out{};
    lmp_new_stk(s, &out, code, data);
    return out;
}

// The stacked data of v when it has exactly the wanted code and out is set.
bool complex_read(lm_value_t v, unsigned int code, const void* out, LMPStackedData* data) {
    if (!out || !lmp_is_stk(v) || lmp_get_stk_type(v) != code) return false;
    lmp_get_stk_data(v, data);
    return true;
}

lm_value_t complex_vec_to_value(lm_interpreter_t* s, unsigned int code, const Vec4F* v) {
    return complex_make(s, code, v, sizeof(Vec4F));
}

Vec4F* complex_vec_from_value(lm_value_t v, unsigned int code, Vec4F* out) {
    LMPStackedData data;
    if (!complex_read(v, code, out, &data)) return nullptr;
    memcpy(out, data.bytes, sizeof(Vec4F));
    return out;
}

// The components of a colour, vector or matrix as script values: a
// colour's bytes as integers 0 to 255, every other kind's floats as reals.
int complex_components(lm_value_t v, const ComplexType& type, lm_value_t* out) {
    LMPStackedData data;
    lmp_get_stk_data(v, &data);
    for (int i = 0; i < type.components; ++i) {
        out[i] = lm_value_t{};
        if (type.code == COMPLEX_COLOR4B) {
            out[i].type = LM_TYPE_INTEGER;
            out[i].value.integer = data.bytes[i];
        } else {
            out[i].type = LM_TYPE_REAL;
            memcpy(&out[i].value.real, data.bytes + i * sizeof(float), sizeof(float));
        }
    }
    return type.components;
}

// rgba(r, g, b[, a]): each channel keeps its low 8 bits; alpha defaults
// to 255.
int complex_rgba(lm_interpreter_t* s, void** l) {
    int channels[4] = {0, 0, 0, 255};
    int result = lm_attempt_open_bracket(s, l);
    for (int i = 0; i < 3 && result == LM_FUNC_OK; ++i) result = lm_pop_int(s, l, &channels[i]);
    if (result == LM_FUNC_OK && lm_has_arg(s, l)) result = lm_pop_int(s, l, &channels[3]);
    if (result == LM_FUNC_OK) result = lm_attempt_close_bracket(s, l);
    if (result != LM_FUNC_OK) return result;
    Color4B c{(std::uint8_t)(channels[0] & 0xFF), (std::uint8_t)(channels[1] & 0xFF),
              (std::uint8_t)(channels[2] & 0xFF), (std::uint8_t)(channels[3] & 0xFF)};
    return lm_push_value(s, l, complex_color_to_value(s, l, &c));
}

int complex_reserved(lm_interpreter_t* s, void** l) { return lmp_func_raise_string(s, l, "Reserved"); }

// UNPACK(value, variable, ...): assigns the components in order. Fewer
// variables than components leave the rest unassigned; a non-variable or
// one variable too many fails, keeping what was assigned so far.
bool complex_unpack(int* ret, lm_interpreter_t* s, void** l, CommonStackedInfo* info) {
    *ret = LM_FUNC_OK;
    const ComplexType* type = complex_type_of(info->value);
    if (!type) return false;
    lm_value_t components[16];
    int count = complex_components(info->value, *type, components);
    for (int next = 0; lm_has_arg(s, l); ++next) {
        void* var = nullptr;
        lm_error_e failure = LM_SUCCESS;
        if (lm_get_var(s, l, &var, true) != LM_FUNC_OK || !var)
            failure = LM_VAR_EXPECTED;
        else if (next == count)
            failure = LM_INDEX_OUT_OF_BOUND;
        if (failure != LM_SUCCESS) {
            info->error_raised = true;
            *ret = lm_raise_error(s, l, failure, LM_FUNC_ERR);
            return false;
        }
        lm_set_var_value(s, var, components[next]);
    }
    return true;
}

}  // namespace

lm_value_t complex_color_to_value(lm_interpreter_t* s, void**, Color4B* c) {
    return complex_make(s, COMPLEX_COLOR4B, c, sizeof(Color4B));
}

Color4B* complex_color_from_value(lm_interpreter_t*, void**, lm_value_t v, Color4B* out) {
    LMPStackedData data;
    if (!complex_read(v, COMPLEX_COLOR4B, out, &data)) return nullptr;
    memcpy(out, data.bytes, sizeof(Color4B));
    return out;
}

lm_value_t complex_vec2f_to_value(lm_interpreter_t* s, void**, Vec4F* v) {
    return complex_vec_to_value(s, COMPLEX_VEC2, v);
}

Vec4F* complex_vec2f_from_value(lm_interpreter_t*, void**, lm_value_t v, Vec4F* out) {
    return complex_vec_from_value(v, COMPLEX_VEC2, out);
}

lm_value_t complex_vec3f_to_value(lm_interpreter_t* s, void**, Vec4F* v) {
    return complex_vec_to_value(s, COMPLEX_VEC3, v);
}

Vec4F* complex_vec3f_from_value(lm_interpreter_t*, void**, lm_value_t v, Vec4F* out) {
    return complex_vec_from_value(v, COMPLEX_VEC3, out);
}

lm_value_t complex_vec4f_to_value(lm_interpreter_t* s, void**, Vec4F* v) {
    return complex_vec_to_value(s, COMPLEX_VEC4, v);
}

Vec4F* complex_vec4f_from_value(lm_interpreter_t*, void**, lm_value_t v, Vec4F* out) {
    return complex_vec_from_value(v, COMPLEX_VEC4, out);
}

lm_value_t complex_mat3x3f_to_value(lm_interpreter_t* s, void**, Mat4x4F* m) {
    float kept[9] = {};
    if (m)
        for (int i = 0; i < 9; ++i) kept[i] = m->m[mat3x3_elements[i]];
    return complex_make(s, COMPLEX_MAT3x3, kept, sizeof(kept));
}

Mat4x4F* complex_mat3x3f_from_value(lm_interpreter_t*, void**, lm_value_t v, Mat4x4F* out) {
    LMPStackedData data;
    if (!complex_read(v, COMPLEX_MAT3x3, out, &data)) return nullptr;
    for (int i = 0; i < 9; ++i) memcpy(&out->m[mat3x3_elements[i]], data.bytes + i * sizeof(float), sizeof(float));
    return out;
}

lm_value_t complex_mat4x4f_to_value(lm_interpreter_t* s, void**, Mat4x4F* m) {
    return complex_make(s, COMPLEX_MAT4x4, m, sizeof(Mat4x4F));
}

Mat4x4F* complex_mat4x4f_from_value(lm_interpreter_t*, void**, lm_value_t v, Mat4x4F* out) {
    LMPStackedData data;
    if (!complex_read(v, COMPLEX_MAT4x4, out, &data)) return nullptr;
    memcpy(out->m, data.bytes, sizeof(Mat4x4F));
    return out;
}

void use_lib_complex(LMPInterpreter* p, bool first) {
    lm_interpreter_t* s = lmp_get_interpreter(p);
    for (const ComplexType& type : complex_types) lmp_register_stk_type_name(s, type.code, type.name);
    if (first)
        for (const ComplexType& type : complex_types) common_add_stk_handler(COMMON_UNPACK, type.code, complex_unpack);
    lm_register_func(s, "rgba", complex_rgba);
    lm_register_func(s, "pair", complex_reserved);
    lm_register_func(s, "tuple", complex_reserved);
}
